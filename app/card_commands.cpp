// The main window's commands for the channel plan and its jumper card: the plan window
// under Settings, printing and exporting the card under File, and keeping the plan in the
// settings store.

#include <QActionEvent>
#include <QDate>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardPaths>
#include <QTimer>

#include "app/channel_plan_window.h"
#include "app/jumper_card.h"
#include "app/main_form.h"
#include "app/plan_store.h"
#include "app/settings_store.h"
#include "platform/application.h"
#include "platform/declare.h"
#include "setupctrls/board_highlight.h"

namespace {

const QString kCardFilter = QStringLiteral("PDF document (*.pdf);;PNG picture (*.png);;Plain text (*.txt)");

}  // namespace

void TMainForm::DeclareCardCommands() {
  const auto store = OpenSettingsStore();
  FPlan = LoadChannelPlan(*store);

  PrintJumperCard1 = new QAction(QStringLiteral("&Print Jumper Card..."), this);
  PrintJumperCard1->setObjectName(QStringLiteral("PrintJumperCard1"));
  ExportJumperCard1 = new QAction(QStringLiteral("E&xport Jumper Card..."), this);
  ExportJumperCard1->setObjectName(QStringLiteral("ExportJumperCard1"));
  File1->insertAction(Exit2, PrintJumperCard1);
  File1->insertAction(Exit2, ExportJumperCard1);
  File1->insertSeparator(Exit2);
  WireCommand(PrintJumperCard1, this, &TMainForm::PrintJumperCard1Click);
  WireCommand(ExportJumperCard1, this, &TMainForm::ExportJumperCard1Click);

  ChannelPlan1 = new QAction(QStringLiteral("Channel &Plan..."), this);
  ChannelPlan1->setObjectName(QStringLiteral("ChannelPlan1"));
  WireCommand(ChannelPlan1, this, &TMainForm::ChannelPlan1Click);
  // The Settings menu belongs to the settings circle, which makes it at its first paint.
  MainMenu1->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ActionAdded) {
    const auto* added = static_cast<QActionEvent*>(event)->action();
    // A circle adds its entry right after its menu; which menu is the settings circle's is
    // known once the entry is in, and the command goes below the entries.
    const bool menuMade = watched == MainMenu1 && FSettingsMenu == nullptr && added->menu() != nullptr;
    const bool entryAdded = watched == FSettingsMenu && added != ChannelPlan1 && added != FPlanSeparator;
    if (menuMade || entryAdded) QTimer::singleShot(0, this, [this] { PlacePlanCommand(); });
  }
  return QMainWindow::eventFilter(watched, event);
}

void TMainForm::PlacePlanCommand() {
  if (FSettingsMenu == nullptr) {
    FSettingsMenu = ModeHLT != nullptr ? ModeHLT->EntryMenu() : nullptr;
    if (FSettingsMenu == nullptr) return;
    FSettingsMenu->installEventFilter(this);
  }
  const QList<QAction*> actions = FSettingsMenu->actions();
  if (!actions.isEmpty() && actions.last() == ChannelPlan1) return;
  if (FPlanSeparator != nullptr) FSettingsMenu->removeAction(FPlanSeparator);
  FSettingsMenu->removeAction(ChannelPlan1);
  if (FPlanSeparator == nullptr) {
    FPlanSeparator = new QAction(this);
    FPlanSeparator->setSeparator(true);
  }
  FSettingsMenu->addAction(FPlanSeparator);
  FSettingsMenu->addAction(ChannelPlan1);
}

void TMainForm::SetPlan(const TChannelPlan& plan) {
  // The plan window edits this very plan; a plan set from elsewhere is shown there too.
  if (&plan != &FPlan) FPlan = plan;
  if (FPlanWindow != nullptr) FPlanWindow->SetPlan(FPlan);
  const auto store = OpenSettingsStore();
  if (SaveChannelPlan(*store, FPlan) || FSaveFailureShown) return;
  // One message is enough: the plan stays in use for this run.
  FSaveFailureShown = true;
  Application().MessageBox(
      QStringLiteral("The channel plan could not be saved to %1. Your changes stay in use until the program "
                     "closes.")
          .arg(store->fileName()),
      QStringLiteral("Channel Plan"), MB_OK | MB_ICONEXCLAMATION);
}

void TMainForm::ChannelPlan1Click(QObject* /*Sender*/) {
  if (FPlanWindow == nullptr) {
    FPlanWindow = new TChannelPlanWindow(this, BoardImage1, FPlan);
    FPlanWindow->SetOnPlanChanged([this](const TChannelPlan& plan) { SetPlan(plan); });
  }
  FPlanWindow->show();
  FPlanWindow->raise();
  FPlanWindow->activateWindow();
}

void TMainForm::PrintJumperCard1Click(QObject* /*Sender*/) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(QStringLiteral("%1 Jumper Card").arg(QLatin1String(kCardProductName)));
  QPrintDialog dialog(&printer, this);
  dialog.setWindowTitle(QStringLiteral("Print Jumper Card"));
  if (dialog.exec() != QDialog::Accepted) return;
  QPainter painter;
  if (!painter.begin(&printer)) {
    Application().MessageBox(QStringLiteral("The printer could not be started."),
                             QStringLiteral("Print Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The painter starts at the printable area's corner, which is where the card goes.
  PaintJumperCard(painter, QRectF(0, 0, printer.width(), printer.height()), FPlan, QDate::currentDate());
}

void TMainForm::ExportJumperCard1Click(QObject* /*Sender*/) {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString chosenFilter;
  QString file =
      QFileDialog::getSaveFileName(this, QStringLiteral("Export Jumper Card"),
                                   folder + QStringLiteral("/jumper-card.pdf"), kCardFilter, &chosenFilter);
  if (file.isEmpty()) return;
  // A name without a known extension takes the one of the chosen file type.
  if (!CardFormatOf(file)) {
    if (chosenFilter.contains(QLatin1String("*.png"))) {
      file += QStringLiteral(".png");
    } else if (chosenFilter.contains(QLatin1String("*.txt"))) {
      file += QStringLiteral(".txt");
    } else {
      file += QStringLiteral(".pdf");
    }
  }
  ExportJumperCardTo(file);
}

bool TMainForm::ExportJumperCardTo(const QString& fileName) {
  QString error;
  if (ExportJumperCard(fileName, FPlan, QDate::currentDate(), &error)) return true;
  Application().MessageBox(error, QStringLiteral("Export Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
  return false;
}
