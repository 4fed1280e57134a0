#pragma once

// Pseudo-terminals as serial plugs for the port tests. The program under test opens the
// pty's slave side (/dev/pts/N) as it would open /dev/ttyS4; a thread on the master side
// plays the plug: a loopback that echoes, a bad cable that drops or changes every Nth byte,
// no plug at all (silent), or a cable to a second pty.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <QString>
#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <thread>
#include <vector>

class TPty {
 public:
  TPty() {
    FMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (FMaster < 0 || ::grantpt(FMaster) != 0 || ::unlockpt(FMaster) != 0)
      throw std::runtime_error("no pty");
    FPath = QString::fromLocal8Bit(::ptsname(FMaster));
    // Held open so the master never sees the slave side gone between the program's opens.
    FHold = ::open(FPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  ~TPty() {
    if (FHold >= 0) ::close(FHold);
    ::close(FMaster);
  }
  TPty(const TPty&) = delete;
  TPty& operator=(const TPty&) = delete;

  const QString& Path() const { return FPath; }
  int Master() const { return FMaster; }
  // A descriptor of the slave side, for reading its terminal settings.
  int Slave() const { return FHold; }

 private:
  int FMaster = -1;
  int FHold = -1;
  QString FPath;
};

enum TPlugKind { pkEcho, pkDrop, pkFlip, pkSilent };

// Plays a plug on the master side of `from` until destroyed. What the program sends to
// `from` comes back on `from` (loopback), or arrives at `to` when given (a cable).
class TPlug {
 public:
  TPlug(TPty& from, TPlugKind kind, std::uint64_t every = 0, TPty* to = nullptr)
      : FIn(from.Master()), FOut(to != nullptr ? to->Master() : from.Master()), FKind(kind), FEvery(every) {
    FThread = std::thread([this] { Loop(); });
  }
  ~TPlug() {
    FQuit.store(true);
    FThread.join();
  }
  TPlug(const TPlug&) = delete;
  TPlug& operator=(const TPlug&) = delete;

  // Bytes the plug dropped or changed.
  std::uint64_t Damaged() const { return FDamaged.load(); }
  std::uint64_t Passed() const { return FPassed.load(); }

 private:
  void Loop() {
    std::vector<std::uint8_t> buffer(1 << 16);
    std::vector<std::uint8_t> out;
    std::uint64_t count = 0;
    while (!FQuit.load()) {
      pollfd fd{FIn, POLLIN, 0};
      const int ready = ::poll(&fd, 1, 20);
      // No program has the port open (or it was hung up): the master reports that at once,
      // so the plug waits a turn before it looks again.
      if (ready > 0 && !(fd.revents & POLLIN)) ::poll(nullptr, 0, 20);
      if (ready <= 0 || !(fd.revents & POLLIN)) continue;
      const ssize_t got = ::read(FIn, buffer.data(), buffer.size());
      if (got <= 0) continue;
      if (FKind == pkSilent) continue;
      out.clear();
      for (ssize_t i = 0; i < got; ++i) {
        std::uint8_t byte = buffer[i];
        ++count;
        const bool hit = FEvery != 0 && count % FEvery == 0;
        if (hit && FKind == pkDrop) {
          ++FDamaged;
          continue;
        }
        if (hit && FKind == pkFlip) {
          byte ^= 0x10;
          ++FDamaged;
        }
        out.push_back(byte);
      }
      std::size_t at = 0;
      while (at < out.size() && !FQuit.load()) {
        const ssize_t put = ::write(FOut, out.data() + at, out.size() - at);
        if (put > 0) {
          at += static_cast<std::size_t>(put);
        } else {
          pollfd wait{FOut, POLLOUT, 0};
          ::poll(&wait, 1, 20);
        }
      }
      FPassed += out.size();
    }
  }

  int FIn;
  int FOut;
  TPlugKind FKind;
  std::uint64_t FEvery;
  std::atomic<bool> FQuit{false};
  std::atomic<std::uint64_t> FDamaged{0};
  std::atomic<std::uint64_t> FPassed{0};
  std::thread FThread;
};
