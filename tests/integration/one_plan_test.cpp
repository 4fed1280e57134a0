// One channel plan in the program: the Mode Settings popup and the plan window show and edit the
// same plan and the same selected channel; every change is one step that Edit, Undo takes back
// and Redo makes again, saved each time; the status line tells the channel, the zoom and what
// was saved last.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "app/files/settings_store.h"
#include "app/page/channel_plan_window.h"
#include "app/page/main_form.h"
#include "app/plan/plan_store.h"
#include "app/ports/plan_document.h"
#include "app/view/board_mark.h"
#include "app/view/view_zoom.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

struct ConfigFolder {
  QTemporaryDir dir;
  QByteArray previous = qgetenv("XDG_CONFIG_HOME");

  ConfigFolder() { qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit()); }
  ~ConfigFolder() { qputenv("XDG_CONFIG_HOME", previous); }
};

struct Program {
  ConfigFolder config;
  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();

  Program() { Application().SetMainForm(form.get()); }
  ~Program() {
    Application().SetOnIdle({});
    Application().SetMainForm(nullptr);
  }

  TChannelPlanWindow* OpenPlan() {
    form->ChannelPlan1->trigger();
    return form->PlanWindow();
  }
  // The plan as the next start would find it.
  TChannelPlan Saved() const { return LoadChannelPlan(TSettingsFile()); }
  QString Mode(int channel) const { return form->Plan().Mode(channel).Name(); }
  void ChooseInPopup(int entry) {
    form->modeCOMBO->setCurrentIndex(entry);
    form->modeCOMBOChange(form->modeCOMBO);
  }
};

TEST(OnePlan, ThePopupEditsTheSelectedChannelAndThePlanWindowFollows) {
  Program p;
  EXPECT_EQ(p.form->SelectedChannel(), 0);
  // A list choice in the popup is channel A's mode in the plan, saved, and in the plan window.
  p.ChooseInPopup(3);
  EXPECT_EQ(p.Mode(0), TChannelMode::FromEntry(3)->Name());
  EXPECT_EQ(p.Saved().Mode(0).Name(), p.Mode(0));
  TChannelPlanWindow* window = p.OpenPlan();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->ModeList(0)->currentIndex(), 3);
  EXPECT_EQ(window->SelectedChannel(), 0);

  // Selecting channel C in the plan window makes the popup show and edit channel C.
  window->SelectChannel(2);
  EXPECT_EQ(p.form->SelectedChannel(), 2);
  EXPECT_EQ(p.form->modeCOMBO->currentIndex(), 0);
  // A click on a drawn jumper in the popup changes channel C, and the plan window shows it.
  p.form->ModeTx->SetClosed(true);
  p.form->ModeTxClick(p.form->ModeTx);
  const int entry = p.form->modeCOMBO->currentIndex();
  EXPECT_NE(entry, 0);
  EXPECT_EQ(p.form->Plan().Mode(2).EntryIndex(), entry);
  EXPECT_EQ(window->ModeList(2)->currentIndex(), entry);
  EXPECT_EQ(p.Mode(0), TChannelMode::FromEntry(3)->Name());

  // A choice in the plan window for the selected channel shows in the popup.
  window->ModeList(2)->setCurrentIndex(6);
  emit window->ModeList(2)->activated(6);
  EXPECT_EQ(p.form->modeCOMBO->currentIndex(), 6);
  EXPECT_EQ(p.form->ModeJumpers().Placement(), TChannelMode::FromEntry(6)->Placement());
}

TEST(OnePlan, EveryChangeIsOneStepThatUndoTakesBackAndRedoMakesAgain) {
  Program p;
  TChannelPlanWindow* window = p.OpenPlan();
  const TChannelPlan factory;
  p.ChooseInPopup(2);
  const TChannelPlan afterChoice = p.form->Plan();
  window->SameAsAButton()->click();
  const TChannelPlan afterSame = p.form->Plan();
  EXPECT_EQ(afterSame.Mode(3), afterChoice.Mode(0));
  window->ResetButton()->click();
  EXPECT_TRUE(p.form->Plan().IsFactory());
  EXPECT_TRUE(p.boxes.Boxes().empty()) << "bulk actions ask nothing: they can be undone";
  QUndoStack* stack = p.form->UndoStack();
  ASSERT_EQ(stack->count(), 3);
  EXPECT_EQ(stack->undoText(), QStringLiteral("Reset to factory"));

  const struct {
    const char* step;
    const TChannelPlan* plan;
  } undos[] = {{"undo Reset", &afterSame}, {"undo Same as A", &afterChoice}, {"undo the choice", &factory}};
  for (const auto& u : undos) {
    p.form->Undo1->trigger();
    EXPECT_EQ(p.form->Plan(), *u.plan) << u.step;
    EXPECT_EQ(p.Saved(), *u.plan) << u.step;
    EXPECT_EQ(window->Plan(), *u.plan) << u.step;
  }
  EXPECT_FALSE(p.form->Undo1->isEnabled());
  EXPECT_EQ(p.form->modeCOMBO->currentIndex(), 0);
  p.form->Redo1->trigger();
  EXPECT_EQ(p.form->Plan(), afterChoice);
  EXPECT_EQ(p.form->modeCOMBO->currentIndex(), 2);
  // A choice that changes nothing is no step.
  p.ChooseInPopup(2);
  EXPECT_EQ(stack->index(), 1);
}

TEST(OnePlan, UndoRedoAndZoomKeysWorkFromEveryWindow) {
  Program p;
  for (QAction* action : {p.form->Undo1, p.form->Redo1, p.form->ViewZoom->ZoomInAction(),
                          p.form->ViewZoom->ZoomOutAction(), p.form->ViewZoom->ActualSizeAction()}) {
    EXPECT_EQ(action->shortcutContext(), Qt::ApplicationShortcut) << action->text().toStdString();
  }
  EXPECT_EQ(p.form->Undo1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_TRUE(p.form->Redo1->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
  EXPECT_EQ(p.form->UserGuide1->shortcut(), QKeySequence(Qt::Key_F1));
}

TEST(OnePlan, DescribesEachKindOfChange) {
  TChannelPlan one;
  one.SetMode(1, *TChannelMode::FromEntry(1));
  TChannelPlan same = one;
  same.SetMode(0, *TChannelMode::FromEntry(2));
  TChannelPlan allSame = same;
  allSame.SameAsFirst();
  const struct {
    TChannelPlan before, after;
    QString text;
  } cases[] = {
      {TChannelPlan(), one, QStringLiteral("Channel B: ") + TChannelMode::FromEntry(1)->Name()},
      {allSame, TChannelPlan(), QStringLiteral("Reset to factory")},
      {same, allSame, QStringLiteral("Same as A for all")},
  };
  for (const auto& c : cases) EXPECT_EQ(TPlanDocument::Describe({c.before, {}}, {c.after, {}}), c.text);
}

TEST(OnePlan, TheStatusLineNamesTheChannelTheZoomAndTheLastSave) {
  Program p;
  EXPECT_EQ(p.form->StatusText(), QStringLiteral("Channel A: RS 232 Mode | Zoom 100 %"));
  p.form->ViewZoom->ZoomIn();
  EXPECT_TRUE(p.form->StatusText().contains(QStringLiteral("Zoom 110 %")));
  p.form->ViewZoom->ActualSize();
  p.ChooseInPopup(1);
  const QString saved = SettingsFilePath();
  EXPECT_EQ(p.form->StatusText(), QStringLiteral("Channel A: %1 | Zoom 100 % | Plan saved to %2")
                                      .arg(TChannelMode::FromEntry(1)->Name(), saved));
  // While the Mode Settings popup is open the line names its channel and the board outlines it.
  p.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(p.form.get()));
  p.form->ModeHLT->ShowPopup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return p.form->ModePNL->isVisible(); }, 5000));
  EXPECT_TRUE(p.form->StatusText().startsWith(QStringLiteral("Mode Settings: channel A, ")));
  auto* mark = p.form->BoardImage1->findChild<TBoardMark*>(QStringLiteral("ModeMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_TRUE(mark->isVisible());
  EXPECT_TRUE(p.form->ModeHLT->Popup()->PopupStatus->currentMessage().isEmpty());
  p.form->ModeHLT->Popup()->close();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !p.form->ModePNL->isVisible(); }, 5000));
  EXPECT_FALSE(mark->isVisible());
  EXPECT_TRUE(p.form->StatusText().startsWith(QStringLiteral("Channel A: ")));
}

TEST(OnePlan, TheDrawnJumpersTellTheirNameAndState) {
  Program p;
  EXPECT_EQ(p.form->ModeTx->toolTip(), QStringLiteral("RS485 Mode TX: open (no cap)"));
  p.ChooseInPopup(2);
  const TModePlacement placement = TChannelMode::FromEntry(2)->Placement();
  EXPECT_EQ(p.form->ModeTx->toolTip(),
            QStringLiteral("RS485 Mode TX: ") +
                (placement.ModeTx ? QStringLiteral("closed (cap on)") : QStringLiteral("open (no cap)")));
  EXPECT_TRUE(p.form->modeJMP->toolTip().startsWith(QStringLiteral("Mode selector: ")));
}

}  // namespace
