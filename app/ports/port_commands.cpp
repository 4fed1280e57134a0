// The port commands: their options, reading them, and running each command.

#include "app/ports/port_commands.h"

#include <QCoreApplication>
#include <cmath>

#include "app/files/settings_store.h"
#include "app/plan/option_names.h"
#include "app/plan/plan_store.h"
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
// A test runs a day at most; longer is a typing mistake.
constexpr double kLongestTest = 24 * 3600;

QString Name(const char* option) { return QLatin1String(option); }

bool Has(const QMap<QString, QStringList>& values, const char* option) {
  return values.contains(Name(option));
}

// The one value of an option given at most once.
bool Single(const QMap<QString, QStringList>& values, const char* option, QString* value, QString* error) {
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
  const qsizetype equals = given.indexOf(u'=');
  if (equals < 0) {
    *error = QStringLiteral("--%1 %2: write it as LETTER=VALUE, for example A=/dev/ttyS4").arg(option, given);
    return false;
  }
  const QString letter = given.left(equals).trimmed();
  const auto found = TChannelPlan::ChannelOfLetter(letter);
  if (!found) {
    *error =
        QStringLiteral("--%1 %2: unknown channel \"%3\"; channels are A to D").arg(option, given, letter);
    return false;
  }
  *channel = *found;
  *value = given.mid(equals + 1).trimmed();
  return true;
}

int ListPorts(const QString& root, QTextStream& out) {
  out << FormatPortTable(ListSerialPorts(root));
  out.flush();
  return kPortExitDone;
}

int ApplyPorts(const QMap<QString, QStringList>& values, TChannelPlan plan, TChannelPorts ports,
               QTextStream& out, QTextStream& err) {
  for (const QString& given : values.value(Name(kPort))) {
    int channel = 0;
    QString device;
    QString error;
    if (!ChannelAssignment(Name(kPort), given, &channel, &device, &error)) {
      err << error << Qt::endl;
      return kPortExitUsage;
    }
    if (device == QLatin1String("none")) device.clear();
    if (const QString problem = DevicePathProblem(device); !problem.isEmpty()) {
      err << QStringLiteral("--port %1: %2").arg(given, problem) << Qt::endl;
      return kPortExitUsage;
    }
    ports.SetPort(channel, device);
  }
  for (const QString& given : values.value(Name(kChannel))) {
    int channel = 0;
    QString key;
    QString error;
    if (!ChannelAssignment(Name(kChannel), given, &channel, &key, &error)) {
      err << error << Qt::endl;
      return kPortExitUsage;
    }
    const auto mode = TChannelMode::FromKey(key);
    if (!mode) {
      err << QStringLiteral("--channel %1: unknown mode \"%2\"").arg(given, key) << Qt::endl;
      return kPortExitUsage;
    }
    plan.SetMode(channel, *mode);
  }

  const QList<TPortApplyLine> lines = ApplyPlanToPorts(plan, ports);
  if (lines.isEmpty()) {
    out << QStringLiteral("No channel has a serial port; nothing to set.") << Qt::endl;
    return kPortExitDone;
  }
  int failed = 0;
  for (const TPortApplyLine& line : lines) {
    if (line.Result.Ok()) {
      out << DescribeApplyLine(line) << Qt::endl;
    } else {
      ++failed;
      err << DescribeApplyLine(line) << Qt::endl;
    }
  }
  out << QStringLiteral("Set %1 of %2 ports. ").arg(lines.size() - failed).arg(lines.size())
      << QLatin1String(kUntilRebootNote) << Qt::endl;
  return failed == 0 ? kPortExitDone : kPortExitFailed;
}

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
  if (settings.Peer == settings.Device) {
    err << QStringLiteral("--peer names the port under test; leave it out for a loopback test") << Qt::endl;
    return kPortExitUsage;
  }
  if (!baud.isEmpty()) {
    bool ok = false;
    settings.Baud = baud.toInt(&ok);
    if (!ok || !TLineTest::KnownBaud(settings.Baud)) {
      err << QStringLiteral("--baud %1: not a rate the serial driver takes (for example 9600, 115200)")
                 .arg(baud)
          << Qt::endl;
      return kPortExitUsage;
    }
  }
  if (!seconds.isEmpty()) {
    bool ok = false;
    settings.Seconds = seconds.toDouble(&ok);
    if (!ok || !std::isfinite(settings.Seconds) || settings.Seconds <= 0 || settings.Seconds > kLongestTest) {
      err << QStringLiteral("--seconds %1: give a number of seconds above 0, at most a day").arg(seconds)
          << Qt::endl;
      return kPortExitUsage;
    }
  }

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

bool AsksForPortCommand(const QMap<QString, QStringList>& values) {
  for (const char* option : {kList, kApply, kPort, kTest, kPeer, kBaud, kSeconds}) {
    if (Has(values, option)) return true;
  }
  return false;
}

int RunPortCommand(const QMap<QString, QStringList>& values, const TChannelPlan& plan,
                   const TChannelPorts& ports, const QString& sysRoot, QTextStream& out, QTextStream& err) {
  const auto usage = [&](const QString& line) {
    err << line << QStringLiteral(" (see --help)") << Qt::endl;
    return kPortExitUsage;
  };
  const int commands = int(Has(values, kList)) + int(Has(values, kApply)) + int(Has(values, kTest)) +
                       int(Has(values, kExport));
  if (commands > 1)
    return usage(QStringLiteral("give one of --list-ports, --apply-ports, --test-port, --export-card"));
  if (Has(values, kPort) && !Has(values, kApply)) return usage(QStringLiteral("--port needs --apply-ports"));
  if (Has(values, kChannel) && !Has(values, kApply) && !Has(values, kExport)) {
    return usage(QStringLiteral("--channel needs --apply-ports or --export-card"));
  }
  for (const char* option : {kPeer, kBaud, kSeconds}) {
    if (Has(values, option) && !Has(values, kTest)) {
      return usage(QStringLiteral("--%1 needs --test-port").arg(Name(option)));
    }
  }
  if (Has(values, kList)) return ListPorts(sysRoot, out);
  if (Has(values, kApply)) return ApplyPorts(values, plan, ports, out, err);
  if (Has(values, kTest)) return TestPort(values, out, err);
  return usage(QStringLiteral("no port command given"));
}

int PortCommandMain(int argc, char** argv, const QMap<QString, QStringList>& values) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("Setup"));
  QTextStream out(stdout);
  QTextStream err(stderr);
  TChannelPlan plan;
  TChannelPorts ports;
  // The saved plan matters only where ports are set; the others need no settings file.
  if (values.contains(Name(kApply))) {
    const TSettingsFile store;
    if (store.Unreadable()) err << store.Problem() << Qt::endl;
    plan = LoadChannelPlan(store);
    ports = LoadChannelPorts(store);
  }
  return RunPortCommand(values, plan, ports, QStringLiteral("/"), out, err);
}
