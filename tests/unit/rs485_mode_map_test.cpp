// What each channel mode asks of the serial driver, the reasons a port gives for not taking
// it, and setting the RS-485 state of a port whose driver has no RS-485 control (a pty).

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "app/ports/rs485_mode_map.h"
#include "support/pty_plug.h"

using namespace BoardSetup;

namespace {

// One row of the mode table: a channel mode, the wiring WiringOf must give for it, and the four
// flags FlagsOf must give for that wiring, in the field order noted beside flags.
struct ModeCase {
  TChannelMode::TEntry mode;
  TRs485Wiring wiring;
  TRs485Flags flags;  // Enabled, RtsOnSend, RtsAfterSend, RxDuringTx
};

// RS-232, RS-422 and disabled all come out as rwOff with every flag false; both four-wire modes
// enable RS-485 with receive during send; both two-wire modes enable it with RTS on send and no
// receive during send, so a terminated mode maps exactly as its plain twin.
const ModeCase kModes[] = {
    {TChannelMode::cmRS232, rwOff, {false, false, false, false}},
    {TChannelMode::cmRS422, rwOff, {false, false, false, false}},
    {TChannelMode::cmDisabled, rwOff, {false, false, false, false}},
    {TChannelMode::cmFourWire, rwFourWire, {true, false, false, true}},
    {TChannelMode::cmFourWireTerm, rwFourWire, {true, false, false, true}},
    {TChannelMode::cmTwoWire, rwTwoWire, {true, true, false, false}},
    {TChannelMode::cmTwoWireTerm, rwTwoWire, {true, true, false, false}},
};

TEST(Rs485ModeMap, EveryModeAsksTheDriverForItsState) {
  // Tying the table's length to kModeCount makes a mode added without a row here fail this
  // assertion rather than go untested.
  ASSERT_EQ(std::size(kModes), static_cast<std::size_t>(kModeCount));
  for (const ModeCase& c : kModes) {
    const TChannelMode mode(c.mode);
    EXPECT_EQ(WiringOf(mode), c.wiring) << mode.Key().toStdString();
    // Flags are taken from the wiring, not from the mode, so two modes with the same wiring can
    // never ask the driver for different flags.
    EXPECT_EQ(FlagsOf(WiringOf(mode)), c.flags) << mode.Key().toStdString();
  }
}

TEST(Rs485ModeMap, FlagsReadAsTheUserIsTold) {
  EXPECT_EQ(DescribeFlags(FlagsOf(rwOff)), QStringLiteral("RS-485 off"));
  EXPECT_EQ(DescribeFlags(FlagsOf(rwFourWire)), QStringLiteral("RS-485 on, receive during send"));
  EXPECT_EQ(DescribeFlags(FlagsOf(rwTwoWire)),
            QStringLiteral("RS-485 on, RTS on send, no receive during send"));
}

TEST(Rs485ModeMap, ErrorsGiveTheReasonsTheUserCanActOn) {
  // EACCES and EPERM both map to ppNoAccess; EIO has no reason of its own and falls to ppOther,
  // whose text is expected to carry the detail string passed to ProblemText.
  const struct {
    int error;
    TPortProblem problem;
    const char* says;
  } cases[] = {
      {ENOTTY, ppNoRs485Control, "no RS-485 control"},
      {EINVAL, ppRefused, "the driver refused RS-485 with these flags"},
      {EBUSY, ppBusy, "busy"},
      {EACCES, ppNoAccess, "\"dialout\" group"},
      {EPERM, ppNoAccess, "\"dialout\" group"},
      {ENOENT, ppMissing, "no such port"},
      {EIO, ppOther, "detail"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProblemOfErrno(c.error), c.problem) << c.error;
    const QString text =
        ProblemText(ProblemOfErrno(c.error), QStringLiteral("/dev/ttyS4"), QStringLiteral("detail"));
    EXPECT_TRUE(text.startsWith(QLatin1String("/dev/ttyS4: "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String(c.says))) << text.toStdString();
  }
}

// Both wirings that enable RS-485 are refused on a pty with ppNoRs485Control; the exclusive,
// non-blocking flock after the loop succeeds only if ApplyRs485 released its lock on the port.
TEST(Rs485Apply, APtyHasNoRs485ControlAndKeepsItsState) {
  TPty pty;
  for (const TRs485Wiring wiring : {rwTwoWire, rwFourWire}) {
    const TRs485Result result = ApplyRs485(pty.Path(), wiring);
    EXPECT_EQ(result.Problem, ppNoRs485Control);
    EXPECT_EQ(result.Reason, pty.Path() + QStringLiteral(": the driver has no RS-485 control"));
  }
  // And it let go of the port.
  EXPECT_EQ(flock(pty.Slave(), LOCK_EX | LOCK_NB), 0);
}

// Asking a port without RS-485 control for rwOff is not a problem: the result is Ok, NoControl is
// set and the state taken reports RS-485 disabled.
TEST(Rs485Apply, RS485OffOnAPortWithoutRs485ControlIsAlreadyRight) {
  TPty pty;
  const TRs485Result result = ApplyRs485(pty.Path(), rwOff);
  EXPECT_TRUE(result.Ok()) << result.Reason.toStdString();
  EXPECT_TRUE(result.NoControl);
  EXPECT_FALSE(result.Taken.Enabled);
}

TEST(Rs485Apply, ABusyMissingOrOtherFileIsNamedWithItsReason) {
  TPty busy;
  // Holding an exclusive flock on the slave first is what makes ApplyRs485 report ppBusy;
  // /dev/null opens but is not a terminal, which gives ppNotSerial.
  ASSERT_EQ(flock(busy.Slave(), LOCK_EX | LOCK_NB), 0);
  EXPECT_EQ(ApplyRs485(busy.Path(), rwFourWire).Problem, ppBusy);
  EXPECT_EQ(ApplyRs485(QStringLiteral("/dev/no-such-port"), rwFourWire).Problem, ppMissing);
  const TRs485Result notATerminal = ApplyRs485(QStringLiteral("/dev/null"), rwFourWire);
  EXPECT_EQ(notATerminal.Problem, ppNotSerial);
  EXPECT_EQ(notATerminal.Reason, QStringLiteral("/dev/null: not a serial port"));
}

TEST(Rs485Apply, APortTheUserMayNotOpenAsksForDialout) {
  // Root bypasses file mode checks, so the chmod below would not block it and the test could not
  // see ppNoAccess.
  if (geteuid() == 0) GTEST_SKIP() << "root may open every port";
  TPty pty;
  ASSERT_EQ(chmod(pty.Path().toLocal8Bit().constData(), 0), 0);
  const TRs485Result result = ApplyRs485(pty.Path(), rwFourWire);
  EXPECT_EQ(result.Problem, ppNoAccess);
  EXPECT_TRUE(result.Reason.contains(QLatin1String("dialout")));
}

}  // namespace
