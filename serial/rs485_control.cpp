// Setting a port's RS-485 state through TIOCSRS485 and reading it back, and the texts of flags
// and problems.

#include "serial/rs485_control.h"

#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

TRs485Result ApplyRs485(const QString& device, TRs485Wiring wiring, TConsolePort console) {
  TRs485Result result;
  const auto fail = [&](TPortProblem problem, const QString& detail) {
    result.Problem = problem;
    result.Reason = ProblemText(problem, device, detail);
    return result;
  };
  const TRs485Flags wanted = FlagsOf(wiring);
  const TPortOpen port = OpenSerialPort(device, console);
  if (!port.Ok()) {
    result.Problem = port.Problem;
    result.Reason = port.Reason;
    return result;
  }
  struct Closer {
    int Fd;
    ~Closer() { CloseSerialPort(Fd); }
  } closer{port.Fd};
  const int fd = port.Fd;

  serial_rs485 before{};
  if (::ioctl(fd, TIOCGRS485, &before) != 0) {
    const int error = errno;
    // Without RS-485 control the port is a plain one: what RS-485 off asks.
    if (error == ENOTTY && !wanted.Enabled) {
      result.NoControl = true;
      return result;
    }
    return fail(ProblemOfErrno(error), SystemMessage(error));
  }
  result.Before = FromKernel(before);
  serial_rs485 asked = ToKernel(before, wanted);
  if (::ioctl(fd, TIOCSRS485, &asked) != 0) {
    const int error = errno;
    // The driver refused the whole request, so nothing changed.
    return fail(ProblemOfErrno(error), error == EINVAL ? DescribeFlags(wanted) : SystemMessage(error));
  }
  // Puts the earlier state back and says how that went.
  const auto setBack = [&]() -> QString {
    serial_rs485 again = before;
    if (::ioctl(fd, TIOCSRS485, &again) != 0) {
      return QStringLiteral("setting it back to %1 failed too: %2")
          .arg(DescribeFlags(result.Before), SystemMessage(errno));
    }
    serial_rs485 now{};
    if (::ioctl(fd, TIOCGRS485, &now) != 0) {
      return QStringLiteral("set back to %1, but it could not be read back: %2")
          .arg(DescribeFlags(result.Before), SystemMessage(errno));
    }
    if (!(FromKernel(now) == result.Before)) {
      return QStringLiteral("setting it back to %1 failed too: it reports %2")
          .arg(DescribeFlags(result.Before), DescribeFlags(FromKernel(now)));
    }
    return QStringLiteral("set back to %1").arg(DescribeFlags(result.Before));
  };
  serial_rs485 taken{};
  if (::ioctl(fd, TIOCGRS485, &taken) != 0) {
    const QString error = SystemMessage(errno);
    return fail(ppOther, QStringLiteral("it could not be read back (%1); %2").arg(error, setBack()));
  }
  result.Taken = FromKernel(taken);
  // Drivers may adjust the RTS levels to what their hardware can do; whether RS-485 is on
  // and whether the receiver listens while sending must be as asked.
  if (result.Taken.Enabled != wanted.Enabled ||
      (wanted.Enabled && result.Taken.RxDuringTx != wanted.RxDuringTx)) {
    const QString took = DescribeFlags(result.Taken);
    return fail(ppNotTaken, QStringLiteral("it reported %1; %2").arg(took, setBack()));
  }
  return result;
}
