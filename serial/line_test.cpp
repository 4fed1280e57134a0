// TLineTest: opening and setting up the ports, the sending and receiving threads, and the ports
// put back as they were.

#include "serial/line_test.h"

#include <poll.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <vector>

#include "serial/port_open.h"
#include "serial/rs485_control.h"
#include "serial/stop_signals.h"

namespace {

using Clock = std::chrono::steady_clock;

// The rates the serial driver takes, and whether a test window offers the rate in its list (the
// usual rates of serial equipment, from 9600 up to the card's 921600).
struct TBaud {
  int Rate;
  speed_t Code;
  bool Offered = false;
};

constexpr TBaud kBauds[] = {
    {50, B50},
    {75, B75},
    {110, B110},
    {134, B134},
    {150, B150},
    {200, B200},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600, true},
    {19200, B19200, true},
    {38400, B38400, true},
    {57600, B57600, true},
    {115200, B115200, true},
    {230400, B230400, true},
    {460800, B460800, true},
    {500000, B500000},
    {576000, B576000},
    {921600, B921600, true},
    {1000000, B1000000},
    {1152000, B1152000},
    {1500000, B1500000},
    {2000000, B2000000},
    {2500000, B2500000},
    {3000000, B3000000},
    {3500000, B3500000},
    {4000000, B4000000},
};

// Writes go in pieces of whole frames; reads take what is there.
constexpr std::size_t kWriteFrames = 4096;
constexpr std::size_t kReadBytes = 1 << 16;
// A loop turn waits at most this long, so Stop and signals are seen at once.
constexpr int kPollMs = 50;

double ThreadCpuSeconds() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

speed_t SpeedCode(int baud) {
  for (const TBaud& known : kBauds) {
    if (known.Rate == baud) return known.Code;
  }
  return B0;
}

// Bytes on their way at most: a second of the line, so that what is left at the end comes in
// within a second.
std::size_t InFlightLimit(int baud) {
  const std::size_t second = static_cast<std::size_t>(baud / 10);
  return std::clamp<std::size_t>(second / kFrameSize * kFrameSize, 64 * kFrameSize, 65536 * kFrameSize);
}

int RateOf(speed_t code) {
  for (const TBaud& known : kBauds) {
    if (known.Code == code) return known.Rate;
  }
  return 0;
}

QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool SetRaw(int fd, int baud, termios* was, QString* error, const QString& device) {
  if (::tcgetattr(fd, was) != 0) {
    *error = QStringLiteral("%1: not a serial port (%2)").arg(device, SystemMessage(errno));
    return false;
  }
  termios raw = *was;
  ::cfmakeraw(&raw);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS);
  raw.c_cflag |= CLOCAL | CREAD | CS8;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  ::cfsetispeed(&raw, SpeedCode(baud));
  ::cfsetospeed(&raw, SpeedCode(baud));
  if (::tcsetattr(fd, TCSANOW, &raw) != 0) {
    *error = QStringLiteral("%1: cannot set %2 baud (%3)").arg(device).arg(baud).arg(SystemMessage(errno));
    return false;
  }
  // tcsetattr succeeds when any part of the change took effect, and a driver may round a rate
  // it cannot make to one it can: what counts is what the port runs at now.
  termios taken{};
  if (::tcgetattr(fd, &taken) != 0) {
    *error = QStringLiteral("%1: cannot read its settings back (%2)").arg(device, SystemMessage(errno));
    return false;
  }
  if (::cfgetospeed(&taken) != SpeedCode(baud) || ::cfgetispeed(&taken) != SpeedCode(baud)) {
    const int rate = RateOf(::cfgetospeed(&taken));
    *error = QStringLiteral(
                 "%1: the driver does not run it at %2 baud (it took %3); choose a rate the port can do")
                 .arg(device)
                 .arg(baud)
                 .arg(rate != 0 ? QStringLiteral("%1 baud").arg(rate) : QStringLiteral("another rate"));
    return false;
  }
  if ((taken.c_cflag & CSIZE) != CS8 || (taken.c_cflag & (PARENB | CSTOPB)) != 0) {
    *error = QStringLiteral("%1: the driver did not take 8 data bits, no parity, 1 stop bit").arg(device);
    return false;
  }
  // Bytes from before the test are not the test's.
  ::tcflush(fd, TCIOFLUSH);
  return true;
}

}  // namespace

TLineTest::TLineTest(TLineTestSettings settings) : FSettings(std::move(settings)) {}

TLineTest::~TLineTest() {
  Stop();
  if (FThread.joinable()) FThread.join();
  Close();
}

bool TLineTest::KnownBaud(int baud) { return SpeedCode(baud) != B0; }

QList<int> TLineTest::OfferedBauds() {
  QList<int> offered;
  for (const TBaud& known : kBauds) {
    if (known.Offered) offered << known.Rate;
  }
  return offered;
}

bool TLineTest::Open(QString* error) {
  QString problem;
  const auto fail = [&] {
    Close();
    if (error != nullptr) *error = problem;
    return false;
  };
  if (!KnownBaud(FSettings.Baud)) {
    problem = QStringLiteral("%1 baud is not a rate the serial driver takes").arg(FSettings.Baud);
    return fail();
  }
  const TConsolePort console = FSettings.AllowConsole ? TConsolePort::Allow : TConsolePort::Refuse;
  const TPortOpen send = OpenSerialPort(FSettings.Device, console);
  if (!send.Ok()) {
    problem = send.Reason;
    return fail();
  }
  FSendFd = send.Fd;
  if (!SetRaw(FSendFd, FSettings.Baud, &FSendWas, &problem, FSettings.Device)) return fail();
  FSendSaved = true;
  if (FSettings.Peer.isEmpty()) {
    FReceiveFd = FSendFd;
    return true;
  }
  const TPortOpen receive = OpenSerialPort(FSettings.Peer, console);
  if (!receive.Ok()) {
    problem = receive.Reason;
    return fail();
  }
  FReceiveFd = receive.Fd;
  if (!SetRaw(FReceiveFd, FSettings.Baud, &FReceiveWas, &problem, FSettings.Peer)) return fail();
  FReceiveSaved = true;
  return true;
}

void TLineTest::Close() {
  // Unsent bytes are dropped, so closing never waits for a line nobody reads.
  if (FReceiveFd >= 0 && FReceiveFd != FSendFd) {
    ::tcflush(FReceiveFd, TCIOFLUSH);
    if (FReceiveSaved) ::tcsetattr(FReceiveFd, TCSANOW, &FReceiveWas);
    CloseSerialPort(FReceiveFd);
  }
  if (FSendFd >= 0) {
    ::tcflush(FSendFd, TCIOFLUSH);
    if (FSendSaved) ::tcsetattr(FSendFd, TCSANOW, &FSendWas);
    CloseSerialPort(FSendFd);
  }
  FSendFd = FReceiveFd = -1;
  FSendSaved = FReceiveSaved = false;
}

void TLineTest::Start() {
  if (FThread.joinable()) return;
  FThread = std::thread([this] { Run(); });
}

void TLineTest::Wait() {
  if (FThread.joinable()) FThread.join();
}

void TLineTest::Run() {
  // One thread sends while this one receives and checks, as a writing and a reading program
  // would: neither waits for the other's system calls.
  TFrameChecker checker;
  std::vector<std::uint8_t> readBuffer(kReadBytes);
  std::atomic<std::uint64_t> bytesSent{0};
  std::atomic<std::uint64_t> bytesReceived{0};
  std::atomic<bool> sendDone{false};
  std::atomic<bool> failed{FSendFd < 0};
  std::atomic<bool> stopped{false};
  std::atomic<double> sendCpu{0};
  std::mutex windowMutex;
  std::condition_variable windowOpened;
  std::mutex failureMutex;
  QString failure;
  // The first reason a line gave for ending the test is the one the user reads.
  const auto failWith = [&](const QString& why) {
    {
      std::lock_guard lock(failureMutex);
      if (failure.isEmpty()) failure = why;
    }
    failed.store(true);
    windowOpened.notify_one();
  };
  const auto hungUp = [](const QString& device) {
    return QStringLiteral("%1: the line was hung up: adapter unplugged?").arg(device);
  };
  // A read or write error: EIO is what a line that went away gives.
  const auto lineError = [&](const QString& device, const char* call, int error) {
    failWith(
        error == EIO
            ? hungUp(device)
            : QStringLiteral("%1: %2 failed (%3)").arg(device, QLatin1String(call), SystemMessage(error)));
  };
  const QString& receiveDevice = FSettings.Peer.isEmpty() ? FSettings.Device : FSettings.Peer;
  const double cpuBefore = ThreadCpuSeconds();
  const std::size_t inFlightLimit = InFlightLimit(FSettings.Baud);
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(FSettings.Seconds));

  const auto publish = [&](bool finished) {
    std::lock_guard lock(FMutex);
    FProgress.BytesSent = bytesSent.load();
    FProgress.BytesReceived = bytesReceived.load();
    FProgress.FramesSent = FProgress.BytesSent / kFrameSize;
    FProgress.Frames = checker.Counts();
    FProgress.Elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    FProgress.Finished = finished;
    FProgress.Stopped = stopped.load();
    std::lock_guard failureLock(failureMutex);
    FProgress.Failure = failure;
  };
  const auto receive = [&] {
    const ssize_t got = ::read(FReceiveFd, readBuffer.data(), readBuffer.size());
    if (got > 0) {
      checker.Feed(readBuffer.data(), static_cast<std::size_t>(got));
      {
        // Under the sender's lock, so a sender about to wait cannot miss it.
        std::lock_guard lock(windowMutex);
        bytesReceived.fetch_add(static_cast<std::uint64_t>(got));
      }
      windowOpened.notify_one();
    } else if (got == 0) {
      // A terminal opened without blocking reads nothing but EAGAIN while the line is there.
      failWith(hungUp(receiveDevice));
    } else if (errno != EAGAIN && errno != EINTR) {
      lineError(receiveDevice, "read", errno);
    }
    return got;
  };

  std::thread sender([&] {
    const double cpuStart = ThreadCpuSeconds();
    std::vector<std::uint8_t> sendBuffer(kWriteFrames * kFrameSize);
    std::size_t sendAt = sendBuffer.size();  // nothing prepared yet
    std::uint32_t nextFrame = 0;
    std::uint64_t sent = 0;
    while (!failed.load()) {
      if (FStop.load() || StopSignalled()) {
        stopped.store(true);
        break;
      }
      if (Clock::now() >= end) break;
      std::uint64_t inFlight = sent - std::min(sent, bytesReceived.load());
      if (inFlight >= inFlightLimit) {
        // The receiver wakes this up as bytes come in; the time limit lets Stop and the end be seen.
        std::unique_lock lock(windowMutex);
        windowOpened.wait_for(lock, std::chrono::milliseconds(kPollMs), [&] {
          return sent - std::min(sent, bytesReceived.load()) < inFlightLimit || FStop.load() || failed.load();
        });
        lock.unlock();
        // Nothing is written while waiting, so a sending line that went away shows here.
        pollfd fd{FSendFd, 0, 0};
        if (::poll(&fd, 1, 0) > 0 && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)))
          failWith(hungUp(FSettings.Device));
        continue;
      }
      if (sendAt == sendBuffer.size()) {
        WriteFrames(nextFrame, kWriteFrames, sendBuffer.data());
        nextFrame += kWriteFrames;
        sendAt = 0;
      }
      const std::size_t size = std::min<std::size_t>(sendBuffer.size() - sendAt, inFlightLimit - inFlight);
      const ssize_t put = ::write(FSendFd, sendBuffer.data() + sendAt, size);
      if (put > 0) {
        sendAt += static_cast<std::size_t>(put);
        sent += static_cast<std::uint64_t>(put);
        bytesSent.store(sent);
      } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
        pollfd fd{FSendFd, POLLOUT, 0};
        if (::poll(&fd, 1, kPollMs) > 0 && !(fd.revents & POLLOUT) &&
            (fd.revents & (POLLERR | POLLHUP | POLLNVAL)))
          failWith(hungUp(FSettings.Device));
      } else if (put < 0) {
        lineError(FSettings.Device, "write", errno);
      } else {
        failWith(hungUp(FSettings.Device));
      }
    }
    sendCpu.store(ThreadCpuSeconds() - cpuStart);
    sendDone.store(true);
  });

  auto lastPublish = start;
  while (!sendDone.load()) {
    pollfd fd{FReceiveFd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, kPollMs);
    if (ready < 0 && errno != EINTR) lineError(receiveDevice, "poll", errno);
    if (ready > 0 && (fd.revents & POLLIN)) receive();
    // A line that went away (hung up, the other side of a pty closed) ends the test; its
    // last bytes were read above, and a read then says so itself.
    if (ready > 0 && !(fd.revents & POLLIN) && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)))
      failWith(hungUp(receiveDevice));
    const auto now = Clock::now();
    if (now - lastPublish > std::chrono::milliseconds(50)) {
      publish(false);
      lastPublish = now;
    }
  }
  sender.join();

  // What is still on the line may come in: as long as the line needs for it and a little more,
  // unless the test was stopped.
  const std::uint64_t inFlight = bytesSent.load() - std::min(bytesSent.load(), bytesReceived.load());
  const auto drainEnd = Clock::now() + std::chrono::milliseconds(500) +
                        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
                            static_cast<double>(inFlight) / std::max(1.0, LineRate())));
  while (!failed.load() && !stopped.load() && bytesReceived.load() < bytesSent.load() &&
         Clock::now() < drainEnd && !FStop.load() && !StopSignalled()) {
    pollfd fd{FReceiveFd, POLLIN, 0};
    const int ready = ::poll(&fd, 1, kPollMs);
    if (ready > 0 && (fd.revents & POLLIN)) receive();
    if (ready > 0 && !(fd.revents & POLLIN) && (fd.revents & (POLLERR | POLLHUP | POLLNVAL)))
      failWith(hungUp(receiveDevice));
  }
  // A frame only partly written is not counted as sent; the bytes of it that came are.
  checker.Finish(bytesSent.load() / kFrameSize, static_cast<std::size_t>(bytesSent.load() % kFrameSize));
  {
    std::lock_guard lock(FMutex);
    FProgress.CpuSeconds = ThreadCpuSeconds() - cpuBefore + sendCpu.load();
  }
  publish(true);
  Close();
}

TLineTestProgress TLineTest::Progress() const {
  std::lock_guard lock(FMutex);
  return FProgress;
}

bool TLineTest::Passed() const {
  const TLineTestProgress progress = Progress();
  return progress.Finished && !progress.Stopped && progress.Failure.isEmpty() && progress.FramesSent > 0 &&
         progress.Frames.Errors() == 0 && progress.Frames.Good == progress.FramesSent;
}

QString TLineTest::Hint() const {
  const TLineTestProgress p = Progress();
  if (!p.Finished || p.Stopped || Passed()) return {};
  if (!p.Failure.isEmpty()) return p.Failure;
  if (p.BytesReceived == 0) {
    return FSettings.Peer.isEmpty()
               ? QStringLiteral("Nothing came back: is a loopback plug fitted to %1 (TX to RX)?")
                     .arg(FSettings.Device)
               : QStringLiteral(
                     "Nothing arrived at %1: are the two ports wired together (TX to RX, A to A and B "
                     "to B on RS-485)?")
                     .arg(FSettings.Peer);
  }
  return QStringLiteral(
      "Frames were lost or damaged: check the wiring and the plug, and that nothing else uses "
      "the line.");
}

QString TLineTest::Summary() const {
  const TLineTestProgress p = Progress();
  const double seconds = std::max(p.Elapsed, 1e-9);
  const double rate = static_cast<double>(p.BytesReceived) / seconds;
  const QString way =
      FSettings.Peer.isEmpty() ? QStringLiteral("loopback") : QStringLiteral("to %1").arg(FSettings.Peer);
  const QString verdict = Passed()    ? QStringLiteral("PASS")
                          : p.Stopped ? QStringLiteral("STOPPED")
                                      : QStringLiteral("FAIL");
  return QStringLiteral(
             "%1 %2 %3 %4 baud: %5 s, sent %6 bytes, received %7 bytes, lost %8, wrong %9, "
             "out of order %10 frames, %11 bytes/s (%12 % of the line rate)")
             .arg(verdict, FSettings.Device, way)
             .arg(FSettings.Baud)
             .arg(p.Elapsed, 0, 'f', 1)
             .arg(p.BytesSent)
             .arg(p.BytesReceived)
             .arg(p.Frames.Lost)
             .arg(p.Frames.Wrong)
             .arg(p.Frames.OutOfOrder)
             .arg(rate, 0, 'f', 0)
             .arg(100.0 * rate / LineRate(), 0, 'f', 0) +
         (Hint().isEmpty() ? QString() : QStringLiteral(". ") + Hint());
}
