// Setting a port's RS-485 state through TIOCSRS485 and reading it back, and the texts of flags
// and problems.

#include "serial/rs485_control.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "serial/port_open.h"

namespace {

TRs485Flags FromKernel(const serial_rs485& value) {
  TRs485Flags flags;
  flags.Enabled = (value.flags & SER_RS485_ENABLED) != 0;
  flags.RtsOnSend = (value.flags & SER_RS485_RTS_ON_SEND) != 0;
  flags.RtsAfterSend = (value.flags & SER_RS485_RTS_AFTER_SEND) != 0;
  flags.RxDuringTx = (value.flags & SER_RS485_RX_DURING_TX) != 0;
  return flags;
}

// Keeps what the driver had beyond our four flags (delays, termination gpio, addressing).
serial_rs485 ToKernel(serial_rs485 value, const TRs485Flags& flags) {
  constexpr __u32 kOurs =
      SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND | SER_RS485_RTS_AFTER_SEND | SER_RS485_RX_DURING_TX;
  value.flags &= ~kOurs;
  if (flags.Enabled) value.flags |= SER_RS485_ENABLED;
  if (flags.RtsOnSend) value.flags |= SER_RS485_RTS_ON_SEND;
  if (flags.RtsAfterSend) value.flags |= SER_RS485_RTS_AFTER_SEND;
  if (flags.RxDuringTx) value.flags |= SER_RS485_RX_DURING_TX;
  return value;
}

QString SystemMessage(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

}  // namespace

TRs485Flags FlagsOf(TRs485Wiring wiring) {
  switch (wiring) {
    case rwFourWire: return {true, false, false, true};
    case rwTwoWire: return {true, true, false, false};
    case rwOff: break;
  }
  return {};
}

QString DescribeFlags(const TRs485Flags& flags) {
  if (!flags.Enabled) return QStringLiteral("RS-485 off");
  QString text = QStringLiteral("RS-485 on");
  if (flags.RtsOnSend) text += QStringLiteral(", RTS on send");
  if (flags.RtsAfterSend) text += QStringLiteral(", RTS after send");
  text +=
      flags.RxDuringTx ? QStringLiteral(", receive during send") : QStringLiteral(", no receive during send");
  return text;
}

TPortProblem ProblemOfErrno(int error) {
  switch (error) {
    case ENOTTY:
    case EINVAL:
    case EOPNOTSUPP: return ppNoRs485Control;
    case EBUSY:
    case EAGAIN: return ppBusy;
    case EACCES:
    case EPERM: return ppNoAccess;
    case ENOENT:
    case ENODEV:
    case ENXIO: return ppMissing;
    default: return ppOther;
  }
}

QString ProblemText(TPortProblem problem, const QString& device, const QString& detail) {
  switch (problem) {
    case ppNone: return {};
    case ppNoRs485Control: return QStringLiteral("%1: the driver has no RS-485 control").arg(device);
    case ppBusy: return QStringLiteral("%1: busy, another program has it open").arg(device);
    case ppNoAccess:
      return QStringLiteral(
                 "%1: no permission to open it; membership of the \"dialout\" group is needed "
                 "(sudo adduser $USER dialout, then log in again)")
          .arg(device);
    case ppMissing: return QStringLiteral("%1: no such port").arg(device);
    case ppNotTaken:
      return QStringLiteral("%1: the driver did not take the setting (%2)").arg(device, detail);
    case ppOther: break;
  }
  return QStringLiteral("%1: %2").arg(device, detail);
}

TRs485Result ApplyRs485(const QString& device, TRs485Wiring wiring) {
  TRs485Result result;
  const auto fail = [&](TPortProblem problem, const QString& detail) {
    result.Problem = problem;
    result.Reason = ProblemText(problem, device, detail);
    return result;
  };
  const int fd = OpenSerialPort(device);
  if (fd < 0) {
    const int error = errno;
    // Opening knows no RS-485; ENOTTY here means the name is no terminal at all.
    return fail(error == ENOTTY ? ppOther : ProblemOfErrno(error),
                error == ENOTTY ? QStringLiteral("not a serial port") : SystemMessage(error));
  }
  struct Closer {
    int Fd;
    ~Closer() { ::close(Fd); }
  } closer{fd};

  serial_rs485 before{};
  if (::ioctl(fd, TIOCGRS485, &before) != 0) {
    const int error = errno;
    return fail(ProblemOfErrno(error), SystemMessage(error));
  }
  result.Before = FromKernel(before);
  const TRs485Flags wanted = FlagsOf(wiring);
  serial_rs485 asked = ToKernel(before, wanted);
  if (::ioctl(fd, TIOCSRS485, &asked) != 0) {
    const int error = errno;
    // The driver refused the whole request, so nothing changed.
    return fail(ProblemOfErrno(error), SystemMessage(error));
  }
  serial_rs485 taken{};
  if (::ioctl(fd, TIOCGRS485, &taken) != 0) {
    const int error = errno;
    ::ioctl(fd, TIOCSRS485, &before);
    return fail(ppOther, SystemMessage(error));
  }
  result.Taken = FromKernel(taken);
  // Drivers may adjust the RTS levels to what their hardware can do; whether RS-485 is on
  // and whether the receiver listens while sending must be as asked.
  if (result.Taken.Enabled != wanted.Enabled ||
      (wanted.Enabled && result.Taken.RxDuringTx != wanted.RxDuringTx)) {
    const QString took = DescribeFlags(result.Taken);
    ::ioctl(fd, TIOCSRS485, &before);
    return fail(ppNotTaken,
                QStringLiteral("it reported %1; set back to %2").arg(took, DescribeFlags(result.Before)));
  }
  return result;
}
