// The port commands of the command line: --list-ports, --apply-ports and --test-port.

#pragma once

#include <QCommandLineParser>
#include <QMap>
#include <QStringList>
#include <QTextStream>

#include "app/plan/channel_plan.h"
#include "app/ports/channel_ports.h"

// The serial ports from a script, without a window:
//   Settings --list-ports
//   Settings --apply-ports [--plan FILE] [--port A=DEVICE ...] [--channel A=MODE ...] [--force]
//            [--appeared DEVICE]
//   Settings --test-port DEVICE [--peer DEVICE] [--baud N] [--seconds S] [--force]
//   Settings --install-plan FILE       (as root: FILE becomes the system plan)
// --apply-ports uses the saved plan, or the plan file given with --plan; --port and --channel
// change it for this run only. --appeared (the udev rule's) sets only the channels whose port
// is DEVICE. --force lets a test or an apply write to the kernel's console port.

// Exit codes: done (all ports set, test passed); a port not set, test failed or a port
// could not be opened; wrong command line.
constexpr int kPortExitDone = 0;
constexpr int kPortExitFailed = 1;
constexpr int kPortExitUsage = 2;

// Adds the options above (all but --channel, which the card export owns) to a parser.
void AddPortOptions(QCommandLineParser& parser);

// Whether parsed options (by long name) ask for one of the port commands.
bool AsksForPortCommand(const QMap<QString, QStringList>& values);

// The plan --apply-ports uses when no --plan is given: the saved one, or why it cannot be used.
struct TSavedPlan {
  TChannelPlan Plan;
  TChannelPorts Ports;
  // The saved plan cannot be used (no settings folder without HOME, an unreadable file): why.
  QString Problem;
  // Where the ports of the plan were never chosen: why (the settings file holds none). Then
  // --port must give them.
  QString NoPorts;
};

// The saved plan from the settings file at `path`; an empty path: there is no settings
// folder (neither HOME nor XDG_CONFIG_HOME is set, as for a system service).
TSavedPlan ReadSavedPlan(const QString& path);

// Runs the command the options ask for. `saved` is the saved plan, `sysRoot` the root under
// which ports are listed. Prints to `out`, problems to `err`; returns the exit code.
int RunPortCommand(const QMap<QString, QStringList>& values, const TSavedPlan& saved, const QString& sysRoot,
                   QTextStream& out, QTextStream& err);

// The program's entry for the port commands: reads the saved plan and runs the command.
int PortCommandMain(int argc, char** argv, const QMap<QString, QStringList>& values);
