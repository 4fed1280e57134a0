// TMainForm: the program's one main window, the product page with its menus and commands.

#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QUndoStack>

#include "app/files/settings_store.h"
#include "app/plan/channel_mode_jumpers.h"
#include "app/plan/channel_plan.h"
#include "app/ports/plan_document.h"

namespace BoardSetup {
class TBoardImage;
class TBoardHighlight;
class TRadioPanel;
class TSetupSupporter;
}  // namespace BoardSetup
class TChannelPlanWindow;
class TViewZoom;
class TBoardScroller;

// The one main window: the board page with its menu. Its members are the components
// declared on it; the page itself is declared in its own file.
class TMainForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainForm(QWidget* parent = nullptr);
  ~TMainForm() override;

  // Declared components, in declared order.
  BoardSetup::TBoardImage* BoardImage1 = nullptr;
  BoardSetup::TBoardHighlight* ModeHLT = nullptr;
  BoardSetup::TBoardHighlight* ledHLT = nullptr;
  BoardSetup::TBoardHighlight* usbHLT = nullptr;
  BoardSetup::TRadioPanel* ModePNL = nullptr;
  BoardSetup::TTwoJumper* ModeTx = nullptr;
  QLabel* Label3 = nullptr;
  BoardSetup::TThreeJumper* modeJMP = nullptr;
  BoardSetup::TTwoJumper* ModeRx = nullptr;
  BoardSetup::TTwoJumper* Term = nullptr;
  BoardSetup::TTwoJumper* TxRxPlus = nullptr;
  BoardSetup::TTwoJumper* TxRxMinus = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label1 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QComboBox* modeCOMBO = nullptr;
  BoardSetup::TRadioPanel* ledPNL = nullptr;
  BoardSetup::TRadioPanel* usbPNL = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* File1 = nullptr;
  QAction* PrintJumperCard1 = nullptr;
  QAction* ExportJumperCard1 = nullptr;
  QAction* Exit2 = nullptr;
  QMenu* Help1 = nullptr;
  QAction* Howtousethisprogram1 = nullptr;
  QAction* TechnicalSupport1 = nullptr;
  BoardSetup::TSetupSupporter* SetSup = nullptr;
  // Edit: undo and redo of plan changes, between File and View.
  QMenu* Edit1 = nullptr;
  QAction* Undo1 = nullptr;
  QAction* Redo1 = nullptr;
  // Help, User Guide (F1).
  QAction* UserGuide1 = nullptr;
  // Added to the Settings menu once the circles have made it.
  QAction* ChannelPlan1 = nullptr;
  // The View menu and the board's zoom, after the declared page.
  TViewZoom* ViewZoom = nullptr;
  // Scrolls and pans the zoomed board.
  TBoardScroller* Scroller = nullptr;

  // Published handlers: the window and its commands.
  void Exit2Click(QObject* Sender);
  void FormCreate(QObject* Sender);
  void Howtousethisprogram1Click(QObject* Sender);
  void TechnicalSupport1Click(QObject* Sender);
  void Closehelpdialog1Click(QObject* Sender);
  void DisplayClick(QObject* Sender);

  // Published handlers: the channel mode list and jumpers.
  void modeCOMBOChange(QObject* Sender);
  void modeJMPClick(QObject* Sender);
  void ModeTxClick(QObject* Sender);
  void ModeRxClick(QObject* Sender);
  void TermClick(QObject* Sender);
  void TxRxPlusClick(QObject* Sender);
  void TxRxMinusClick(QObject* Sender);

  // Handlers: the channel plan and its jumper card.
  void ChannelPlan1Click(QObject* Sender);
  void PrintJumperCard1Click(QObject* Sender);
  void ExportJumperCard1Click(QObject* Sender);

  // File: the plan as a file, and the system plan that sets the ports at every start.
  QAction* OpenPlan1 = nullptr;
  QAction* SavePlanAs1 = nullptr;
  QAction* ApplyAtEveryStart1 = nullptr;
  void OpenPlan1Click(QObject* Sender);
  void SavePlanAs1Click(QObject* Sender);
  void ApplyAtEveryStart1Click(QObject* Sender);
  // Takes the plan file's modes as one undoable change and its ports; reports a failure in a
  // message box. Returns whether it was read.
  bool OpenPlanFrom(const QString& fileName);
  // Writes the current plan and ports to `fileName`; reports a failure in a message box.
  bool SavePlanTo(const QString& fileName);

  // The plan of all four channels, which every window of the program shows and edits.
  TPlanDocument* Document() const { return FDocument; }
  const TChannelPlan& Plan() const { return FDocument->Plan(); }
  // The Channel Plan question shown while the settings file cannot be read and a change is kept
  // unsaved (Retry, Replace File..., Keep Unsaved), or null.
  QMessageBox* SaveProblemBox() const { return FSaveProblemBox; }
  // Tells the user that a settings save failed, the first time one does in this run.
  void ShowSettingsSaveFailure(const QString& error);
  // A change the user made: one step on the plan's undo stack, saved at once.
  void ChangePlan(const TChannelPlan& plan) { FDocument->ChangePlan(plan); }
  QUndoStack* UndoStack() const { return FDocument->UndoStack(); }
  // The channel the Mode Settings popup and the plan window show and edit (0 for A).
  int SelectedChannel() const { return FDocument->SelectedChannel(); }
  void SelectChannel(int channel) { FDocument->SelectChannel(channel); }
  // The main window's status line: the channel, the zoom, what was last saved or exported.
  QString StatusText() const;
  void UserGuide1Click(QObject* Sender);
  // The plan window, once it has been opened.
  TChannelPlanWindow* PlanWindow() const { return FPlanWindow; }
  // Writes the card for the plan to `fileName`, as the export command does after its file
  // dialog; reports a failure in a message box. Returns whether the file was written.
  bool ExportJumperCardTo(const QString& fileName);

  TModeJumpers ModeJumpers() const { return {modeJMP, ModeTx, ModeRx, Term, TxRxPlus, TxRxMinus}; }

  // The client area, on which the page's controls are placed.
  // It scrolls in the central scroll area.
  QWidget* Client() const { return FClient; }

  // Where the restored window's frame goes: the declared bounds, kept inside the work area.
  static QRect RestoredFrame(const QRect& Declared, const QRect& WorkArea);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Restoring from maximised keeps the whole frame, title bar included, on the screen.
  void changeEvent(QEvent* event) override;

 private:
  void DeclareWindow();
  void DeclareMenu();
  void DeclareBoardImage();
  // This product's page: circles, option panels, mode controls, supporter.
  void DeclarePage();
  void DeclareModePanel();
  void DeclareCardCommands();
  void DeclarePlanFileCommands();
  void DeclareEditMenu();
  void DeclareStatusLine();
  void UpdateStatusLine();
  // Tells the status line what a save of the plan did, and asks or warns when it did not save.
  void PlanSaveTried(TSettingsFile::TSaved outcome, const QString& error);
  // The settings file could not be read at a save: asks whether to retry or replace it.
  void AskAboutUnreadableSettings(const QString& problem);
  // Replaces the unreadable settings file once the user has confirmed what is lost.
  void ReplaceSettingsFile();
  // The popup's list and drawings show the selected channel's mode of the plan.
  void ShowSelectedChannelInPopup();
  // The popup's list or a drawing chose a mode (a list entry) for the selected channel.
  void PopupModeChosen(int entry);
  // Keys that act in every window of the program: undo, redo and zoom.
  void MakeShortcutsGlobal();
  // Keeps the channel plan command last in the Settings menu, under a separator.
  void PlacePlanCommand();

  QWidget* FClient = nullptr;
  TPlanDocument* FDocument = nullptr;
  TChannelPlanWindow* FPlanWindow = nullptr;
  QMenu* FSettingsMenu = nullptr;
  QAction* FPlanSeparator = nullptr;
  bool FSaveFailureShown = false;
  QPointer<QMessageBox> FSaveProblemBox;
  // The problem for which the user chose to keep a change unsaved.
  QString FKeptUnsavedFor;
  QString FAskedAbout;
  QLabel* FStatusChannel = nullptr;
  QLabel* FStatusZoom = nullptr;
  QLabel* FStatusDone = nullptr;
  // What was last saved or exported, and where.
  QString FLastDone;
  // The outline of the selected channel's block while the Mode Settings popup is open.
  class TBoardMark* FModeMark = nullptr;
  QWidget* FUserGuide = nullptr;

  void KeepRestoredFrameInWorkArea();

  int FRestoreLooksLeft = 0;
};

// The application's main form, set at program start.
extern TMainForm* MainForm;
