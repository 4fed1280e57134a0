// The program's command line: what it asks for, and the usage and version texts.

#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the program does after reading its command line.
enum TCommandLineAction {
  clOpenWindow,  // go on: build the application and open the main window
  clExit,        // print Output and Error, then end with ExitCode
};

struct TCommandLineResult {
  TCommandLineAction Action = clOpenWindow;
  int ExitCode = 0;
  QString Output;  // for standard output
  QString Error;   // for standard error, one line per problem
  // The program's own options that were given, by their first name, with their values (an
  // option without a value maps to an empty list).
  QMap<QString, QStringList> Values;
};

// The program's own options, in the order the usage text lists them. Adding an option is
// adding an entry here (or, for a command of its own such as the card export, an Add...Options
// function called from ParseCommandLine and UsageText) and reading it from
// TCommandLineResult::Values. Single-dash words are names, as the toolkit reads its own
// (-platform, -display): "-export-card" is "--export-card".
QList<QCommandLineOption> ProgramOptions();

// The usage text that --help prints.
QString UsageText();

// Reads the arguments (the program's path first, as main() gets them). Never touches the
// application object, so it runs before any window system is opened.
TCommandLineResult ParseCommandLine(const QStringList& arguments);

// The display name of the X server the toolkit would use: its -display argument, else
// DISPLAY.
QString DisplayArgument(const QStringList& arguments);

// The platform the user chose on the command line with -platform, or empty.
QString PlatformArgument(const QStringList& arguments);

// The value of one of the toolkit's arguments ("-name value", "--name value" or "--name=value"),
// or empty.
QString ToolkitArgument(const QStringList& arguments, const QString& name);
