// Setting each channel's port from its mode, and the lines that report it.

#include "app/ports/port_apply.h"

#include "app/files/command_name.h"
#include "app/ports/rs485_mode_map.h"

using namespace BoardSetup;

// The command named in the advice comes from CommandName(), so it matches how this program is
// invoked.
QString UntilRebootNote() {
  return QStringLiteral(
             "The ports keep this setting until the computer restarts or the port goes away. To set them at "
             "every start and whenever they appear, make the plan the system plan: File, Apply at Every "
             "Start... in the program, or sudo %1 --install-plan FILE")
      .arg(CommandName());
}

// Channels without a port are skipped and produce no line, so the list can be shorter than four,
// or empty. Each other channel gives one line, in channel order.
QList<TPortApplyLine> ApplyPlanToPorts(const TChannelPlan& plan, const TChannelPorts& ports,
                                       TConsolePort console) {
  QList<TPortApplyLine> lines;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!ports.Assigned(channel)) continue;
    TPortApplyLine line;
    line.Channel = channel;
    line.Device = ports.Port(channel);
    line.Mode = plan.Mode(channel);
    // ChannelOf returns the lowest channel holding this device, so a result other than this
    // channel means an earlier one already has the port. Example: A and C both at /dev/ttyS4, so A
    // is set and C is refused, naming Channel A.
    const int first = ports.ChannelOf(line.Device);
    // Not being set is checked before the shared-port case, so an unset channel that shares a port
    // reports only that it is not set.
    if (!plan.IsSet(channel)) {
      // A mode that could not be read is never taken for RS-232: the port keeps its state.
      line.Result.Problem = ppOther;
      line.Result.Reason =
          QStringLiteral("%1: %2 is not set (saved value \"%3\"); choose its mode first")
              .arg(line.Device, TChannelPlan::ChannelName(channel), plan.UnreadValue(channel));
    } else if (first != channel) {
      line.Result.Problem = ppOther;
      line.Result.Reason = QStringLiteral("%1: also the port of %2; one port serves one channel")
                               .arg(line.Device, TChannelPlan::ChannelName(first));
    } else {
      // Only this branch calls ApplyRs485. The two refusals above leave the port untouched.
      line.Result = ApplyRs485(line.Device, WiringOf(line.Mode), console);
    }
    lines.append(line);
  }
  return lines;
}

// A failed line reads "A  NOT SET " followed by the reason. A successful one names the device, the
// mode's name, and either the flags taken or the no-control note.
QString DescribeApplyLine(const TPortApplyLine& line) {
  const QString head = TChannelPlan::ChannelLetter(line.Channel) + QStringLiteral("  ");
  if (!line.Result.Ok()) return head + QStringLiteral("NOT SET ") + line.Result.Reason;
  const QString state = line.Result.NoControl
                            ? QStringLiteral("RS-485 off (the driver has no RS-485 control)")
                            : DescribeFlags(line.Result.Taken);
  return head + QStringLiteral("%1  %2: %3").arg(line.Device, line.Mode.Name(), state);
}
