// System calls answered as they should be: an interrupted call is made again, a busy file is
// waited for a little while, and a close is never repeated.

#pragma once

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// How long a call that finds its file busy (EAGAIN: a lease another program holds on it, a file
// system that asks to be asked again) is repeated before the program gives up and says why.
constexpr std::chrono::milliseconds kBusyWait(500);
constexpr std::chrono::milliseconds kBusyRetry(10);

// Makes `call` (a system call returning -1 with errno on failure) again while a signal interrupts
// it (EINTR), and while it finds its file busy (EAGAIN) for at most kBusyWait. Returns the last
// result, with errno as the last attempt left it.
template <typename Call>
auto Retried(Call call) -> decltype(call()) {
  const auto giveUp = std::chrono::steady_clock::now() + kBusyWait;
  for (;;) {
    const auto result = call();
    if (result != -1) return result;
    if (errno == EINTR) continue;
    if (errno != EAGAIN || std::chrono::steady_clock::now() >= giveUp) return result;
    std::this_thread::sleep_for(kBusyRetry);
    errno = EAGAIN;
  }
}

// Makes `call` again while a signal interrupts it, and only then: for a call whose EAGAIN is an
// answer (a lock taken without waiting is held by another).
template <typename Call>
auto RetriedOnInterrupt(Call call) -> decltype(call()) {
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// Closes `fd` once. Linux releases the descriptor even when close reports an interruption, and
// another thread may get the same number at once, so it is never closed again; after a flush
// that was checked the interruption loses nothing. Returns 0, or the errno of a real failure.
inline int CloseOnce(int fd) {
  if (close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}
