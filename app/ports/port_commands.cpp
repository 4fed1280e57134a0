// The port commands: their options, reading them, and running each command.

#include "app/ports/port_commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cmath>

#include "app/files/settings_store.h"
#include "app/files/shown_text.h"
#include "app/files/standard_streams.h"
#include "app/plan/channel_options.h"
#include "app/plan/option_names.h"
#include "app/plan/plan_store.h"
#include "app/ports/plan_file.h"
#include "app/ports/port_apply.h"
#include "serial/line_test.h"
#include "serial/serial_port_list.h"
#include "serial/stop_signals.h"

using namespace BoardSetup;

namespace {

// The option names, from the program's one table.
constexpr auto kList = OptionName::kListPorts;
constexpr auto kApply = OptionName::kApplyPorts;
constexpr auto kPort = OptionName::kPort;
constexpr auto kTest = OptionName::kTestPort;
constexpr auto kPeer = OptionName::kPeer;
constexpr auto kBaud = OptionName::kBaud;
constexpr auto kSeconds = OptionName::kSeconds;
constexpr auto kChannel = OptionName::kChannel;
constexpr auto kExport = OptionName::kExportCard;
constexpr auto kPlan = OptionName::kPlan;
constexpr auto kForce = OptionName::kForce;
constexpr auto kAppeared = OptionName::kAppeared;
constexpr auto kInstallPlan = OptionName::kInstallPlan;
// A test runs a day at most; longer is a typing mistake.
constexpr double kLongestTest = 24 * 3600;

// The parsed-values map is keyed by the bare option name; the messages add the "--" themselves.
QString Name(const char* option) { return QLatin1String(option); }

// Presence only, so an option given with an empty value still counts as given.
bool Has(const QMap<QString, QStringList>& values, const char* option) {
  return values.contains(Name(option));
}

// The one value of an option given at most once.
bool Single(const QMap<QString, QStringList>& values, const char* option, QString* value, QString* error) {
  // An absent option yields an empty value and true. Callers use Has to tell "absent" from "given
  // empty".
  const QStringList given = values.value(Name(option));
  if (given.size() > 1) {
    *error = QStringLiteral("--%1 given more than once").arg(Name(option));
    return false;
  }
  *value = given.value(0);
  return true;
}

// Splits "A=VALUE" into the channel and the value.
bool ChannelAssignment(const QString& option, const QString& given, int* channel, QString* value,
                       QString* error) {
  // The split is at the first '=', so "A=/dev/x=y" gives the value "/dev/x=y". Both sides are
  // trimmed, so "A = /dev/ttyS5" gives "A" and "/dev/ttyS5".
  const qsizetype equals = given.indexOf(u'=');
  if (equals < 0) {
    *error = QStringLiteral("--%1 %2: write it as LETTER=VALUE, for example A=/dev/ttyS4")
                 .arg(option, ShownValue(given));
    return false;
  }
  const QString letter = given.left(equals).trimmed();
  // The letter is resolved by TChannelPlan::ChannelOfLetter. Anything it does not accept is a
  // usage error that quotes the whole argument.
  const auto found = TChannelPlan::ChannelOfLetter(letter);
  if (!found) {
    *error = QStringLiteral("--%1 %2: unknown channel \"%3\"; channels are A to D")
                 .arg(option, ShownValue(given), ShownValue(letter));
    return false;
  }
  *channel = *found;
  *value = given.mid(equals + 1).trimmed();
  return true;
}

// root is the system root under which ListSerialPorts looks; RunPortCommand passes "/". Listing
// always exits as done, even when no port is found.
int ListPorts(const QString& root, QTextStream& out) {
  out << FormatPortTable(ListSerialPorts(root));
  out.flush();
  return kPortExitDone;
}

// Whether two paths name the same device node (a link of /dev/serial/by-path and its tty).
bool SameDevice(const QString& a, const QString& b) {
  // Identical strings match without calling stat, even for a path that does not exist. Otherwise
  // both paths must be character devices with the same st_rdev, so a /dev/serial/by-path link
  // matches its tty and two regular files never match.
  if (a == b) return true;
  struct stat first {};
  struct stat second {};
  return ::stat(a.toLocal8Bit().constData(), &first) == 0 &&
         ::stat(b.toLocal8Bit().constData(), &second) == 0 && S_ISCHR(first.st_mode) &&
         S_ISCHR(second.st_mode) && first.st_rdev == second.st_rdev;
}

// The command line is validated whole (--plan, --appeared, every --port and every --channel)
// before any plan file is read. The plan then comes from the file or from the saved plan, and the
// command-line ports and modes override it. --appeared narrows the ports, and the result is
// applied.
int ApplyPorts(const QMap<QString, QStringList>& values, const TSavedPlan& saved, QTextStream& out,
               QTextStream& err) {
  QString planFile;
  QString appeared;
  QString error;
  if (!Single(values, kPlan, &planFile, &error) || !Single(values, kAppeared, &appeared, &error)) {
    err << error << Qt::endl;
    return kPortExitUsage;
  }
  // "--plan" given with an empty value is a usage error, not a request for the saved plan.
  if (Has(values, kPlan) && planFile.isEmpty()) {
    err << QStringLiteral("--plan needs a FILE") << Qt::endl;
    return kPortExitUsage;
  }
  // Only the leading '/' is checked; the device does not have to exist yet.
  if (Has(values, kAppeared) && !appeared.startsWith(u'/')) {
    err << QStringLiteral("--appeared needs the device's full path, for example /dev/ttyS4") << Qt::endl;
    return kPortExitUsage;
  }
  TChannelPlan plan = saved.Plan;
  TChannelPorts ports = saved.Ports;
  // The command line is read whole before any file: a wrong one is exit 2 whatever the plan.
  QList<std::pair<int, QString>> givenPorts;
  // Note returns non-empty text when a channel is given a second time; a repeated channel is a
  // usage error.
  TChannelsGiven portsGiven(Name(kPort));
  for (const QString& given : values.value(Name(kPort))) {
    int channel = 0;
    QString device;
    if (!ChannelAssignment(Name(kPort), given, &channel, &device, &error)) {
      err << error << Qt::endl;
      return kPortExitUsage;
    }
    if (const QString twice = portsGiven.Note(channel, given); !twice.isEmpty()) {
      err << twice << Qt::endl;
      return kPortExitUsage;
    }
    // The empty value is refused before "none" is mapped, so "A=" is an error while "A=none"
    // clears the channel.
    if (device.isEmpty()) {
      err << QStringLiteral("--port %1: give the device's full path, or \"none\" for no port")
                 .arg(ShownValue(given))
          << Qt::endl;
      return kPortExitUsage;
    }
    if (device == QLatin1String("none")) device.clear();
    // After "none" is cleared, the device is empty and DevicePathProblem accepts it, so only real
    // paths reach the /dev rules.
    if (const QString problem = DevicePathProblem(device); !problem.isEmpty()) {
      err << QStringLiteral("--port %1: %2").arg(ShownValue(given), problem) << Qt::endl;
      return kPortExitUsage;
    }
    givenPorts.append({channel, device});
  }
  TChannelsGiven channelsGiven(Name(kChannel));
  QList<std::pair<int, TChannelMode>> givenModes;
  for (const QString& given : values.value(Name(kChannel))) {
    int channel = 0;
    QString key;
    if (!ChannelAssignment(Name(kChannel), given, &channel, &key, &error)) {
      err << error << Qt::endl;
      return kPortExitUsage;
    }
    if (const QString twice = channelsGiven.Note(channel, given); !twice.isEmpty()) {
      err << twice << Qt::endl;
      return kPortExitUsage;
    }
    // TChannelMode::FromKey decides which mode keys are known; any other key is a usage error.
    const auto mode = TChannelMode::FromKey(key);
    if (!mode) {
      err << QStringLiteral("--channel %1: unknown mode \"%2\"").arg(ShownValue(given), ShownValue(key))
          << Qt::endl;
      return kPortExitUsage;
    }
    givenModes.append({channel, *mode});
  }

  // A plan file replaces the saved plan entirely, and the saved plan's Problem and NoPorts are
  // then ignored. Without a file, a saved plan that could not be read fails. Missing saved ports
  // fail only when no --port was given.
  if (!planFile.isEmpty()) {
    TPlanFile read;
    if (!ReadPlanFile(planFile, &read, &error)) {
      err << error << Qt::endl;
      return kPortExitFailed;
    }
    plan = read.Plan;
    ports = read.Ports;
  } else if (!saved.Problem.isEmpty()) {
    err << saved.Problem << Qt::endl;
    return kPortExitFailed;
  } else if (!saved.NoPorts.isEmpty() && givenPorts.isEmpty()) {
    err << saved.NoPorts << Qt::endl;
    return kPortExitFailed;
  }
  // Command-line ports and modes override the chosen plan for this run only; nothing is written
  // back to any file.
  for (const auto& [channel, device] : givenPorts) ports.SetPort(channel, device);
  for (const auto& [channel, mode] : givenModes) plan.SetMode(channel, mode);

  // Example: the plan has A=/dev/ttyS4 and B=/dev/ttyS5, and --appeared names a by-path link to
  // ttyS5. Only B is kept, with the plan's own path /dev/ttyS5, and A is not opened.
  if (!appeared.isEmpty()) {
    // Only the channels of the port that appeared; the others are set when theirs appear.
    TChannelPorts only;
    for (int channel = 0; channel < kChannelCount; ++channel) {
      if (ports.Assigned(channel) && SameDevice(ports.Port(channel), appeared))
        only.SetPort(channel, ports.Port(channel));
    }
    bool any = false;
    // The loop keeps going after a match but changes nothing once any is true.
    for (int channel = 0; channel < kChannelCount; ++channel) any = any || only.Assigned(channel);
    if (!any) {
      out << QStringLiteral("%1 is no port of the plan; nothing to set.").arg(appeared) << Qt::endl;
      return kPortExitDone;
    }
    ports = only;
  }

  // --force is the only way to let ApplyPlanToPorts write to the kernel's console port.
  const TConsolePort console = Has(values, kForce) ? TConsolePort::Allow : TConsolePort::Refuse;
  const QList<TPortApplyLine> lines = ApplyPlanToPorts(plan, ports, console);
  // Empty only when no channel has a port, because ApplyPlanToPorts gives a line even for each
  // refused channel.
  if (lines.isEmpty()) {
    out << QStringLiteral("The plan gives no channel a serial port; nothing to set.") << Qt::endl;
    return kPortExitDone;
  }
  // Successful lines go to out and failed ones to err, so a caller can separate them.
  int failed = 0;
  for (const TPortApplyLine& line : lines) {
    if (line.Result.Ok()) {
      out << DescribeApplyLine(line) << Qt::endl;
    } else {
      ++failed;
      err << DescribeApplyLine(line) << Qt::endl;
    }
  }
  const qsizetype set = lines.size() - failed;
  // For example, "Set 3 of 4 ports.", with the note and the newline appended below.
  out << QStringLiteral("Set %1 of %2 ports.").arg(set).arg(lines.size());
  // The advice is for a plan set by hand; the system plan is set at every start already.
  const bool systemPlan = !planFile.isEmpty() && QFileInfo(planFile).absoluteFilePath() == SystemPlanPath();
  // The note is printed only when at least one port was set, the plan is not the system plan, and
  // no --appeared was given.
  if (set > 0 && !systemPlan && appeared.isEmpty()) out << QLatin1Char(' ') << UntilRebootNote();
  out << Qt::endl;
  // One failed line makes the exit code failed, even though the other ports were set.
  return failed == 0 ? kPortExitDone : kPortExitFailed;
}

// The plan is read and checked for completeness before the root check. A user without root learns
// about a bad file first, and nothing is written unless every check passes.
int InstallPlan(const QMap<QString, QStringList>& values, QTextStream& out, QTextStream& err) {
  QString file;
  QString error;
  // Both a repeated --install-plan and an empty FILE are usage errors. The message is Single's
  // error when there is one, and the needs-a-FILE text otherwise.
  if (!Single(values, kInstallPlan, &file, &error) || file.isEmpty()) {
    err << (error.isEmpty() ? QStringLiteral("--install-plan needs a FILE") : error) << Qt::endl;
    return kPortExitUsage;
  }
  TPlanFile plan;
  if (!ReadPlanFile(file, &plan, &error)) {
    err << error << Qt::endl;
    return kPortExitFailed;
  }
  // ReadPlanFile accepts modes it does not know by leaving those channels not set; installing
  // refuses such a plan and names the unset channels.
  if (!plan.Plan.AllSet()) {
    err << QStringLiteral("The plan %1 is not complete: %2").arg(file, plan.Plan.UnsetChannelsText())
        << Qt::endl;
    return kPortExitFailed;
  }
  // The effective user id is tested, so running through sudo or pkexec passes.
  if (::geteuid() != 0) {
    err << QStringLiteral("Only root may change the system plan %1: run this through pkexec or sudo.")
               .arg(SystemPlanPath())
        << Qt::endl;
    return kPortExitFailed;
  }
  // QDir::mkpath also succeeds when the folder already exists, so a reinstall goes straight to the
  // write.
  if (!QDir().mkpath(QFileInfo(SystemPlanPath()).path())) {
    err << QStringLiteral("Cannot make the folder %1").arg(QFileInfo(SystemPlanPath()).path()) << Qt::endl;
    return kPortExitFailed;
  }
  if (!WritePlanFile(SystemPlanPath(), plan, &error)) {
    err << error << Qt::endl;
    return kPortExitFailed;
  }
  out << QStringLiteral(
             "%1 is the system plan now: the ports are set from it at every start and whenever one "
             "appears.")
             .arg(SystemPlanPath())
      << Qt::endl;
  return kPortExitDone;
}

// Every option is parsed and range-checked before the port is opened, so a wrong value never
// touches the device.
int TestPort(const QMap<QString, QStringList>& values, QTextStream& out, QTextStream& err) {
  TLineTestSettings settings;
  QString error;
  QString baud;
  QString seconds;
  if (!Single(values, kTest, &settings.Device, &error) || !Single(values, kPeer, &settings.Peer, &error) ||
      !Single(values, kBaud, &baud, &error) || !Single(values, kSeconds, &seconds, &error)) {
    err << error << Qt::endl;
    return kPortExitUsage;
  }
  if (settings.Device.isEmpty()) {
    err << QStringLiteral("--test-port needs a DEVICE") << Qt::endl;
    return kPortExitUsage;
  }
  if (Has(values, kPeer) && settings.Peer.isEmpty()) {
    err << QStringLiteral("--peer needs a DEVICE") << Qt::endl;
    return kPortExitUsage;
  }
  // Peer is empty when absent and Device is not empty here, so this catches only a peer spelled
  // exactly as the device under test.
  if (settings.Peer == settings.Device) {
    err << QStringLiteral("--peer names the port under test; leave it out for a loopback test") << Qt::endl;
    return kPortExitUsage;
  }
  if (!baud.isEmpty()) {
    bool ok = false;
    // The text must parse as an int and be a rate that TLineTest::KnownBaud accepts. Otherwise the
    // settings keep their default baud only when --baud is absent.
    settings.Baud = baud.toInt(&ok);
    if (!ok || !TLineTest::KnownBaud(settings.Baud)) {
      err << QStringLiteral("--baud %1: not a rate the serial driver takes (for example 9600, 115200)")
                 .arg(ShownValue(baud))
          << Qt::endl;
      return kPortExitUsage;
    }
  }
  if (!seconds.isEmpty()) {
    bool ok = false;
    settings.Seconds = seconds.toDouble(&ok);
    // Example: "0", "-1", "nan", "inf" and "90000" are refused, while "0.5" and "86400"
    // (kLongestTest) are accepted.
    if (!ok || !std::isfinite(settings.Seconds) || settings.Seconds <= 0 || settings.Seconds > kLongestTest) {
      err << QStringLiteral("--seconds %1: give a number of seconds above 0, at most a day")
                 .arg(ShownValue(seconds))
          << Qt::endl;
      return kPortExitUsage;
    }
  }

  settings.AllowConsole = Has(values, kForce);
  // Stop signals are installed before the port is opened, so an interrupt during the run reaches
  // the test.
  InstallStopSignals();
  TLineTest test(settings);
  if (!test.Open(&error)) {
    err << QStringLiteral("FAIL ") << error << Qt::endl;
    return kPortExitFailed;
  }
  test.Run();
  const bool passed = test.Passed();
  (passed ? out : err) << test.Summary() << Qt::endl;
  return passed ? kPortExitDone : kPortExitFailed;
}

}  // namespace

// Registers only the port options; --channel and --export-card are read from values here but not
// added by this function.
void AddPortOptions(QCommandLineParser& parser) {
  parser.addOption(QCommandLineOption(Name(kList), QStringLiteral("List the serial ports and exit.")));
  parser.addOption(QCommandLineOption(
      Name(kApply),
      QStringLiteral("Set the RS-485 state of each channel's serial port from the saved channel plan "
                     "and exit; --port and --channel change the plan for this run.")));
  parser.addOption(QCommandLineOption(
      Name(kPort),
      QStringLiteral("With --apply-ports: use DEVICE as channel LETTER's port (\"none\": no port); "
                     "may be repeated."),
      QStringLiteral("LETTER=DEVICE")));
  parser.addOption(QCommandLineOption(
      Name(kPlan),
      QStringLiteral(
          "With --apply-ports or --export-card: use the plan file FILE instead of the saved plan."),
      QStringLiteral("FILE")));
  parser.addOption(QCommandLineOption(
      Name(kAppeared),
      QStringLiteral("With --apply-ports: set only the channels whose port is DEVICE (the port that has just "
                     "appeared)."),
      QStringLiteral("DEVICE")));
  parser.addOption(QCommandLineOption(
      Name(kForce),
      QStringLiteral("With --apply-ports or --test-port: also write to the kernel's console port.")));
  parser.addOption(QCommandLineOption(
      Name(kInstallPlan),
      QStringLiteral("As root: make the plan file FILE the system plan, which sets the ports at every start "
                     "and whenever one appears, and exit."),
      QStringLiteral("FILE")));
  parser.addOption(QCommandLineOption(
      Name(kTest),
      QStringLiteral(
          "Test DEVICE with the counting pattern through a loopback plug (or to --peer) and exit."),
      QStringLiteral("DEVICE")));
  parser.addOption(QCommandLineOption(
      Name(kPeer), QStringLiteral("With --test-port: the port wired to DEVICE that receives the pattern."),
      QStringLiteral("DEVICE")));
  parser.addOption(QCommandLineOption(
      Name(kBaud), QStringLiteral("With --test-port: the baud rate (115200)."), QStringLiteral("N")));
  parser.addOption(QCommandLineOption(
      Name(kSeconds), QStringLiteral("With --test-port: how long the test runs (10)."), QStringLiteral("S")));
}

// --channel and --export-card are not in this list, so on their own they do not route to the port
// commands.
bool AsksForPortCommand(const QMap<QString, QStringList>& values) {
  for (const char* option :
       {kList, kApply, kPort, kTest, kPeer, kBaud, kSeconds, kForce, kAppeared, kInstallPlan}) {
    if (Has(values, option)) return true;
  }
  // --plan belongs to the card export as well; alone it is a wrong command line said here.
  return Has(values, kPlan) && !Has(values, kExport);
}

int RunPortCommand(const QMap<QString, QStringList>& values, const TSavedPlan& saved, const QString& sysRoot,
                   QTextStream& out, QTextStream& err) {
  const auto usage = [&](const QString& line) {
    err << line << QStringLiteral(" (see --help)") << Qt::endl;
    return kPortExitUsage;
  };
  // --export-card counts as a command here even though this function never runs it, so combining
  // it with a port command is refused.
  const int commands = int(Has(values, kList)) + int(Has(values, kApply)) + int(Has(values, kTest)) +
                       int(Has(values, kExport)) + int(Has(values, kInstallPlan));
  if (commands > 1) {
    return usage(QStringLiteral(
        "give one of --list-ports, --apply-ports, --test-port, --export-card, --install-plan"));
  }
  // Each option that only modifies a command is refused when its command is absent. These checks
  // all come before dispatch, so a wrong combination never opens a file or a port.
  if (Has(values, kPlan) && !Has(values, kApply) && !Has(values, kExport))
    return usage(QStringLiteral("--plan needs --apply-ports or --export-card"));
  if (Has(values, kAppeared) && !Has(values, kApply))
    return usage(QStringLiteral("--appeared needs --apply-ports"));
  if (Has(values, kForce) && !Has(values, kApply) && !Has(values, kTest))
    return usage(QStringLiteral("--force needs --apply-ports or --test-port"));
  if (Has(values, kPort) && !Has(values, kApply)) return usage(QStringLiteral("--port needs --apply-ports"));
  if (Has(values, kChannel) && !Has(values, kApply) && !Has(values, kExport)) {
    return usage(QStringLiteral("--channel needs --apply-ports or --export-card"));
  }
  for (const char* option : {kPeer, kBaud, kSeconds}) {
    if (Has(values, option) && !Has(values, kTest)) {
      return usage(QStringLiteral("--%1 needs --test-port").arg(Name(option)));
    }
  }
  // At most one of these can be present after the count above, so the order of the tests does not
  // choose between commands.
  if (Has(values, kList)) return ListPorts(sysRoot, out);
  if (Has(values, kApply)) return ApplyPorts(values, saved, out, err);
  if (Has(values, kInstallPlan)) return InstallPlan(values, out, err);
  if (Has(values, kTest)) return TestPort(values, out, err);
  return usage(QStringLiteral("no port command given"));
}

// Nothing is thrown or returned as an error. Problem is set when there is no path or the file is
// unreadable, and NoPorts when the file holds no port key; ApplyPorts decides what each means.
TSavedPlan ReadSavedPlan(const QString& path) {
  TSavedPlan saved;
  const QString advice =
      QStringLiteral("give the plan with --plan FILE (the system plan is %1)").arg(SystemPlanPath());
  if (path.isEmpty()) {
    saved.Problem =
        QStringLiteral("There is no saved plan: HOME is not set, so there is no settings folder; %1.")
            .arg(advice);
    return saved;
  }
  const TSettingsFile store(path);
  if (store.Unreadable()) {
    saved.Problem = store.Problem() + QStringLiteral("; nothing is set.");
    return saved;
  }
  saved.Plan = LoadChannelPlan(store);
  saved.Ports = LoadChannelPorts(store);
  // The plan and the empty ports are still loaded, so a --port on the command line can supply the
  // ports that were never saved.
  if (!HasChannelPorts(store)) {
    saved.NoPorts = QStringLiteral(
                        "No ports have been chosen for the channels in %1: choose them in the Channel Plan "
                        "window, give them with --port, or %2.")
                        .arg(path, advice);
  }
  return saved;
}

int PortCommandMain(int argc, char** argv, const QMap<QString, QStringList>& values) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Setup"));
  QTextStream out(&TStandardStream::Output());
  QTextStream err(&TStandardStream::Error());
  TSavedPlan saved;
  // The saved plan matters only where ports are set from it; the others need no settings file.
  // A system service runs without HOME: the settings folder would be a guess, so there is none.
  if (values.contains(Name(kApply)) && !values.contains(Name(kPlan))) {
    // Either variable is enough to locate the settings folder. With neither, an empty path is
    // passed, and ReadSavedPlan reports that there is no saved plan.
    const bool folderKnown =
        !qEnvironmentVariableIsEmpty("HOME") || !qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME");
    saved = ReadSavedPlan(folderKnown ? SettingsFilePath() : QString());
  }
  // The saved plan stays default-constructed for every command except --apply-ports without
  // --plan.
  return RunPortCommand(values, saved, QStringLiteral("/"), out, err);
}
