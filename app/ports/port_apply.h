// Applying the channel plan to the channels' serial ports, and the line that reports each port.

#pragma once

#include <QList>
#include <QString>

#include "app/plan/channel_plan.h"
#include "app/ports/channel_ports.h"
#include "serial/rs485_control.h"

// The outcome of setting one channel's port.
struct TPortApplyLine {
  int Channel = 0;
  QString Device;
  TChannelMode Mode;
  TRs485Result Result;
};

// Sets the RS-485 state of every assigned port from its channel's mode, channel by channel.
// Only the plan's ports are opened. A port that fails keeps its earlier state and the others
// are still set; a port given to two channels is set for the first and refused for the other.
// The kernel's console port is refused unless `console` allows it.
QList<TPortApplyLine> ApplyPlanToPorts(const TChannelPlan& plan, const TChannelPorts& ports,
                                       TConsolePort console = TConsolePort::Refuse);

// "A  /dev/ttyS4  RS 485 Two Wire Mode: RS-485 on, RTS on send, no receive during send", or
// the reason it failed.
QString DescribeApplyLine(const TPortApplyLine& line);

// Said after an application that set a port: the kernel forgets the state at a restart.
QString UntilRebootNote();
