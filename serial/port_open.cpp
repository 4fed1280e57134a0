// Opening a serial device without a controlling terminal, and locking it against other programs.

#include "serial/port_open.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int OpenSerialPort(const QString& device) {
  const QByteArray path = device.toLocal8Bit();
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const auto fail = [fd](int error) {
    ::close(fd);
    errno = error;
    return -1;
  };
  struct stat status {};
  // Only a character device is a port: a regular file or a fifo named by mistake is refused.
  if (::fstat(fd, &status) != 0) return fail(errno);
  if (!S_ISCHR(status.st_mode)) return fail(ENOTTY);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  return fd;
}
