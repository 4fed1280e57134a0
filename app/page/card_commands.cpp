// The main window's commands for the channel plan and its jumper card: the plan window
// under Settings, printing and exporting the card under File, and keeping the plan in the
// settings store.

#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/declare.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "app/files/checked_file.h"
#include "app/files/settings_store.h"
#include "app/page/channel_plan_window.h"
#include "app/page/main_form.h"
#include "app/plan/jumper_card.h"
#include "app/printing/card_printer.h"

using namespace BoardSetup;

namespace {

// The three choices are separated by ";;". The one the user picks comes back in chosenFilter and
// goes to WithCardExtension.
const QString kCardFilter = QStringLiteral("PDF document (*.pdf);;PNG picture (*.png);;Plain text (*.txt)");

}  // namespace

// The plan document is made first because the signal connections, the read-problem notice and the
// card commands all use FDocument. The File commands are put before Exit. The Channel Plan command
// waits until a settings circle has made its menu.
void TMainForm::DeclareCardCommands() {
  FDocument = new TPlanDocument(SettingsFilePath(), this);
  // Said once, at the start: the plan then shows its channels as not set, and the file is left
  // as it is until the user has chosen every channel.
  if (!FDocument->ReadProblem().isEmpty()) {
    // The zero timer defers the box until the event loop runs, after construction, so it appears
    // over a shown window. The problem text is copied into the lambda when the timer is set.
    QTimer::singleShot(0, this, [this, problem = FDocument->ReadProblem()] {
      Application().MessageBox(
          problem + QStringLiteral(
                        ".\n\nThe channel plan shows its channels as not set. The file is left as it is: a "
                        "change you make is kept in the program, and nothing of the file is replaced "
                        "unless you choose to."),
          QStringLiteral("Channel Plan"), MB_OK | MB_ICONEXCLAMATION);
    });
  }
  // A new plan and a new selected channel both need the popup and status line refreshed, in that
  // order.
  connect(FDocument, &TPlanDocument::planChanged, this, [this] {
    ShowSelectedChannelInPopup();
    UpdateStatusLine();
  });
  connect(FDocument, &TPlanDocument::selectedChannelChanged, this, [this] {
    ShowSelectedChannelInPopup();
    UpdateStatusLine();
  });
  connect(FDocument, &TPlanDocument::saveTried, this, &TMainForm::PlanSaveTried);
  // This works from FLastDone as PlanSaveTried last set it. After a Kept or Failed outcome,
  // FLastDone begins differently, and that status line is left showing.
  connect(FDocument, &TPlanDocument::portsFound, this, [this](const QString& ports) {
    // Said only when they were kept: a failed save has said so already.
    if (!FLastDone.startsWith(QLatin1String("Plan saved"))) return;
    FLastDone = QStringLiteral("Ports found on this computer, saved for the channels: %1").arg(ports);
    UpdateStatusLine();
  });

  PrintJumperCard1 = new QAction(QStringLiteral("&Print Jumper Card..."), this);
  PrintJumperCard1->setObjectName(QStringLiteral("PrintJumperCard1"));
  ExportJumperCard1 = new QAction(QStringLiteral("E&xport Jumper Card..."), this);
  ExportJumperCard1->setObjectName(QStringLiteral("ExportJumperCard1"));
  // Each insertAction goes just above Exit2, so the menu reads Print, Export, separator, Exit.
  File1->insertAction(Exit2, PrintJumperCard1);
  File1->insertAction(Exit2, ExportJumperCard1);
  File1->insertSeparator(Exit2);
  WireCommand(PrintJumperCard1, this, &TMainForm::PrintJumperCard1Click);
  WireCommand(ExportJumperCard1, this, &TMainForm::ExportJumperCard1Click);
  DeclarePlanFileCommands();

  ChannelPlan1 = new QAction(QStringLiteral("Channel &Plan..."), this);
  ChannelPlan1->setObjectName(QStringLiteral("ChannelPlan1"));
  WireCommand(ChannelPlan1, this, &TMainForm::ChannelPlan1Click);
  // The Settings menu belongs to the settings circles, which list themselves in it at their first
  // paint; the command goes below their entries.
  for (TBoardHighlight* circle : BoardImage1->findChildren<TBoardHighlight*>()) {
    if (circle->HighlightType() != SetupCtrls::htSettings) continue;
    connect(circle, &TBoardHighlight::menuEntryAdded, this, [this](QMenu* menu) {
      FSettingsMenu = menu;
      PlacePlanCommand();
    });
  }
}

// A shown or hidden ModePNL changes what the status line says. The event still goes to the base
// class, whose answer is returned.
bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ModePNL && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
    UpdateStatusLine();
  return QMainWindow::eventFilter(watched, event);
}

// This keeps the separator and ChannelPlan1 as the menu's last two actions. For example, [A, sep,
// Plan] plus a new B becomes [A, sep, Plan, B]. The two removals leave [A, B], and the appends
// give [A, B, sep, Plan]. The separator is made once and reused, so calls never stack separators.
void TMainForm::PlacePlanCommand() {
  if (FSettingsMenu == nullptr) return;
  const QList<QAction*> actions = FSettingsMenu->actions();
  // Already last: nothing to move, and removing and re-adding would be wasted work.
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

void TMainForm::PlanSaveTried(TSettingsFile::TSaved outcome, const QString& error) {
  switch (outcome) {
    case TSettingsFile::TSaved::Saved:
      FLastDone = QStringLiteral("Plan saved to %1").arg(FDocument->SettingsPath());
      // A successful save, from Retry, Replace or a later change, takes down any save question
      // still open.
      if (FSaveProblemBox) FSaveProblemBox->close();
      UpdateStatusLine();
      return;
    case TSettingsFile::TSaved::Kept:
      FLastDone = QStringLiteral("Change kept, not saved: %1").arg(error);
      UpdateStatusLine();
      // Kept means nothing was written, so the user is offered Retry, Replace or Keep. Failed gets
      // a one-time message instead.
      AskAboutUnreadableSettings(error);
      return;
    case TSettingsFile::TSaved::Failed:
      FLastDone = QStringLiteral("Change not saved: %1").arg(error);
      UpdateStatusLine();
      ShowSettingsSaveFailure(error);
      return;
  }
}

// The box is built once, and each call sets its text again. open() shows it modal to the window
// without blocking, so this returns at once.
void TMainForm::AskAboutUnreadableSettings(const QString& problem) {
  // The user chose to keep the change unsaved for this problem; the status line goes on saying
  // so, and a new problem asks again.
  if (problem == FKeptUnsavedFor) return;
  if (FSaveProblemBox == nullptr) {
    FSaveProblemBox = new QMessageBox(QMessageBox::Warning, QStringLiteral("Save Channel Plan"), QString(),
                                      QMessageBox::NoButton, this);
    FSaveProblemBox->setObjectName(QStringLiteral("SaveProblemBox"));
    // Closing the box deletes it.
    FSaveProblemBox->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* retry = FSaveProblemBox->addButton(QStringLiteral("&Retry"), QMessageBox::AcceptRole);
    retry->setObjectName(QStringLiteral("RetryButton"));
    QPushButton* replace =
        FSaveProblemBox->addButton(QStringLiteral("Re&place File..."), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("ReplaceButton"));
    QPushButton* keep = FSaveProblemBox->addButton(QStringLiteral("&Keep Unsaved"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("KeepUnsavedButton"));
    // Enter retries. Escape means Keep Unsaved, so dismissing the box never replaces anything.
    FSaveProblemBox->setDefaultButton(retry);
    FSaveProblemBox->setEscapeButton(keep);
    // The answer is acted on once the box has gone, so a question it leads to stands alone.
    connect(retry, &QPushButton::clicked, this, [this] {
      QTimer::singleShot(0, this, [this] { Guarded(this, [this] { FDocument->Save(); }); });
    });
    connect(replace, &QPushButton::clicked, this, [this] {
      QTimer::singleShot(0, this, [this] { Guarded(this, [this] { ReplaceSettingsFile(); }); });
    });
    // FAskedAbout is used, not the `problem` this call received: it holds the text shown when Keep
    // was clicked.
    connect(keep, &QPushButton::clicked, this, [this] { FKeptUnsavedFor = FAskedAbout; });
  }
  // Set on every call, so Keep always records the problem the box is showing now.
  FAskedAbout = problem;
  FSaveProblemBox->setText(
      problem +
      QStringLiteral(".\n\nYour change is kept in the program (Edit, Undo takes it back) and nothing "
                     "was written. Fix the file and choose Retry, or replace the file."));
  FSaveProblemBox->open();
}

void TMainForm::ReplaceSettingsFile() {
  // The file is read again, since it may have been mended or changed since the question was asked.
  const TSettingsFile current(FDocument->SettingsPath());
  if (!current.Unreadable()) {
    // Mended meanwhile: nothing of it is lost.
    FDocument->Save();
    return;
  }
  // MB_DEFBUTTON2 makes No the default, so Enter does not replace the file. LostByReplacing names
  // exactly the lines or whole file that would go.
  const int answer = Application().MessageBox(
      QStringLiteral("Replace %1?\n\nThis is lost: %2. Everything else the file holds is kept, and the "
                     "channel plan is written into it.")
          .arg(ShownName(current.Path()), current.LostByReplacing()),
      QStringLiteral("Replace Settings File"), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
  if (answer != IDYES) {
    // A No brings back the save question with the problem as it is now, which may differ from the
    // one asked about before.
    AskAboutUnreadableSettings(current.Problem());
    return;
  }
  // Replace is passed only after an explicit Yes, for a file found unreadable just above.
  FDocument->Save(TSettingsFile::TUnreadable::Replace);
}

void TMainForm::ShowSettingsSaveFailure(const QString& error) {
  // One message is enough: the plan and the view stay in use for this run.
  if (FSaveFailureShown) return;
  // Never reset here, so only the first Failed outcome of a run shows a box. Later ones only
  // change the status line.
  FSaveFailureShown = true;
  Application().MessageBox(
      QStringLiteral(
          "The settings could not be saved. %1.\n\nYour changes stay in use until the program closes.")
          .arg(error),
      QStringLiteral("Channel Plan"), MB_OK | MB_ICONEXCLAMATION);
}

void TMainForm::ChannelPlan1Click(QObject* /*Sender*/) {
  // The window is made on first use and reused afterwards. show, raise and activateWindow bring it
  // forward if it is already open or behind others.
  if (FPlanWindow == nullptr) {
    FPlanWindow = new TChannelPlanWindow(this, BoardImage1, FDocument);
  }
  FPlanWindow->show();
  FPlanWindow->raise();
  FPlanWindow->activateWindow();
}

void TMainForm::PrintJumperCard1Click(QObject* /*Sender*/) {
  // An empty text means every channel is set. Otherwise it names what is missing, and nothing is
  // printed.
  if (const QString unset = Plan().UnsetChannelsText(); !unset.isEmpty()) {
    Application().MessageBox(unset + QStringLiteral(" (Settings, Channel Plan)."),
                             QStringLiteral("Print Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  QString problem;
  // The printing code is loaded at run time from the program's folder. When that fails, `problem`
  // says why and export is offered in its place.
  const CardPrint::TPrintFunction print =
      CardPrint::LoadPrintFunction(QCoreApplication::applicationDirPath(), &problem);
  if (print == nullptr) {
    Application().MessageBox(
        QStringLiteral("The printing part of the program could not be loaded: %1.\n\nThe card can still be "
                       "exported (File, Export Jumper Card) and printed from the exported file.")
            .arg(problem),
        QStringLiteral("Print Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // The plan and date are taken once, so every page is painted from the same values. The painting
  // lambda holds them by reference and is used only during the print call.
  const TChannelPlan plan = Plan();
  const QDate date = QDate::currentDate();
  const CardPrint::TOutcome outcome =
      print(this, {QStringLiteral("Print Jumper Card"),
                   QStringLiteral("%1 Jumper Card").arg(QLatin1String(kCardProductName)),
                   // The painter starts at the printable area's corner, which is where the card goes.
                   [&plan, &date](QPainter& painter, const QRectF& page) {
                     PaintJumperCard(painter, page, plan, date);
                   }});
  // Only NotStarted is reported; any other outcome ends without a message.
  if (outcome == CardPrint::TOutcome::NotStarted) {
    Application().MessageBox(QStringLiteral("The printer could not be started."),
                             QStringLiteral("Print Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
  }
}

void TMainForm::ExportJumperCard1Click(QObject* /*Sender*/) {
  if (const QString unset = Plan().UnsetChannelsText(); !unset.isEmpty()) {
    Application().MessageBox(unset + QStringLiteral(" (Settings, Channel Plan)."),
                             QStringLiteral("Export Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  QString chosenFilter;
  // The dialog would ask about the name as typed, before the extension is added; the question
  // is asked below about the name that is really written.
  QString file = QFileDialog::getSaveFileName(this, QStringLiteral("Export Jumper Card"),
                                              folder + QStringLiteral("/jumper-card.pdf"), kCardFilter,
                                              &chosenFilter, QFileDialog::DontConfirmOverwrite);
  // An empty name means the dialog was cancelled.
  if (file.isEmpty()) return;
  file = WithCardExtension(file, chosenFilter);
  const QFileInfo existing(file);
  // exists() follows a symbolic link and is false for one whose target is missing. isSymLink
  // catches that case, so the user is still asked before the name is written. No is the default.
  if (existing.exists() || existing.isSymLink()) {
    const int answer = Application().MessageBox(
        QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(existing.fileName()),
        QStringLiteral("Export Jumper Card"), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    if (answer != IDYES) return;
  }
  ExportJumperCardTo(file);
}

// The status line names the written file on success. On failure, the error from ExportJumperCard
// is shown as it is, and false is returned; the menu command ignores the result.
bool TMainForm::ExportJumperCardTo(const QString& fileName) {
  QString error;
  if (ExportJumperCard(fileName, Plan(), QDate::currentDate(), &error)) {
    FLastDone = QStringLiteral("Card exported to %1").arg(fileName);
    UpdateStatusLine();
    return true;
  }
  Application().MessageBox(error, QStringLiteral("Export Jumper Card"), MB_OK | MB_ICONEXCLAMATION);
  return false;
}
