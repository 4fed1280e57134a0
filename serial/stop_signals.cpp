// The stop signals' handler, the flag it raises and the pipe an event loop watches.

#include "serial/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> gSignalled{false};
int gPipe[2] = {-1, -1};

void OnSignal(int) {
  gSignalled.store(true);
  if (gPipe[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gPipe[1], &byte, 1);
  }
}

}  // namespace

void InstallStopSignals() {
  if (gPipe[0] >= 0) return;
  if (::pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) gPipe[0] = gPipe[1] = -1;
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool StopSignalled() { return gSignalled.load(); }

int StopSignalFd() { return gPipe[0]; }
