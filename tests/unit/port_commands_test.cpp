// The port commands: a table of wrong command lines (exit 2), --apply-ports on ptys (no
// RS-485 control, exit 1, the other ports still set), --test-port through pty plugs, and the
// real program ended by SIGTERM in the middle of a test.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "app/ports/port_commands.h"
#include "support/pty_plug.h"

using namespace BoardSetup;

namespace {

using Values = QMap<QString, QStringList>;

// The result of one port command: the exit code, with -1 until a run sets it, and the text written
// to standard output and standard error, each kept whole so a test can compare exact lines.
struct Outcome {
  int code = -1;
  QString out;
  QString err;
};

// The default root names a folder that does not exist; the listing test below expects no serial
// port to be found under it, so these runs see nothing of the machine's own ports.
Outcome RunCommand(const Values& values, const TChannelPlan& plan = {}, const TChannelPorts& ports = {},
                   const QString& root = QStringLiteral("/nonexistent-root")) {
  Outcome outcome;
  QTextStream out(&outcome.out);
  QTextStream err(&outcome.err);
  // The plan and ports given here become the saved plan the command reads, with its two other
  // fields left empty; the command writes its messages into the two streams and returns its exit
  // code.
  outcome.code = RunPortCommand(values, TSavedPlan{plan, ports, {}, {}}, root, out, err);
  // QTextStream buffers its writes, so both streams are flushed before the strings are read;
  // without it a message could still sit in a buffer and the checks would see empty text.
  out.flush();
  err.flush();
  return outcome;
}

// Every case must fail with the usage code, give exactly one line on standard error that contains
// the expected words, stay shorter than 400 characters and leave standard output empty, so a
// script sees one short reason and no partial run.
TEST(PortCommands, WrongCommandLinesEndWithExitCode2AndSayWhy) {
  const struct {
    Values values;
    const char* says;
  } cases[] = {
      {{{"list-ports", {}}, {"apply-ports", {}}}, "give one of"},
      {{{"test-port", {"/dev/ttyS4"}}, {"export-card", {"card.pdf"}}}, "give one of"},
      {{{"port", {"A=/dev/ttyS4"}}}, "--port needs --apply-ports"},
      {{{"list-ports", {}}, {"channel", {"A=rs232"}}}, "--channel needs"},
      {{{"peer", {"/dev/ttyS5"}}}, "--peer needs --test-port"},
      {{{"apply-ports", {}}, {"baud", {"9600"}}}, "--baud needs --test-port"},
      {{{"seconds", {"3"}}}, "--seconds needs --test-port"},
      {{{"apply-ports", {}}, {"port", {"/dev/ttyS4"}}}, "LETTER=VALUE"},
      {{{"apply-ports", {}}, {"port", {"E=/dev/ttyS4"}}}, "unknown channel"},
      {{{"apply-ports", {}}, {"port", {"A=ttyS4"}}}, "full path"},
      {{{"apply-ports", {}}, {"channel", {"A=rs485"}}}, "unknown mode"},
      {{{"test-port", {""}}}, "needs a DEVICE"},
      {{{"test-port", {"/dev/ttyS4", "/dev/ttyS5"}}}, "more than once"},
      {{{"test-port", {"/dev/ttyS4"}}, {"peer", {"/dev/ttyS4"}}}, "leave it out"},
      {{{"test-port", {"/dev/ttyS4"}}, {"baud", {"12345"}}}, "not a rate"},
      {{{"test-port", {"/dev/ttyS4"}}, {"baud", {"fast"}}}, "not a rate"},
      {{{"test-port", {"/dev/ttyS4"}}, {"seconds", {"0"}}}, "above 0"},
      {{{"test-port", {"/dev/ttyS4"}}, {"seconds", {"nan"}}}, "above 0"},
      {{{"test-port", {"/dev/ttyS4"}}, {"seconds", {"100000"}}}, "at most a day"},
      // One rule for every option that names a channel: each channel once.
      {{{"apply-ports", {}}, {"port", {"A=/dev/ttyS4", "a=/dev/ttyS5"}}},
       "--port A=/dev/ttyS4 and --port a=/dev/ttyS5: channel A given twice"},
      {{{"apply-ports", {}}, {"port", {"B=none", "B=/dev/ttyS5"}}}, "channel B given twice"},
      {{{"apply-ports", {}}, {"channel", {"C=rs232", "C=rs422"}}}, "channel C given twice"},
      // A value is quoted shortly, and a control character in it cannot start a second line.
      {{{"apply-ports", {}}, {"port", {"A=" + QString(100000, u'x')}}}, "(100002 characters)"},
      {{{"apply-ports", {}}, {"port", {"A=tty\nS4"}}}, "--port A=tty\\nS4: give the device's full path"},
      {{{"test-port", {"/dev/ttyS4"}}, {"baud", {QString(5000, u'9')}}}, "(5000 characters)"},
      {{{"apply-ports", {}}, {"port", {"A="}}}, "give the device's full path, or \"none\""},
      {{{"plan", {"plan.ini"}}}, "--plan needs --apply-ports or --export-card"},
      {{{"list-ports", {}}, {"plan", {"plan.ini"}}}, "--plan needs"},
      {{{"apply-ports", {}}, {"plan", {""}}}, "--plan needs a FILE"},
      {{{"apply-ports", {}}, {"plan", {"a.ini", "b.ini"}}}, "more than once"},
      {{{"appeared", {"/dev/ttyS4"}}}, "--appeared needs --apply-ports"},
      {{{"apply-ports", {}}, {"appeared", {"ttyS4"}}}, "full path"},
      {{{"force", {}}}, "--force needs"},
      {{{"install-plan", {"plan.ini"}}, {"apply-ports", {}}}, "give one of"},
  };
  // Each case runs with no saved plan and no saved ports, so the refusal can come only from the
  // command line itself.
  for (const auto& c : cases) {
    const Outcome outcome = RunCommand(c.values);
    EXPECT_EQ(outcome.code, kPortExitUsage) << c.says;
    EXPECT_TRUE(outcome.err.contains(QLatin1String(c.says))) << outcome.err.toStdString();
    // One newline means a value holding a control character, such as the "tty\nS4" case, must be
    // shown escaped and not break the message into two lines.
    EXPECT_EQ(outcome.err.count(u'\n'), 1) << "one line: " << outcome.err.toStdString();
    // This bound is what forces long values to be shortened: the 100000-character port value is
    // reported as "(100002 characters)", which counts the two characters of "A=" with the 100000
    // x's.
    EXPECT_LT(outcome.err.size(), 400) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
  }
}

// Port options count as a port command even when alone, like --peer or --plan, but --plan or
// --channel beside --export-card belong to the card command, and no options at all asks for
// nothing.
TEST(PortCommands, OnlyPortOptionsAskForAPortCommand) {
  EXPECT_TRUE(AsksForPortCommand({{"list-ports", {}}}));
  EXPECT_TRUE(AsksForPortCommand({{"peer", {"x"}}}));
  EXPECT_TRUE(AsksForPortCommand({{"plan", {"x"}}}));
  EXPECT_FALSE(AsksForPortCommand({{"export-card", {"card.pdf"}}, {"plan", {"x"}}}));
  EXPECT_FALSE(AsksForPortCommand({{"export-card", {"card.pdf"}}, {"channel", {"A=rs232"}}}));
  EXPECT_FALSE(AsksForPortCommand({}));
}

// Under the missing root no port is listed; finding none is still a success, with a single plain
// line.
TEST(PortCommands, ListingAMachineWithoutPortsSaysSoAndSucceeds) {
  const Outcome outcome = RunCommand({{"list-ports", {}}});
  EXPECT_EQ(outcome.code, kPortExitDone);
  EXPECT_EQ(outcome.out, QStringLiteral("No serial ports found.\n"));
}

// With no saved ports and no --port, no channel has a device, so nothing is tried and the run
// counts as done.
TEST(PortCommands, ApplyingAPlanThatGivesNoChannelAPortSetsNothingAndSucceeds) {
  const Outcome outcome = RunCommand({{"apply-ports", {}}});
  EXPECT_EQ(outcome.code, kPortExitDone);
  EXPECT_EQ(outcome.out, QStringLiteral("The plan gives no channel a serial port; nothing to set.\n"));
}

// The indexes given to SetPort stand for channels A to D, as the messages below show; A's saved
// port is replaced by --port, D's is removed by D=none, so only A and C are tried.
TEST(PortCommands, PtysHaveNoRs485ControlEachIsNamedAndTheRunFails) {
  TPty a;
  TPty c;
  TChannelPorts saved;
  saved.SetPort(0, QStringLiteral("/dev/ttyS-replaced-on-the-command-line"));
  saved.SetPort(3, QStringLiteral("/dev/no-such-port"));
  const Outcome outcome = RunCommand(
      {{"apply-ports", {}},
       {"port", {QStringLiteral("A=") + a.Path(), QStringLiteral("C=") + c.Path(), QStringLiteral("D=none")}},
       {"channel", {"A=rs485-2w", "C=rs232"}}},
      {}, saved);
  // A fails because a pty has no RS-485 control, and one failed port is enough for the whole run
  // to fail, though C is still set.
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_TRUE(outcome.err.contains(QStringLiteral("A  NOT SET ") + a.Path() +
                                   QStringLiteral(": the driver has no RS-485 control")))
      << outcome.err.toStdString();
  // RS-232 asks for RS-485 off, which a port without RS-485 control already is.
  EXPECT_TRUE(
      outcome.out.contains(QStringLiteral("C  ") + c.Path() +
                           QStringLiteral("  RS 232 Mode: RS-485 off (the driver has no RS-485 control)")))
      << outcome.out.toStdString();
  // D was taken off for this run, and the replaced port of A was never touched.
  EXPECT_FALSE(outcome.err.contains(QLatin1String("no-such-port")));
  EXPECT_FALSE((outcome.out + outcome.err).contains(QLatin1String("replaced")));
  // Two ports were tried, A and C, and only C was set; D, taken off for this run, is not counted.
  EXPECT_TRUE(outcome.out.contains(QLatin1String("Set 1 of 2 ports.")));
  // This advice follows because at least one port was set; the next test shows it is left out when
  // none was.
  EXPECT_TRUE(outcome.out.contains(QLatin1String("until the computer restarts")));
}

// A single pty asked for rs485-4w cannot be set, so the output holds only the count, with no
// advice line after it.
TEST(PortCommands, TheAdviceComesOnlyWhenAPortWasSet) {
  TPty pty;
  const Outcome outcome = RunCommand(
      {{"apply-ports", {}}, {"port", {QStringLiteral("A=") + pty.Path()}}, {"channel", {"A=rs485-4w"}}});
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_EQ(outcome.out, QStringLiteral("Set 0 of 1 ports.\n"));
}

// The same pty is saved for B and for C; B is tried first and C is refused with a message that
// names B.
TEST(PortCommands, OnePortForTwoChannelsIsRefusedForTheSecond) {
  TPty pty;
  TChannelPorts saved;
  saved.SetPort(1, pty.Path());
  saved.SetPort(2, pty.Path());
  const Outcome outcome = RunCommand({{"apply-ports", {}}}, {}, saved);
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_TRUE(outcome.err.contains(QLatin1String("also the port of Channel B"))) << outcome.err.toStdString();
}

// SetUnread marks channel A's mode as not readable while keeping the raw saved text, which the
// error quotes back.
TEST(PortCommands, AChannelWhoseSavedModeCouldNotBeReadLeavesItsPortAloneUnlessGiven) {
  TPty pty;
  TChannelPorts saved;
  saved.SetPort(0, pty.Path());
  TChannelPlan plan;
  plan.SetUnread(0, QStringLiteral("rs485-4wterm"));
  // Never taken for RS-232: the port is named with the channel and the saved value.
  const Outcome unread = RunCommand({{"apply-ports", {}}}, plan, saved);
  EXPECT_EQ(unread.code, kPortExitFailed);
  EXPECT_TRUE(unread.err.contains(QStringLiteral("Channel A is not set (saved value \"rs485-4wterm\")")))
      << unread.err.toStdString();
  EXPECT_FALSE(unread.err.contains(QLatin1String("RS-485 control"))) << unread.err.toStdString();
  // --channel gives the mode for this run: then the port is tried (and a pty has no control).
  const Outcome given = RunCommand({{"apply-ports", {}}, {"channel", {"A=rs485-4w"}}}, plan, saved);
  EXPECT_TRUE(given.err.contains(QLatin1String("the driver has no RS-485 control")))
      << given.err.toStdString();
  EXPECT_FALSE(given.err.contains(QLatin1String("is not set"))) << given.err.toStdString();
}

// An echoing plug passes and a silent or dropping plug fails; a pass goes to standard output and a
// fail to standard error, always as one summary line that names the rate.
TEST(PortCommands, TestPortPassesThroughALoopbackPlugAndFailsWithoutOne) {
  const struct {
    TPlugKind plug;
    int code;
    const char* starts;
  } cases[] = {{pkEcho, kPortExitDone, "PASS "},
               {pkSilent, kPortExitFailed, "FAIL "},
               {pkDrop, kPortExitFailed, "FAIL "}};
  for (const auto& c : cases) {
    TPty pty;
    TPlug plug(pty, c.plug, 501);
    // A short run of 0.3 seconds keeps each case quick; the 921600 rate must be echoed in the
    // summary line.
    const Outcome outcome =
        RunCommand({{"test-port", {pty.Path()}}, {"seconds", {"0.3"}}, {"baud", {"921600"}}});
    EXPECT_EQ(outcome.code, c.code);
    const QString line = c.code == kPortExitDone ? outcome.out : outcome.err;
    EXPECT_TRUE(line.startsWith(QLatin1String(c.starts))) << line.toStdString();
    EXPECT_EQ(line.count(QLatin1Char('\n')), 1) << "one summary line";
    EXPECT_TRUE(line.contains(QLatin1String("921600 baud")));
  }
}

// A plan file that sets channel A's port to `port` in `mode` (B to D without a port).
QString PlanFile(const QTemporaryDir& folder, const QString& port, const char* mode = "rs232") {
  // The file name is always plan.ini, so a second call for the same folder replaces the first
  // plan.
  const QString path = folder.filePath(QStringLiteral("plan.ini"));
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  // %1 takes channel A's mode and %2 its port; B to D are RS-232 with empty ports, so only A is
  // ever set from this file.
  file.write(QStringLiteral("[Plan]\nVersion=1\n\n[ChannelPlan]\nA=%1\nB=rs232\nC=rs232\nD=rs232\n\n"
                            "[ChannelPorts]\nA=%2\nB=\nC=\nD=\n")
                 .arg(QLatin1String(mode), port)
                 .toUtf8());
  return path;
}

// A given plan file takes the place of the saved plan; a missing file or a mode that cannot be
// read sets nothing and fails.
TEST(PortCommands, ApplyingAPlanFileSetsItsPortsAndAPlanThatCannotBeUsedSetsNothing) {
  TPty pty;
  QTemporaryDir folder;
  const QString plan = PlanFile(folder, pty.Path());
  // The saved plan is not used where a plan file is given.
  TChannelPorts saved;
  // Channel B gets a saved port here only to prove that it is ignored: it must not appear in any
  // output.
  saved.SetPort(1, QStringLiteral("/dev/saved-port"));
  const Outcome applied = RunCommand({{"apply-ports", {}}, {"plan", {plan}}}, {}, saved);
  EXPECT_EQ(applied.code, kPortExitDone) << applied.err.toStdString();
  // The output starts with channel A's line, since A is the only channel the file gives a port.
  EXPECT_TRUE(applied.out.startsWith(QStringLiteral("A  ") + pty.Path())) << applied.out.toStdString();
  EXPECT_FALSE((applied.out + applied.err).contains(QLatin1String("saved-port")));

  const Outcome missing =
      RunCommand({{"apply-ports", {}}, {"plan", {folder.filePath(QStringLiteral("none.ini"))}}});
  EXPECT_EQ(missing.code, kPortExitFailed);
  EXPECT_TRUE(missing.err.contains(QLatin1String("none.ini: no such file"))) << missing.err.toStdString();

  // A channel with a port whose mode is not known is named; nothing is taken for RS-232.
  const Outcome unknown =
      RunCommand({{"apply-ports", {}}, {"plan", {PlanFile(folder, pty.Path(), "rs485-9w")}}});
  EXPECT_EQ(unknown.code, kPortExitFailed);
  EXPECT_TRUE(unknown.err.contains(QLatin1String("Channel A is not set (saved value \"rs485-9w\")")))
      << unknown.err.toStdString();

  // Without a plan file: a saved plan that cannot be used, or one whose ports were never chosen.
  auto run = [](const TSavedPlan& savedPlan, const Values& values) {
    Outcome outcome;
    QTextStream out(&outcome.out);
    QTextStream err(&outcome.err);
    outcome.code = RunPortCommand(values, savedPlan, QStringLiteral("/nonexistent-root"), out, err);
    return outcome;
  };
  // The test expects a saved plan read from an empty path to report that HOME is not set and to
  // print nothing on standard output.
  const Outcome homeless = run(ReadSavedPlan(QString()), {{"apply-ports", {}}});
  EXPECT_EQ(homeless.code, kPortExitFailed);
  EXPECT_TRUE(homeless.err.contains(QLatin1String("HOME is not set"))) << homeless.err.toStdString();
  EXPECT_TRUE(homeless.out.isEmpty());
  const QString folderPath = folder.filePath(QStringLiteral("folder.ini"));
  // A folder made at the plan's path cannot be read as a file, and the error must name it.
  QDir().mkpath(folderPath);
  const Outcome unreadable = run(ReadSavedPlan(folderPath), {{"apply-ports", {}}});
  EXPECT_EQ(unreadable.code, kPortExitFailed);
  EXPECT_TRUE(unreadable.err.contains(QLatin1String("folder.ini"))) << unreadable.err.toStdString();
  // A plan file that was never written means no ports were chosen, which fails rather than setting
  // nothing quietly.
  const Outcome unchosen =
      run(ReadSavedPlan(folder.filePath(QStringLiteral("never-saved.ini"))), {{"apply-ports", {}}});
  EXPECT_EQ(unchosen.code, kPortExitFailed);
  EXPECT_TRUE(unchosen.err.contains(QLatin1String("No ports have been chosen")))
      << unchosen.err.toStdString();
  // --port gives them for this run.
  const Outcome given = run(ReadSavedPlan(folder.filePath(QStringLiteral("never-saved.ini"))),
                            {{"apply-ports", {}}, {"port", {QStringLiteral("A=") + pty.Path()}}});
  EXPECT_EQ(given.code, kPortExitDone) << given.err.toStdString();
}

// With --appeared only channels whose saved port is that device are set: B's port is never tried,
// so the count is 1 of 1 and the run succeeds.
TEST(PortCommands, APortThatAppearedSetsOnlyItsChannels) {
  TPty a;
  TPty b;
  QTemporaryDir folder;
  TChannelPorts saved;
  saved.SetPort(0, a.Path());
  saved.SetPort(1, QStringLiteral("/dev/not-there-yet"));
  const Outcome only = RunCommand({{"apply-ports", {}}, {"appeared", {a.Path()}}}, {}, saved);
  EXPECT_EQ(only.code, kPortExitDone) << only.err.toStdString();
  EXPECT_EQ(
      only.out,
      QStringLiteral("A  %1  RS 232 Mode: RS-485 off (the driver has no RS-485 control)\nSet 1 of 1 ports.\n")
          .arg(a.Path()));
  // A link to the port is the port.
  const QString link = folder.filePath(QStringLiteral("by-path"));
  // The link is compared as the device it leads to, so applying it sets channel A just as the
  // pty's own path does.
  ASSERT_TRUE(QFile::link(a.Path(), link));
  EXPECT_EQ(RunCommand({{"apply-ports", {}}, {"appeared", {link}}}, {}, saved).code, kPortExitDone);
  // A device no channel uses is not an error: a single line says so and the exit code is success.
  const Outcome other = RunCommand({{"apply-ports", {}}, {"appeared", {b.Path()}}}, {}, saved);
  EXPECT_EQ(other.code, kPortExitDone);
  EXPECT_EQ(other.out, b.Path() + QStringLiteral(" is no port of the plan; nothing to set.\n"));
}

// A port that cannot be found is a failure of the run, exit 1, not a usage error.
TEST(PortCommands, TestPortThatCannotOpenFailsWithExitCode1) {
  const Outcome outcome = RunCommand({{"test-port", {"/dev/no-such-port"}}});
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_EQ(outcome.err, QStringLiteral("FAIL /dev/no-such-port: no such port\n"));
}

// The built program is run for 600 seconds and stopped once the test is under way; it must exit
// normally with code 1, say STOPPED, and leave the port's terminal flags as they were.
TEST(PortCommands, TheProgramEndedBySigtermStopsTheTestAndRestoresThePort) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  termios before{};
  // The flags are read before the program opens the port, to compare with what is left afterwards.
  ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
  QProcess program;
  program.start(QStringLiteral(SETTINGS_PROGRAM), {QStringLiteral("--test-port"), pty.Path(),
                                                   QStringLiteral("--seconds"), QStringLiteral("600")});
  ASSERT_TRUE(program.waitForStarted(30000));
  // Running once the pattern comes back through the plug.
  for (int i = 0; i < 300 && plug.Passed() == 0; ++i) QThread::msleep(100);
  ASSERT_GT(plug.Passed(), 0u);
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(30000));
  // A normal exit means the program handled SIGTERM and returned its own code instead of being
  // ended by the signal.
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), kPortExitFailed);
  EXPECT_TRUE(program.readAllStandardError().startsWith("STOPPED "));
  termios after{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

// The real program, as a script runs it: another program holding the port is named before
// the test; a line hung up in the middle ends the test at once with the reason and exit 1.
TEST(PortCommands, TheProgramNamesAProgramHoldingThePortAndEndsAtAHangUp) {
  // A cat process holding the pty is named with its pid before any test runs; then, as root,
  // hanging up the line ends a running test at once.
  TPty pty;
  {
    QProcess cat;
    cat.setStandardInputFile(pty.Path());
    cat.start(QStringLiteral("cat"), {});
    ASSERT_TRUE(cat.waitForStarted(30000));
    struct stat port {};
    ASSERT_EQ(::stat(pty.Path().toLocal8Bit().constData(), &port), 0);
    // /proc/<pid>/fd/0 leads to cat's standard input, and stat follows it, so a device number
    // equal to the pty's shows cat has opened the port.
    const QByteArray input = QStringLiteral("/proc/%1/fd/0").arg(cat.processId()).toLocal8Bit();
    struct stat held {};
    // Up to 30 seconds in 100 ms steps until cat holds the port, so the program's open meets a
    // busy port.
    for (int i = 0; i < 300 && !(::stat(input.constData(), &held) == 0 && held.st_rdev == port.st_rdev); ++i)
      QThread::msleep(100);
    QProcess program;
    program.start(QStringLiteral(SETTINGS_PROGRAM), {QStringLiteral("--test-port"), pty.Path()});
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitCode(), kPortExitFailed);
    EXPECT_EQ(
        QString::fromLocal8Bit(program.readAllStandardError()),
        QStringLiteral("FAIL %1: busy, held open by cat (pid %2)\n").arg(pty.Path()).arg(cat.processId()));
    // cat is ended before the hang-up part so it no longer holds the port.
    cat.kill();
    cat.waitForFinished(30000);
  }
  // The busy check above still counts when the rest is skipped for a user who is not root.
  if (::geteuid() != 0) GTEST_SKIP() << "hanging up a line needs root";
  TPlug plug(pty, pkEcho);
  QProcess program;
  program.start(QStringLiteral(SETTINGS_PROGRAM), {QStringLiteral("--test-port"), pty.Path(),
                                                   QStringLiteral("--seconds"), QStringLiteral("600")});
  ASSERT_TRUE(program.waitForStarted(30000));
  for (int i = 0; i < 300 && plug.Passed() == 0; ++i) QThread::msleep(100);
  ASSERT_GT(plug.Passed(), 0u);
  // TIOCVHANGUP hangs up the terminal behind the pty while the program is running its 600-second
  // test; the program must notice this and stop with the hang-up reason.
  ASSERT_EQ(::ioctl(pty.Slave(), TIOCVHANGUP), 0);
  ASSERT_TRUE(program.waitForFinished(60000));
  EXPECT_EQ(program.exitCode(), kPortExitFailed);
  const QString said = QString::fromLocal8Bit(program.readAllStandardError());
  EXPECT_TRUE(said.startsWith(QLatin1String("FAIL "))) << said.toStdString();
  EXPECT_TRUE(said.endsWith(pty.Path() + QStringLiteral(": the line was hung up: adapter unplugged?\n")))
      << said.toStdString();
}

}  // namespace
