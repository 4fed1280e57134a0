// The card export's options as the program's one parser and its --help know them.

#include "app/plan/card_export_options.h"

#include "app/plan/channel_plan.h"

using namespace BoardSetup;

namespace {

// Lists every mode in list order as "key (Name)", joined by commas, for example "rs232 (RS 232
// Mode), rs422 (RS 422 Mode), …". Every index below kModeCount yields a mode, so the dereference
// always finds a value.
QString ModeList() {
  QStringList described;
  for (int i = 0; i < kModeCount; ++i) {
    const TChannelMode mode = *TChannelMode::FromEntry(i);
    described << QStringLiteral("%1 (%2)").arg(mode.Key(), mode.Name());
  }
  return described.join(QStringLiteral(", "));
}

}  // namespace

// Registers both options. The --channel description embeds ModeList, so --help shows each MODE
// value it accepts. FILE and LETTER=MODE are the value names that --help prints.
void AddCardExportOptions(QCommandLineParser& parser) {
  parser.addOption(QCommandLineOption(
      QLatin1String(kExportCardOption),
      QStringLiteral(
          "Write the jumper card for the saved channel plan to FILE (.pdf, .png or .txt) and exit, "
          "without opening a window."),
      QStringLiteral("FILE")));
  parser.addOption(QCommandLineOption(
      QLatin1String(kChannelOption),
      QStringLiteral(
          "With --export-card or --apply-ports: set channel LETTER (A to D) to MODE; may be repeated. "
          "MODE is one of: %1.")
          .arg(ModeList()),
      QStringLiteral("LETTER=MODE")));
}
