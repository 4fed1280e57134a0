// A port's RS-485 state: the wiring a mode asks for, the flags that set it, applying them to a
// port, and the problems that can stand in the way.

#pragma once

#include <QString>
#include <cstdint>

#include "serial/port_open.h"

// How the driver is to run a port's transmitter: what TIOCSRS485 sets.
enum TRs485Wiring : std::uint8_t {
  rwOff,       // RS-485 off: RS-232, or RS-422 whose transmitter is always on
  rwFourWire,  // RS-485 on, receiver on while sending (full duplex)
  rwTwoWire,   // RS-485 on, RTS drives the transmitter while sending, receiver off while sending
};

// The flags of struct serial_rs485 this program sets and reads back.
struct TRs485Flags {
  bool Enabled = false;
  bool RtsOnSend = false;
  bool RtsAfterSend = false;
  bool RxDuringTx = false;

  friend bool operator==(const TRs485Flags&, const TRs485Flags&) = default;
};

// The flags a wiring asks of the driver.
TRs485Flags FlagsOf(TRs485Wiring wiring);

// "RS-485 on, RTS on send, no receive during send".
QString DescribeFlags(const TRs485Flags& flags);

struct TRs485Result {
  TPortProblem Problem = ppNone;
  QString Reason;      // for the user, empty on success
  TRs485Flags Before;  // what the driver had (when it could be read)
  TRs485Flags Taken;   // what the driver reports after the change
  // RS-485 off was asked of a driver without RS-485 control: it is off, as asked.
  bool NoControl = false;
  bool Ok() const { return Problem == ppNone; }
};

// Opens `device` as OpenSerialPort does (never creating anything), sets its RS-485 state to
// `wiring`'s flags and reads back what the driver took. A port that fails keeps its earlier
// state: a driver that answers with another state than asked is set back to what it had, and
// the set-back is read back too; when it fails the reason says so. A port whose driver has no
// RS-485 control (ENOTTY) already is as RS-485 off asks: that is no failure.
TRs485Result ApplyRs485(const QString& device, TRs485Wiring wiring,
                        TConsolePort console = TConsolePort::Refuse);
