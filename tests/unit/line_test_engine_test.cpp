// The line test through pseudo-terminals: a loopback plug, a bad cable that drops or changes
// bytes, no plug, a cable between two ports; Stop; the port's settings restored afterwards; a
// port that is busy, missing or no terminal.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <thread>

#include "serial/line_test.h"
#include "support/pty_plug.h"

namespace {

// Builds settings for a half-second run on device; with an empty peer the bytes are expected back
// on the same port (the summary then says "loopback"), otherwise on the peer (the summary says "
// to " and the peer's path).
TLineTestSettings Quick(const QString& device, const QString& peer = {}) {
  TLineTestSettings settings;
  settings.Device = device;
  settings.Peer = peer;
  // Ptys ignore the rate; a fast one keeps many bytes on their way.
  settings.Baud = 4000000;
  // Half a second keeps each run short, yet the loopback case still expects more than 100 frames
  // in that time.
  settings.Seconds = 0.5;
  return settings;
}

// Opens, runs to the end on the calling thread and returns the final counts; a failed Open is
// reported through EXPECT_TRUE, so the caller still gets a progress to check and the summary if it
// asked for one.
TLineTestProgress RunTest(const TLineTestSettings& settings, QString* summary = nullptr) {
  TLineTest test(settings);
  QString error;
  EXPECT_TRUE(test.Open(&error)) << error.toStdString();
  test.Run();
  if (summary != nullptr) *summary = test.Summary();
  return test.Progress();
}

// Compares the four flag words and the output speed only; the control characters in c_cc are not
// compared.
bool SameTerminal(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && cfgetospeed(&a) == cfgetospeed(&b);
}

// The echo plug returns every byte, so a pass needs as many bytes back as were sent and every
// frame sent counted good.
TEST(LineTest, ALoopbackPlugPasses) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  TLineTest test(Quick(pty.Path()));
  QString error;
  ASSERT_TRUE(test.Open(&error)) << error.toStdString();
  test.Run();
  const TLineTestProgress p = test.Progress();
  EXPECT_TRUE(test.Passed()) << test.Summary().toStdString();
  EXPECT_GT(p.FramesSent, 100u);
  EXPECT_EQ(p.BytesReceived, p.BytesSent);
  EXPECT_EQ(p.Frames.Good, p.FramesSent);
  EXPECT_TRUE(test.Summary().startsWith(QStringLiteral("PASS ") + pty.Path() + QStringLiteral(" loopback")));
}

struct CableCase {
  const char* name;
  TPlugKind kind;
  // Damage spacing handed straight to TPlug, also given as 0 where an echo plug should do no
  // damage.
  std::uint64_t every;
};

class BadCable : public ::testing::TestWithParam<CableCase> {};

// Whether the plug drops a byte or changes one, the frame it hits is counted Wrong, not Lost, and
// Good plus Wrong accounts for every frame sent.
TEST_P(BadCable, EachDamagedByteCostsOneWrongFrameAndNoFrameIsLost) {
  TPty pty;
  TPlug plug(pty, GetParam().kind, GetParam().every);
  QString summary;
  const TLineTestProgress p = RunTest(Quick(pty.Path()), &summary);
  ASSERT_GT(plug.Damaged(), 0u);
  // The plug's damage is spread wider than a frame, so every hit is a frame of its own.
  EXPECT_EQ(p.Frames.Wrong, plug.Damaged()) << summary.toStdString();
  EXPECT_EQ(p.Frames.Lost, 0u) << summary.toStdString();
  EXPECT_EQ(p.Frames.OutOfOrder, 0u);
  EXPECT_EQ(p.Frames.Good + p.Frames.Wrong, p.FramesSent);
  EXPECT_TRUE(summary.startsWith(QLatin1String("FAIL "))) << summary.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cables, BadCable,
                         ::testing::Values(CableCase{"drops", pkDrop, 997}, CableCase{"flips", pkFlip, 1009}),
                         [](const auto& info) { return std::string(info.param.name); });

// A silent plug returns nothing, so every frame sent is counted Lost and no byte is received.
TEST(LineTest, WithoutAPlugEveryFrameIsLost) {
  TPty pty;
  TPlug plug(pty, pkSilent);
  QString summary;
  const TLineTestProgress p = RunTest(Quick(pty.Path()), &summary);
  EXPECT_GT(p.FramesSent, 0u);
  EXPECT_EQ(p.BytesReceived, 0u);
  EXPECT_EQ(p.Frames.Lost, p.FramesSent);
  EXPECT_TRUE(summary.startsWith(QLatin1String("FAIL "))) << summary.toStdString();
}

TEST(LineTest, PortToPortThePeerReceivesThePattern) {
  TPty sender;
  TPty receiver;
  // The cable plug passes the sender's bytes to the receiver rather than back; a pass here shows
  // the receiving side alone is checked.
  TPlug cable(sender, pkEcho, 0, &receiver);
  // Nothing may come back on the sending port.
  TPlug back(receiver, pkSilent);
  TLineTest test(Quick(sender.Path(), receiver.Path()));
  QString error;
  ASSERT_TRUE(test.Open(&error)) << error.toStdString();
  test.Run();
  EXPECT_TRUE(test.Passed()) << test.Summary().toStdString();
  EXPECT_TRUE(test.Summary().contains(QStringLiteral(" to ") + receiver.Path()));
}

// Only the sender has a plug and it is silent, so the peer receives nothing and every frame is
// lost.
TEST(LineTest, PortToPortWithTheCableUnpluggedFails) {
  TPty sender;
  TPty receiver;
  TPlug loose(sender, pkSilent);
  const TLineTestProgress p = RunTest(Quick(sender.Path(), receiver.Path()));
  EXPECT_EQ(p.BytesReceived, 0u);
  EXPECT_EQ(p.Frames.Lost, p.FramesSent);
}

TEST(LineTest, StopEndsALongTestAtOnceAndItDoesNotPass) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  TLineTestSettings settings = Quick(pty.Path());
  // An hour-long run can only end early through Stop.
  settings.Seconds = 3600;
  TLineTest test(settings);
  QString error;
  ASSERT_TRUE(test.Open(&error));
  test.Start();
  // Waits up to 20 seconds for the first bytes back, so Stop hits a test that is really running in
  // the background after Start.
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (test.Progress().BytesReceived == 0 && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GT(test.Progress().BytesReceived, 0u);
  test.Stop();
  // Wait returns once the background run has ended; after it Finished and Stopped are both set and
  // the summary starts with "STOPPED ".
  test.Wait();
  const TLineTestProgress p = test.Progress();
  EXPECT_TRUE(p.Finished);
  EXPECT_TRUE(p.Stopped);
  EXPECT_FALSE(test.Passed());
  EXPECT_TRUE(test.Summary().startsWith(QLatin1String("STOPPED ")));
}

TEST(LineTest, ThePortIsReleasedWithItsSettingsRestored) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
  {
    TLineTest test(Quick(pty.Path()));
    ASSERT_TRUE(test.Open(nullptr));
    termios during{};
    ASSERT_EQ(tcgetattr(pty.Slave(), &during), 0);
    EXPECT_FALSE(SameTerminal(before, during)) << "the test runs the port raw";
    // While the test holds the port, no one else gets it.
    EXPECT_NE(flock(pty.Slave(), LOCK_EX | LOCK_NB), 0);
    test.Run();
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
  EXPECT_TRUE(SameTerminal(before, after));
  EXPECT_EQ(flock(pty.Slave(), LOCK_EX | LOCK_NB), 0);
}

// A line that goes away in the middle of a test (TIOCVHANGUP is what the kernel does to a USB
// adapter's port when it is pulled) ends it with the reason, long before its time, for the
// port that sends and receives and for a peer that receives.
TEST(LineTest, AHungUpLineEndsTheTestWithTheReason) {
  // Without root the hangup ioctl is not tried; the loop runs once hanging up the tested port and
  // once hanging up the peer.
  if (::geteuid() != 0) GTEST_SKIP() << "hanging up a line needs root";
  for (const bool peer : {false, true}) {
    TPty pty;
    TPty other;
    TPlug plug(pty, pkEcho, 0, peer ? &other : nullptr);
    TLineTestSettings settings = Quick(pty.Path(), peer ? other.Path() : QString());
    settings.Seconds = 120;
    TLineTest test(settings);
    ASSERT_TRUE(test.Open(nullptr));
    test.Start();
    for (int i = 0; i < 300 && test.Progress().BytesReceived == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_GT(test.Progress().BytesReceived, 0u);
    // With a peer, the peer is the line hung up, and the failure text must name its path, not the
    // sender's.
    const TPty& hungUp = peer ? other : pty;
    ASSERT_EQ(::ioctl(hungUp.Slave(), TIOCVHANGUP), 0);
    // Polls up to 60 seconds for Finished before Wait; with Seconds at 120, an Elapsed under 60
    // shows the hangup ended the run.
    for (int i = 0; i < 600 && !test.Progress().Finished; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    test.Wait();
    const TLineTestProgress p = test.Progress();
    EXPECT_TRUE(p.Finished);
    EXPECT_FALSE(test.Passed());
    EXPECT_FALSE(p.Stopped);
    EXPECT_EQ(p.Failure, hungUp.Path() + QStringLiteral(": the line was hung up: adapter unplugged?"));
    EXPECT_TRUE(test.Summary().startsWith(QLatin1String("FAIL ")));
    EXPECT_TRUE(test.Summary().endsWith(p.Failure)) << test.Summary().toStdString();
    // Ended by the line, not by its time.
    EXPECT_LT(p.Elapsed, settings.Seconds / 2);
  }
}

// The hint for an empty run depends on the layout: a single port asks about the loopback plug, two
// ports ask whether they are wired together.
TEST(LineTest, ARunThatReceivedNothingSaysWhatToCheck) {
  TPty pty;
  TPlug silent(pty, pkSilent);
  QString summary;
  RunTest(Quick(pty.Path()), &summary);
  EXPECT_TRUE(summary.endsWith(
      QStringLiteral("Nothing came back: is a loopback plug fitted to %1 (TX to RX)?").arg(pty.Path())))
      << summary.toStdString();
  TPty a;
  TPty b;
  TPlug unplugged(a, pkSilent);
  RunTest(Quick(a.Path(), b.Path()), &summary);
  EXPECT_TRUE(summary.contains(
      QStringLiteral("Nothing arrived at %1: are the two ports wired together").arg(b.Path())))
      << summary.toStdString();
}

// Open alone changes the port's settings; destroying the test without Run must still put them
// back.
TEST(LineTest, AnOpenedTestThatNeverRunsRestoresThePortToo) {
  TPty pty;
  termios before{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
  {
    TLineTest test(Quick(pty.Path()));
    ASSERT_TRUE(test.Open(nullptr));
  }
  termios after{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
  EXPECT_TRUE(SameTerminal(before, after));
}

TEST(LineTest, PortsThatCannotBeTestedAreNamedWithTheirReason) {
  TPty busy;
  // The lock taken here by the test itself makes the port busy for the TLineTest that follows.
  ASSERT_EQ(flock(busy.Slave(), LOCK_EX | LOCK_NB), 0);
  TPty free;
  const struct {
    TLineTestSettings settings;
    QString says;
  } cases[] = {
      {Quick(busy.Path()), QStringLiteral("busy")},
      {Quick(QStringLiteral("/dev/no-such-port")), QStringLiteral("no such port")},
      {Quick(QStringLiteral("/dev/null")), QStringLiteral("not a serial port")},
      {Quick(free.Path(), QStringLiteral("/dev/no-such-peer")),
       QStringLiteral("/dev/no-such-peer: no such port")},
      {[&] {
         TLineTestSettings s = Quick(free.Path());
         s.Baud = 12345;
         return s;
       }(),
       QStringLiteral("12345 baud")},
  };
  // Read before the loop: the peer case opens free before its peer fails, so free must come back
  // unchanged and unlocked afterwards.
  termios before{};
  ASSERT_EQ(tcgetattr(free.Slave(), &before), 0);
  for (const auto& c : cases) {
    TLineTest test(c.settings);
    QString error;
    EXPECT_FALSE(test.Open(&error));
    EXPECT_TRUE(error.contains(c.says)) << error.toStdString();
  }
  // The port that did open before its peer failed was put back as it was.
  termios after{};
  ASSERT_EQ(tcgetattr(free.Slave(), &after), 0);
  EXPECT_TRUE(SameTerminal(before, after));
  EXPECT_EQ(flock(free.Slave(), LOCK_EX | LOCK_NB), 0);
}

}  // namespace
