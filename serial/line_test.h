// TLineTest: the line test of a serial port, with its settings and its progress.

#pragma once

#include <termios.h>

#include <QList>
#include <QString>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

#include "serial/frame_stream.h"

struct TLineTestSettings {
  QString Device;  // the port that sends
  QString Peer;    // the port that receives; empty: `Device` receives its own bytes (a loopback plug)
  int Baud = 115200;
  double Seconds = 10;
  // The kernel's console port may be tested: the user confirmed it (--force).
  bool AllowConsole = false;
};

struct TLineTestProgress {
  std::uint64_t BytesSent = 0;
  std::uint64_t BytesReceived = 0;
  std::uint64_t FramesSent = 0;
  TFrameCounts Frames;
  double Elapsed = 0;     // seconds since sending began
  double CpuSeconds = 0;  // processor time the test's threads took, known once finished
  bool Finished = false;
  bool Stopped = false;  // ended by Stop or a signal before its time
  // Why the line ended the test before its time ("the line was hung up: adapter
  // unplugged?"); empty when it ran to its end or was stopped.
  QString Failure;
};

// The line test: sends the counting pattern through a port for a while and checks what
// comes back (through a loopback plug) or what arrives at a peer port. The ports are
// opened for this program alone, switched to raw 8N1 at the chosen rate without flow
// control, and closed with their earlier settings restored, however the test ends.
class TLineTest {
 public:
  explicit TLineTest(TLineTestSettings settings);
  ~TLineTest();  // stops a running test and waits for it
  TLineTest(const TLineTest&) = delete;
  TLineTest& operator=(const TLineTest&) = delete;

  const TLineTestSettings& Settings() const { return FSettings; }

  // Opens the ports; false with the reason when one cannot be opened or set up.
  bool Open(QString* error);
  // Runs the open test to its end on this thread.
  void Run();
  // Runs the open test on a thread of its own.
  void Start();
  // Waits until a test started by Start has ended and closed its ports.
  void Wait();
  // Ends the test soon, from any thread.
  void Stop() { FStop.store(true); }

  TLineTestProgress Progress() const;
  bool Passed() const;
  // The line's own rate in bytes per second (start, 8 data and stop bit per byte).
  double LineRate() const { return FSettings.Baud / 10.0; }
  // One line: "PASS /dev/ttyS4 loopback 115200 baud: 10.0 s, ...", and for a run that failed
  // what to check.
  QString Summary() const;
  // What to check after a run that failed, or empty: a line that went away, nothing received
  // (no loopback plug, no cable, the peer not wired), or damaged frames (wiring, rate).
  QString Hint() const;

  // Whether `baud` is a rate the serial driver takes.
  static bool KnownBaud(int baud);
  // The rates a test window offers, lowest first.
  static QList<int> OfferedBauds();

 private:
  void Close();

  TLineTestSettings FSettings;
  int FSendFd = -1;
  int FReceiveFd = -1;
  bool FSendSaved = false;
  bool FReceiveSaved = false;
  std::atomic<bool> FStop{false};
  mutable std::mutex FMutex;
  TLineTestProgress FProgress;
  std::thread FThread;
  termios FSendWas{};
  termios FReceiveWas{};
};
