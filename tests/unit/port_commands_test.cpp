// The port commands: a table of wrong command lines (exit 2), --apply-ports on ptys (no
// RS-485 control, exit 1, the other ports still set), --test-port through pty plugs, and the
// real program ended by SIGTERM in the middle of a test.

#include <gtest/gtest.h>
#include <signal.h>
#include <termios.h>

#include <QProcess>
#include <QThread>

#include "app/ports/port_commands.h"
#include "support/pty_plug.h"

using namespace BoardSetup;

namespace {

using Values = QMap<QString, QStringList>;

struct Outcome {
  int code = -1;
  QString out;
  QString err;
};

Outcome RunCommand(const Values& values, const TChannelPlan& plan = {}, const TChannelPorts& ports = {},
                   const QString& root = QStringLiteral("/nonexistent-root")) {
  Outcome outcome;
  QTextStream out(&outcome.out);
  QTextStream err(&outcome.err);
  outcome.code = RunPortCommand(values, plan, ports, root, out, err);
  out.flush();
  err.flush();
  return outcome;
}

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
  };
  for (const auto& c : cases) {
    const Outcome outcome = RunCommand(c.values);
    EXPECT_EQ(outcome.code, kPortExitUsage) << c.says;
    EXPECT_TRUE(outcome.err.contains(QLatin1String(c.says))) << outcome.err.toStdString();
    EXPECT_EQ(outcome.err.count(u'\n'), 1) << "one line: " << outcome.err.toStdString();
    EXPECT_LT(outcome.err.size(), 400) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.out.isEmpty()) << outcome.out.toStdString();
  }
}

TEST(PortCommands, OnlyPortOptionsAskForAPortCommand) {
  EXPECT_TRUE(AsksForPortCommand({{"list-ports", {}}}));
  EXPECT_TRUE(AsksForPortCommand({{"peer", {"x"}}}));
  EXPECT_FALSE(AsksForPortCommand({{"export-card", {"card.pdf"}}, {"channel", {"A=rs232"}}}));
  EXPECT_FALSE(AsksForPortCommand({}));
}

TEST(PortCommands, ListingAMachineWithoutPortsSaysSoAndSucceeds) {
  const Outcome outcome = RunCommand({{"list-ports", {}}});
  EXPECT_EQ(outcome.code, kPortExitDone);
  EXPECT_EQ(outcome.out, QStringLiteral("No serial ports found.\n"));
}

TEST(PortCommands, ApplyingWithoutAnyPortSetsNothingAndSucceeds) {
  const Outcome outcome = RunCommand({{"apply-ports", {}}});
  EXPECT_EQ(outcome.code, kPortExitDone);
  EXPECT_TRUE(outcome.out.contains(QLatin1String("nothing to set")));
}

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
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_TRUE(outcome.err.contains(QStringLiteral("A  NOT SET ") + a.Path() +
                                   QStringLiteral(": the driver has no RS-485 control")))
      << outcome.err.toStdString();
  EXPECT_TRUE(outcome.err.contains(QStringLiteral("C  NOT SET ") + c.Path())) << outcome.err.toStdString();
  // D was taken off for this run, and the replaced port of A was never touched.
  EXPECT_FALSE(outcome.err.contains(QLatin1String("no-such-port")));
  EXPECT_FALSE((outcome.out + outcome.err).contains(QLatin1String("replaced")));
  EXPECT_TRUE(outcome.out.contains(QLatin1String("Set 0 of 2 ports.")));
  EXPECT_TRUE(outcome.out.contains(QLatin1String("until the computer restarts")));
}

TEST(PortCommands, OnePortForTwoChannelsIsRefusedForTheSecond) {
  TPty pty;
  TChannelPorts saved;
  saved.SetPort(1, pty.Path());
  saved.SetPort(2, pty.Path());
  const Outcome outcome = RunCommand({{"apply-ports", {}}}, {}, saved);
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_TRUE(outcome.err.contains(QLatin1String("also the port of Channel B"))) << outcome.err.toStdString();
}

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
    const Outcome outcome =
        RunCommand({{"test-port", {pty.Path()}}, {"seconds", {"0.3"}}, {"baud", {"921600"}}});
    EXPECT_EQ(outcome.code, c.code);
    const QString line = c.code == kPortExitDone ? outcome.out : outcome.err;
    EXPECT_TRUE(line.startsWith(QLatin1String(c.starts))) << line.toStdString();
    EXPECT_EQ(line.count(QLatin1Char('\n')), 1) << "one summary line";
    EXPECT_TRUE(line.contains(QLatin1String("921600 baud")));
  }
}

TEST(PortCommands, TestPortThatCannotOpenFailsWithExitCode1) {
  const Outcome outcome = RunCommand({{"test-port", {"/dev/no-such-port"}}});
  EXPECT_EQ(outcome.code, kPortExitFailed);
  EXPECT_EQ(outcome.err, QStringLiteral("FAIL /dev/no-such-port: no such port\n"));
}

TEST(PortCommands, TheProgramEndedBySigtermStopsTheTestAndRestoresThePort) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  termios before{};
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
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), kPortExitFailed);
  EXPECT_TRUE(program.readAllStandardError().startsWith("STOPPED "));
  termios after{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
}

}  // namespace
