// The jumper card written from the command line: reading the channel options, writing the
// card, and the exit codes.

#include "app/card_export_command.h"

#include <cstring>

#include "app/jumper_card.h"

namespace {

// These names carry no leading dashes, as QCommandLineOption takes them. AsksForCardExport spells
// "--export-card" out in full because it runs before any parser exists.
constexpr auto kExportOption = "export-card";
constexpr auto kChannelOption = "channel";

// The keys come in entry order, 0 to kModeCount-1, and are used in the unknown-mode error. Each
// entry in that range is dereferenced without a check.
QStringList ModeKeys() {
  QStringList keys;
  for (int i = 0; i < kModeCount; ++i) keys << TChannelMode::FromEntry(i)->Key();
  return keys;
}

// Builds "key (name)" pairs joined by commas; this text goes into --channel's help.
QString ModeList() {
  QStringList described;
  for (int i = 0; i < kModeCount; ++i) {
    const TChannelMode mode = *TChannelMode::FromEntry(i);
    described << QStringLiteral("%1 (%2)").arg(mode.Key(), mode.Name());
  }
  return described.join(QStringLiteral(", "));
}

// Applies one "A=MODE" to the plan, or says what is wrong with it.
bool ApplyChannel(const QString& given, TChannelPlan& plan, QString& error) {
  // The split is at the first '='. For example, "b=rs485-2w" gives letter "b" and key "rs485-2w",
  // and "b" maps to channel 1 through the upper-casing in ChannelOfLetter. Only the letter is
  // trimmed, and the key is looked up as given.
  const qsizetype equals = given.indexOf(u'=');
  if (equals < 0) {
    error = QStringLiteral("--channel %1: write it as LETTER=MODE, for example A=rs485-2w").arg(given);
    return false;
  }
  const QString letter = given.left(equals).trimmed();
  const QString key = given.mid(equals + 1);
  const auto channel = TChannelPlan::ChannelOfLetter(letter);
  if (!channel) {
    error = QStringLiteral("--channel %1: unknown channel \"%2\"; channels are A to D").arg(given, letter);
    return false;
  }
  const auto mode = TChannelMode::FromKey(key);
  if (!mode) {
    error = QStringLiteral("--channel %1: unknown mode \"%2\"; modes are %3")
                .arg(given, key.trimmed(), ModeKeys().join(QStringLiteral(", ")));
    return false;
  }
  // Channels are applied in command-line order, so a later --channel for the same letter
  // overwrites an earlier one.
  plan.SetMode(*channel, *mode);
  return true;
}

}  // namespace

void AddCardExportOptions(QCommandLineParser& parser) {
  parser.addOption(QCommandLineOption(
      QLatin1String(kExportOption),
      QStringLiteral(
          "Write the jumper card for the saved channel plan to FILE (.pdf, .png or .txt) and exit, "
          "without opening a window."),
      QStringLiteral("FILE")));
  parser.addOption(QCommandLineOption(
      QLatin1String(kChannelOption),
      QStringLiteral("With --export-card: set channel LETTER (A to D) to MODE on the card; may be repeated. "
                     "MODE is one of: %1.")
          .arg(ModeList()),
      QStringLiteral("LETTER=MODE")));
}

// Only raw argv is scanned and argv[0] is skipped. A "--" stops the scan, so anything after it is
// not an option. The number 14 is the length of "--export-card=", so "--export-card=card.pdf"
// matches while "--export-cards" matches neither test.
bool AsksForCardExport(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) return false;
    if (std::strcmp(argv[i], "--export-card") == 0 || std::strncmp(argv[i], "--export-card=", 14) == 0) {
      return true;
    }
    // The help lists the export's options, and needs no window either.
    for (const char* help : {"--help", "-h", "--help-all"}) {
      if (std::strcmp(argv[i], help) == 0) return true;
    }
  }
  return false;
}

int RunCardExport(const QCommandLineParser& parser, const TChannelPlan& saved, const QDate& date,
                  QTextStream& out, QTextStream& err) {
  // The lambda writes the line to err and yields kExitUsage (2).
  auto usage = [&](const QString& line) {
    err << line << Qt::endl;
    return kExitUsage;
  };
  if (!parser.isSet(QLatin1String(kExportOption)))
    return usage(QStringLiteral("--channel needs --export-card FILE"));
  const QStringList files = parser.values(QLatin1String(kExportOption));
  // values() returns one entry for each occurrence of the option.
  if (files.size() > 1) return usage(QStringLiteral("--export-card given more than once; give one FILE"));
  if (!parser.positionalArguments().isEmpty()) {
    return usage(QStringLiteral("Unexpected argument \"%1\"").arg(parser.positionalArguments().first()));
  }
  const QString file = files.first();
  // "--export-card=" with nothing after it gives an empty value.
  if (file.isEmpty()) return usage(QStringLiteral("--export-card needs a FILE name"));
  if (!CardFormatOf(file)) {
    return usage(QStringLiteral("%1: unknown file type; use a name ending in .pdf, .png or .txt").arg(file));
  }

  // The work is done on a copy, so the saved plan stays as it is. The first bad --channel stops
  // the run with its own error and nothing is written.
  TChannelPlan plan = saved;
  for (const QString& given : parser.values(QLatin1String(kChannelOption))) {
    QString error;
    if (!ApplyChannel(given, plan, error)) return usage(error);
  }

  QString error;
  if (!ExportJumperCard(file, plan, date, &error)) {
    err << error << Qt::endl;
    // A failed write exits with 1, which keeps it apart from a command-line mistake (2).
    return kExitWriteFailed;
  }
  out << QStringLiteral("Wrote the jumper card to %1").arg(file) << Qt::endl;
  return kExitWritten;
}

int CardExportCommand(const QStringList& arguments, const TChannelPlan& saved, const QDate& date,
                      QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Shows how to set the jumpers of the card's four channels."));
  const QCommandLineOption help = parser.addHelpOption();
  AddCardExportOptions(parser);
  // parse() is used rather than process(), so an unknown option or a missing value gives the
  // parser's error text and exit code 2 here.
  if (!parser.parse(arguments)) {
    err << parser.errorText() << Qt::endl;
    return kExitUsage;
  }
  // Both help forms print the same helpText and return kExitWritten (0) without exporting.
  if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
    out << parser.helpText();
    out.flush();
    return kExitWritten;
  }
  return RunCardExport(parser, saved, date, out, err);
}
