// The jumper card written from a script, without a window: its options, its test and its run.

#pragma once

#include <QCommandLineParser>
#include <QDate>
#include <QStringList>
#include <QTextStream>

#include "app/channel_plan.h"

// The jumper card from a script: `Settings --export-card FILE [--channel A=MODE ...]`
// writes the card for the saved plan with the given channels changed, without a window.
// The changes are for this card only; the saved plan stays as it is.

// Exit codes: the card was written; writing it failed; the command line was wrong.
constexpr int kExitWritten = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// Adds --export-card and --channel, with the modes they accept, to a parser (and so to
// its --help).
void AddCardExportOptions(QCommandLineParser& parser);

// Whether the arguments ask for a card export (or for the help that lists its options);
// looked at before any application object exists, so the program can start without a
// display.
bool AsksForCardExport(int argc, const char* const* argv);

// Runs the export that a parser holding the options above has parsed. Writes one line:
// on success to `out`, on failure to `err`. Returns the exit code.
int RunCardExport(const QCommandLineParser& parser, const TChannelPlan& saved, const QDate& date,
                  QTextStream& out, QTextStream& err);

// Parses `arguments` (the program's name first) with the export's own options and --help,
// and prints the help or runs the export.
int CardExportCommand(const QStringList& arguments, const TChannelPlan& saved, const QDate& date,
                      QTextStream& out, QTextStream& err);
