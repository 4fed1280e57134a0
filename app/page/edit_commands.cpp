// The main window's Edit menu (undo and redo of plan changes), the one plan that the Mode
// Settings popup and the plan window both show and edit, and the status line that tells the
// user the channel, the zoom and what was last saved.

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>

#include "BoardSetup/platform/combo_edit_field.h"
#include "BoardSetup/platform/declare.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "app/page/channel_plan_window.h"
#include "app/page/main_form.h"
#include "app/page/user_guide.h"
#include "app/plan/channel_blocks.h"
#include "app/view/board_mark.h"
#include "app/view/status_label.h"
#include "app/view/view_zoom.h"

using namespace BoardSetup;

namespace {

// Lets the keys of the given actions past a list's edit field that would take them for its own,
// so that Ctrl+Z in the popup's mode list undoes the last change of the plan: the field's own
// text undo has nothing worth keeping there, as the list always ends on a mode's name. The list
// hands the field every key it is asked about, so both are watched.
class TActionKeysPastField : public QObject {
 public:
  TActionKeysPastField(QComboBox* list, QList<QAction*> actions)
      : QObject(list), FActions(std::move(actions)) {
    list->installEventFilter(this);
    WithEditField(list, this, [this](QLineEdit* field) { field->installEventFilter(this); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(key->keyCombination());
    for (const QAction* action : FActions) {
      for (const QKeySequence& shortcut : action->shortcuts()) {
        if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
          // Left unaccepted, the override lets the shortcut have the key.
          event->ignore();
          return true;
        }
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QList<QAction*> FActions;
};

}  // namespace

void TMainForm::DeclareEditMenu() {
  Edit1 = new QMenu(QStringLiteral("&Edit"), MainMenu1);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  // Between File and View.
  const QList<QAction*> menus = MainMenu1->actions();
  MainMenu1->insertMenu(menus.size() > 1 ? menus.at(1) : nullptr, Edit1);
  Undo1 = UndoStack()->createUndoAction(this, QStringLiteral("&Undo"));
  Undo1->setObjectName(QStringLiteral("Undo1"));
  Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  Redo1 = UndoStack()->createRedoAction(this, QStringLiteral("&Redo"));
  Redo1->setObjectName(QStringLiteral("Redo1"));
  Redo1->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  Edit1->addAction(Undo1);
  Edit1->addAction(Redo1);

  UserGuide1 = new QAction(QStringLiteral("&User Guide"), this);
  UserGuide1->setObjectName(QStringLiteral("UserGuide1"));
  UserGuide1->setShortcut(QKeySequence(Qt::Key_F1));
  Help1->insertAction(Help1->actions().value(0), UserGuide1);
  WireCommand(UserGuide1, this, &TMainForm::UserGuide1Click);
}

void TMainForm::MakeShortcutsGlobal() {
  // The popups, the plan window, the help window and the guide are windows of their own; the
  // keys that change the plan or the view work from each of them as from the main window.
  for (QAction* action : {Undo1, Redo1, ViewZoom->ZoomInAction(), ViewZoom->ZoomOutAction(),
                          ViewZoom->ActualSizeAction(), UserGuide1}) {
    action->setShortcutContext(Qt::ApplicationShortcut);
  }
  if (modeCOMBO != nullptr) new TActionKeysPastField(modeCOMBO, {Undo1, Redo1});
}

void TMainForm::DeclareStatusLine() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusLine"));
  bar->setSizeGripEnabled(false);
  FStatusChannel = new TStatusLabel(bar);
  FStatusChannel->setObjectName(QStringLiteral("StatusChannel"));
  FStatusZoom = new QLabel(bar);
  FStatusZoom->setObjectName(QStringLiteral("StatusZoom"));
  FStatusDone = new QLabel(bar);
  FStatusDone->setObjectName(QStringLiteral("StatusDone"));
  // A long path is cut in the middle, where the folders are, never at the file's name.
  FStatusDone->setMinimumWidth(1);
  bar->addWidget(FStatusChannel);
  bar->addWidget(FStatusZoom);
  bar->addWidget(FStatusDone, 1);

  FModeMark = new TBoardMark(BoardImage1);
  FModeMark->setObjectName(QStringLiteral("ModeMark"));
  // The option panel is shown and hidden with its popup.
  ModePNL->installEventFilter(this);
  connect(ViewZoom, &TViewZoom::zoomChanged, this, [this] { UpdateStatusLine(); });
  UpdateStatusLine();
}

void TMainForm::UpdateStatusLine() {
  if (FStatusChannel == nullptr) return;
  const bool popupOpen = ModePNL != nullptr && ModePNL->isVisible();
  const int channel = SelectedChannel();
  const QString letter = TChannelPlan::ChannelLetter(channel);
  const QString mode = Plan().ShownModeName(channel);
  FStatusChannel->setText(popupOpen ? QStringLiteral("Mode Settings: channel %1, %2").arg(letter, mode)
                                    : QStringLiteral("Channel %1: %2").arg(letter, mode));
  if (FModeMark != nullptr) {
    FModeMark->SetPhotoRect(popupOpen ? ChannelBlockOnPhoto(channel) : QRect());
    FModeMark->SetNotSet(!Plan().IsSet(channel));
  }
  const double zoom = BoardImage1 != nullptr ? BoardImage1->Zoom() : 1.0;
  const bool fitted = ViewZoom != nullptr && ViewZoom->FitToWindow();
  FStatusZoom->setText(QStringLiteral("Zoom %1 %%2")
                           .arg(qRound(zoom * 100))
                           .arg(fitted ? QStringLiteral(" (fitted)") : QString()));
  FStatusDone->setText(FLastDone);
  FStatusDone->setToolTip(FLastDone);
}

QString TMainForm::StatusText() const {
  if (FStatusChannel == nullptr) return {};
  QStringList parts{FStatusChannel->text(), FStatusZoom->text()};
  if (!FStatusDone->text().isEmpty()) parts << FStatusDone->text();
  return parts.join(QStringLiteral(" | "));
}

void TMainForm::ShowSelectedChannelInPopup() {
  if (modeCOMBO == nullptr) return;
  const int channel = SelectedChannel();
  const TChannelMode mode = Plan().Mode(channel);
  const bool set = Plan().IsSet(channel);
  // A channel without a mode selects no entry; the empty field says "Not set", and no entry
  // stands for it, so none can be chosen.
  SetEditPlaceholder(modeCOMBO, set ? QString() : QStringLiteral("Not set"));
  if (!set) {
    if (modeCOMBO->currentIndex() != -1 || !modeCOMBO->currentText().isEmpty())
      modeCOMBO->setCurrentIndex(-1);
  } else if (modeCOMBO->currentIndex() != mode.EntryIndex() || modeCOMBO->currentText() != mode.Name()) {
    modeCOMBO->setCurrentIndex(mode.EntryIndex());
  }
  const TModePlacement shown = Plan().ShownPlacement(channel);
  if (!(ModeJumpers().Placement() == shown)) ModeJumpers().Show(shown);
}

void TMainForm::PopupModeChosen(int entry) {
  const auto mode = TChannelMode::FromEntry(entry);
  if (!mode) return;
  TChannelPlan plan = Plan();
  plan.SetMode(SelectedChannel(), *mode);
  ChangePlan(plan);
}

void TMainForm::UserGuide1Click(QObject* /*Sender*/) {
  if (FUserGuide == nullptr) FUserGuide = new TUserGuideWindow(this);
  FUserGuide->show();
  FUserGuide->raise();
  FUserGuide->activateWindow();
}
