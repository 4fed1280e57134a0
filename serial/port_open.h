// Opening a serial port for this program alone, after making sure that it is one.

#pragma once

#include <sys/types.h>

#include <QString>
#include <QStringList>
#include <cstdint>

// Why a port could not be opened or set.
enum TPortProblem : std::uint8_t {
  ppNone,
  ppNoRs485Control,  // the driver has no RS-485 control (ENOTTY)
  ppRefused,         // the driver refused the RS-485 flags asked (EINVAL)
  ppNotSerial,       // the path is no serial port (a file, another device, a virtual terminal)
  ppConsole,         // the kernel's console port, written only when the user confirms
  ppBusy,            // another program holds the port
  ppNoAccess,        // the user may not open it
  ppMissing,         // no such device
  ppNotTaken,        // the driver answered but kept another state
  ppOther,
};

// A port's reason for a failure, from the errno of the call that failed.
TPortProblem ProblemOfErrno(int error);

// The user's text for a problem with `device`; `detail` is the system's message or what the
// problem needs said.
QString ProblemText(TPortProblem problem, const QString& device, const QString& detail);

// Whether the console port may be opened: only when the user said so (--force).
enum class TConsolePort : std::uint8_t { Refuse, Allow };

struct TPortOpen {
  int Fd = -1;  // read-write, non-blocking, closed on exec; -1 when it failed
  TPortProblem Problem = ppNone;
  QString Reason;  // for the user, naming the device; empty on success
  bool Ok() const { return Fd >= 0; }
};

// Opens a serial port for reading and writing, for this program alone. Nothing is opened
// before the path is known to be a serial port:
// - a link is followed only as the kernel's protected_symlinks rule allows (a link another user
//   planted in a folder everyone may write is refused);
// - the node must be a character device of the tty class with hardware behind it
//   (/sys/dev/char/MAJOR:MINOR), or a pseudo-terminal; anything else is "not a serial port",
//   and is never opened (opening some devices has effects: a watchdog starts counting);
// - the kernel's console port is refused unless `console` allows it;
// - a read-only open must answer the terminal's TCGETS before the port is opened for writing.
// Then it is locked (flock, as terminal programs do) and made exclusive (TIOCEXCL: further
// opens by other users' programs fail with EBUSY). A port that another program holds open is
// refused as busy, naming the program and its process id as far as /proc lets this user see.
TPortOpen OpenSerialPort(const QString& device, TConsolePort console = TConsolePort::Refuse);

// Gives up the exclusive use (TIOCNXCL) and closes a descriptor of OpenSerialPort.
void CloseSerialPort(int fd);

// The programs other than this one that hold the character device `rdev` open, as
// "cat (pid 1234)", from /proc/*/fd where this user may read it.
QStringList ProgramsHolding(dev_t rdev);

// The device numbers of the kernel's console ports, from /proc/consoles and
// /sys/class/tty/console/active below `root`.
QList<dev_t> ConsoleDevices(const QString& root = QStringLiteral("/"));
// The kernel names of the console ports ("ttyS0"), from the same files.
QStringList ConsoleNames(const QString& root = QStringLiteral("/"));
