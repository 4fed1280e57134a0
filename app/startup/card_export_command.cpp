// The jumper card written from the command line: reading the channel options, writing the
// card, and the exit codes.

#include "app/startup/card_export_command.h"

#include "app/files/checked_file.h"
#include "app/files/shown_text.h"
#include "app/plan/channel_options.h"
#include "app/plan/jumper_card.h"
#include "app/startup/command_line.h"

using namespace BoardSetup;

namespace {

// Lists each mode's key in entry order, 0 to kModeCount-1, for the unknown-mode message.
QStringList ModeKeys() {
  QStringList keys;
  for (int i = 0; i < kModeCount; ++i) keys << TChannelMode::FromEntry(i)->Key();
  return keys;
}

// Applies one "A=MODE" to the plan and gives its channel, or says what is wrong with it.
std::optional<int> ApplyChannel(const QString& given, TChannelPlan& plan, QString& error) {
  // Splits at the first '='; everything after it is handed to FromKey as the key, with no trimming
  // here.
  const qsizetype equals = given.indexOf(u'=');
  if (equals < 0) {
    error = QStringLiteral("--channel %1: write it as LETTER=MODE, for example A=rs485-2w")
                .arg(ShownValue(given));
    return std::nullopt;
  }
  // Spaces around the letter are dropped, so " A=rs485-2w" gives the letter "A".
  const QString letter = given.left(equals).trimmed();
  const QString key = given.mid(equals + 1);
  const auto channel = TChannelPlan::ChannelOfLetter(letter);
  if (!channel) {
    error = QStringLiteral("--channel %1: unknown channel \"%2\"; channels are A to D")
                .arg(ShownValue(given), ShownValue(letter));
    return std::nullopt;
  }
  const auto mode = TChannelMode::FromKey(key);
  if (!mode) {
    error = QStringLiteral("--channel %1: unknown mode \"%2\"; modes are %3")
                .arg(ShownValue(given), ShownValue(key.trimmed()), ModeKeys().join(QStringLiteral(", ")));
    return std::nullopt;
  }
  // Writes into the caller's working copy, never into the saved plan.
  plan.SetMode(*channel, *mode);
  return channel;
}

}  // namespace

int RunCardExport(const QMap<QString, QStringList>& values, const TChannelPlan& saved, const QDate& date,
                  QTextStream& out, QTextStream& err, const QString& savedProblem) {
  // Every command-line mistake writes one line to err and returns exit code 2.
  auto usage = [&](const QString& line) {
    err << line << Qt::endl;
    return kExitUsage;
  };
  // Checked before any channel, so --channel without a file fails with this line even when the
  // channels are wrong.
  if (!values.contains(QLatin1String(kExportCardOption)))
    return usage(QStringLiteral("--channel needs --export-card FILE"));
  const QStringList files = values.value(QLatin1String(kExportCardOption));
  // A repeated --export-card is refused rather than taking one of its values.
  if (files.size() > 1) return usage(QStringLiteral("--export-card given more than once; give one FILE"));
  const QString file = files.value(0);
  if (file.isEmpty()) return usage(QStringLiteral("--export-card needs a FILE name"));
  // The name's extension decides the format before any channel is read, so a bad name fails at
  // once.
  if (!CardFormatOf(file)) {
    return usage(QStringLiteral("%1: unknown file type; use a name ending in .pdf, .png or .txt")
                     .arg(ShownName(file)));
  }

  // The changes go into this copy, so the saved plan stays as it was.
  TChannelPlan plan = saved;
  TChannelsGiven given{QLatin1String(kChannelOption)};
  for (const QString& change : values.value(QLatin1String(kChannelOption))) {
    QString error;
    const std::optional<int> channel = ApplyChannel(change, plan, error);
    if (!channel) return usage(error);
    // Each change is applied first and then checked for a repeat, so "A=x" followed by "A=y" fails
    // with exit code 2.
    if (const QString twice = given.Note(*channel, change); !twice.isEmpty()) return usage(twice);
  }
  // When the settings file could not be read, the export goes on only if --channel set every
  // channel. For example, giving only A and B ends with exit 1.
  if (!savedProblem.isEmpty() && !plan.AllSet()) {
    err << savedProblem << QStringLiteral("; give every channel with --channel") << Qt::endl;
    return kExitWriteFailed;
  }

  QString error;
  // A failed write exits with 1 and a usage error with 2, so a script can tell them apart.
  if (!ExportJumperCard(file, plan, date, &error)) {
    err << error << Qt::endl;
    return kExitWriteFailed;
  }
  out << QStringLiteral("Wrote the jumper card to %1").arg(ShownName(file)) << Qt::endl;
  return kExitWritten;
}

int CardExportCommand(const QStringList& arguments, const TChannelPlan& saved, const QDate& date,
                      QTextStream& out, QTextStream& err, const QString& savedProblem) {
  // Help, version and parse errors end here with the parser's text and exit code; any other result
  // is run as an export.
  const TCommandLineResult commandLine = ParseCommandLine(arguments);
  if (commandLine.Action == clExit) {
    out << commandLine.Output;
    err << commandLine.Error;
    out.flush();
    err.flush();
    return commandLine.ExitCode;
  }
  return RunCardExport(commandLine.Values, saved, date, out, err, savedProblem);
}
