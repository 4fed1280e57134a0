#include <QApplication>
#include <QDate>
#include <QTextStream>
#include <cstdio>

#include "app/card_export_command.h"
#include "app/main_form.h"
#include "app/plan_store.h"
#include "app/settings_store.h"
#include "platform/application.h"

namespace {

// The card export runs from scripts, often where there is no display: it draws on the
// offscreen platform and never opens a window. The help that lists its options runs the
// same way.
// A script reads the one line the export prints; the toolkit's own notes about the session
// (no runtime folder, fonts) are not for it. Errors still go through.
void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

int ExportCardAndExit(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  QGuiApplication::setApplicationName(QStringLiteral("Setup"));
  QTextStream out(stdout);
  QTextStream err(stderr);
  const auto store = OpenSettingsStore();
  return CardExportCommand(QGuiApplication::arguments(), LoadChannelPlan(*store), QDate::currentDate(), out,
                           err);
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksForCardExport(argc, argv)) return ExportCardAndExit(argc, argv);

  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  // Window managers and docks match the running window to the installed desktop entry
  // by this id.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.NbQuadportSetup"));

  Application().Initialize();
  Application().CreateForm(MainForm);
  Application().Run();

  // The main form takes everything it owns with it; the channel plan was saved as it
  // changed.
  delete MainForm;
  return 0;
}
