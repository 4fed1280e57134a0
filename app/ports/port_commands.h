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
//   Settings --apply-ports [--port A=DEVICE ...] [--channel A=MODE ...]
//   Settings --test-port DEVICE [--peer DEVICE] [--baud N] [--seconds S]
// --port and --channel change the saved plan for this run only.

// Exit codes: done (all ports set, test passed); a port not set, test failed or a port
// could not be opened; wrong command line.
constexpr int kPortExitDone = 0;
constexpr int kPortExitFailed = 1;
constexpr int kPortExitUsage = 2;

// Adds the options above (all but --channel, which the card export owns) to a parser.
void AddPortOptions(QCommandLineParser& parser);

// Whether parsed options (by long name) ask for one of the port commands.
bool AsksForPortCommand(const QMap<QString, QStringList>& values);

// Runs the command the options ask for. `plan` and `ports` are the saved ones, `sysRoot` the
// root under which ports are listed. Prints to `out`, problems to `err`; returns the exit code.
int RunPortCommand(const QMap<QString, QStringList>& values, const TChannelPlan& plan,
                   const TChannelPorts& ports, const QString& sysRoot, QTextStream& out, QTextStream& err);

// The program's entry for the port commands: reads the saved plan and runs the command.
int PortCommandMain(int argc, char** argv, const QMap<QString, QStringList>& values);
