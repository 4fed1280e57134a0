// The program's command line: the option table, the usage text, and reading the arguments.

#include "app/startup/command_line.h"

#include "app/files/command_name.h"
#include "app/files/shown_text.h"
#include "app/plan/card_export_options.h"
#include "app/plan/option_names.h"
#include "app/ports/port_commands.h"

#include <QCommandLineParser>

using namespace BoardSetup;

namespace {

#ifdef SETUP_VERSION
constexpr auto kVersion = SETUP_VERSION;
#else
constexpr auto kVersion = "unknown";
#endif

// Arguments the toolkit reads itself. They are accepted and left to it, and the usage text
// does not list them.
QList<QCommandLineOption> ToolkitOptions() {
  QList<QCommandLineOption> options;
  for (const char* name :
       {"platform", "platformpluginpath", "platformtheme", "plugin", "display", "style", "stylesheet",
        "qwindowgeometry", "qwindowtitle", "qwindowicon", "session", "geometry", "title"}) {
    QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    options.append(option);
  }
  for (const char* name : {"reverse", "nograb", "dograb", "sync", "widgetcount"}) {
    QCommandLineOption option(QString::fromLatin1(name));
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    options.append(option);
  }
  return options;
}

// The value of a toolkit argument given as "-name value" or "--name=value".
QString ToolkitValue(const QStringList& arguments, const QString& name) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    for (const QString& form : {QStringLiteral("-") + name, QStringLiteral("--") + name}) {
      if (argument == form && i + 1 < arguments.size()) return arguments[i + 1];
      if (argument.startsWith(form + QLatin1Char('='))) return argument.mid(form.size() + 1);
    }
  }
  return {};
}

// The argument the user typed for an option name the parser reports, dashes included.
QString AsTyped(const QStringList& arguments, const QString& name) {
  for (const QString& argument : arguments) {
    QString bare = argument;
    while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
    if (bare.section(QLatin1Char('='), 0, 0) == name) return argument.section(QLatin1Char('='), 0, 0);
  }
  return name;
}

}  // namespace

QList<QCommandLineOption> ProgramOptions() {
  return {
      QCommandLineOption({QStringLiteral("h"), QLatin1String(OptionName::kHelp)},
                         QStringLiteral("Show this help and exit.")),
      QCommandLineOption({QStringLiteral("v"), QLatin1String(OptionName::kVersion)},
                         QStringLiteral("Show the program's name and version and exit.")),
  };
}

QString UsageText() {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows the board and how to set its jumpers for each channel mode."));
  parser.addOptions(ProgramOptions());
  AddCardExportOptions(parser);
  AddPortOptions(parser);
  // The parser's own text under the program's own first line: the parser would name
  // whatever it finds (the running file, or a placeholder before any application exists).
  QString text = parser.helpText();
  text = QStringLiteral("Usage: ") + CommandName() + QStringLiteral(" [options]") +
         text.mid(text.indexOf(QLatin1Char('\n')));
  text +=
      QStringLiteral("\nThe toolkit's own arguments (such as -platform and -display) are accepted too.\n");
  return text;
}

TCommandLineResult ParseCommandLine(const QStringList& arguments) {
  TCommandLineResult result;
  QCommandLineParser parser;
  // "-platform xcb" is one of the toolkit's arguments, so single-dash words are names.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QList<QCommandLineOption> own = ProgramOptions();
  parser.addOptions(own);
  AddCardExportOptions(parser);
  AddPortOptions(parser);
  parser.addOptions(ToolkitOptions());
  const QString program = CommandName();

  const auto fail = [&](const QString& problem) {
    result.Action = clExit;
    result.ExitCode = 2;
    result.Error = program + QStringLiteral(": ") + problem + QStringLiteral(" (see --help)\n");
    return result;
  };
  if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments)) {
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty())
      return fail(QStringLiteral("unknown option '") + ShownValue(AsTyped(arguments, unknown.first())) +
                  QLatin1Char('\''));
    return fail(ShownValue(parser.errorText().remove(QLatin1Char('\n'))));
  }
  if (!parser.positionalArguments().isEmpty()) {
    return fail(QStringLiteral("unexpected argument '") + ShownValue(parser.positionalArguments().first()) +
                QLatin1Char('\''));
  }
  const QStringList toolkit = [] {
    QStringList names;
    for (const QCommandLineOption& option : ToolkitOptions()) names += option.names();
    return names;
  }();
  for (const QString& name : parser.optionNames()) {
    if (toolkit.contains(name)) continue;
    // Each option by its long name, whichever of its names was given.
    QString key = name;
    for (const QCommandLineOption& option : own) {
      if (option.names().contains(name)) key = option.names().last();
    }
    result.Values.insert(key, parser.values(name));
  }
  if (result.Values.contains(QLatin1String(OptionName::kHelp))) {
    result.Action = clExit;
    result.Output = UsageText();
  } else if (result.Values.contains(QLatin1String(OptionName::kVersion))) {
    result.Action = clExit;
    result.Output = program + QLatin1Char(' ') + QLatin1String(kVersion) + QLatin1Char('\n');
  }
  return result;
}

QString DisplayArgument(const QStringList& arguments) {
  const QString given = ToolkitValue(arguments, QStringLiteral("display"));
  return given.isEmpty() ? qEnvironmentVariable("DISPLAY") : given;
}

QString PlatformArgument(const QStringList& arguments) {
  return ToolkitValue(arguments, QStringLiteral("platform"));
}

QString ToolkitArgument(const QStringList& arguments, const QString& name) {
  return ToolkitValue(arguments, name);
}
