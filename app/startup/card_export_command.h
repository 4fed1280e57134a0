// The jumper card written from a script, without a window: its options, its test and its run.

#pragma once

#include <QCommandLineParser>
#include <QDate>
#include <QMap>
#include <QStringList>
#include <QTextStream>

#include "app/plan/card_export_options.h"
#include "app/plan/channel_plan.h"

// The jumper card from a script: `Settings --export-card FILE [--channel A=MODE ...]`
// writes the card for the saved plan with the given channels changed, without a window.
// The changes are for this card only; the saved plan stays as it is. A channel given twice is a
// wrong command line. A channel whose saved value cannot be read must be given, or nothing is
// written (exit 1, naming the channel and the saved value).

// Exit codes: the card was written; writing it failed; the command line was wrong.
constexpr int kExitWritten = 0;
constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// Runs the export that the program's command line (command_line.h) asked for, with its values.
// Writes one line: on success to `out`, on failure to `err`. `savedProblem` is set when the
// settings file could not be read: then every channel must be given with --channel. Returns the
// exit code.
int RunCardExport(const QMap<QString, QStringList>& values, const TChannelPlan& saved, const QDate& date,
                  QTextStream& out, QTextStream& err, const QString& savedProblem = QString());

// Reads `arguments` (the program's name first) with the program's one command-line parser and
// prints the help or runs the export.
int CardExportCommand(const QStringList& arguments, const TChannelPlan& saved, const QDate& date,
                      QTextStream& out, QTextStream& err, const QString& savedProblem = QString());
