// Standard output and standard error: writes made again when interrupted, and the check at exit.

#include "app/files/standard_streams.h"

#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/files/command_name.h"
#include "app/files/system_calls.h"

namespace {

// The first failed write to descriptors 1 and 2 (0: none).
int gWriteError[3] = {0, 0, 0};

// Whether closing a C library stream failed in a way that lost output, as the system's tools
// judge it: a stream with nothing pending that was never open (EBADF) is no failure.
bool CloseFailed(FILE* stream, int* error) {
  const bool pending = __fpending(stream) != 0;
  const bool failedBefore = ferror(stream) != 0;
  errno = 0;
  const bool closeFailed = std::fclose(stream) != 0;
  // Linux releases the descriptor even when its close is interrupted, and everything was written.
  if (closeFailed && errno == EINTR && !failedBefore) return false;
  *error = closeFailed ? errno : 0;
  return failedBefore || (closeFailed && (pending || errno != EBADF));
}

}  // namespace

TStandardStream::TStandardStream(int fd) : FFd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

TStandardStream& TStandardStream::Output() {
  static TStandardStream stream(STDOUT_FILENO);
  return stream;
}

TStandardStream& TStandardStream::Error() {
  static TStandardStream stream(STDERR_FILENO);
  return stream;
}

qint64 TStandardStream::writeData(const char* data, qint64 size) {
  // Whatever the C library's streams still hold goes first, so that lines stay in order.
  std::fflush(FFd == STDOUT_FILENO ? stdout : stderr);
  qint64 done = 0;
  while (done < size) {
    const ssize_t written =
        Retried([&] { return ::write(FFd, data + done, static_cast<size_t>(size - done)); });
    if (written < 0) {
      if (gWriteError[FFd] == 0) gWriteError[FFd] = errno;
      return -1;
    }
    done += written;
  }
  return done;
}

int WithStandardStreamsChecked(int exitCode) {
  int closeError = 0;
  const bool outputFailed = CloseFailed(stdout, &closeError) || gWriteError[STDOUT_FILENO] != 0;
  if (outputFailed) {
    const int reason = gWriteError[STDOUT_FILENO] != 0 ? gWriteError[STDOUT_FILENO] : closeError;
    const QByteArray command = CommandName().toLocal8Bit();
    if (reason != 0)
      std::fprintf(stderr, "%s: write error: %s\n", command.constData(), std::strerror(reason));
    else
      std::fprintf(stderr, "%s: write error\n", command.constData());
  }
  // Standard error stays open: what the run-time still has to say as the program ends (a
  // sanitizer's report) goes there.
  const bool errorFailed =
      std::fflush(stderr) != 0 || std::ferror(stderr) != 0 || gWriteError[STDERR_FILENO] != 0;
  if ((outputFailed || errorFailed) && exitCode == 0) return EXIT_FAILURE;
  return exitCode;
}
