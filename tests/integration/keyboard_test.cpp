// The product page from the keyboard: where the focus starts in a popup, where Tab takes
// it, Space on a jumper, Esc in a popup, the main menus by Alt from a popup, and the mode
// list's edit field.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// The popup edits the plan, which is saved: each page starts from the factory plan.
bool ClearedStore() {
  QFile::remove(SettingsFilePath());
  return true;
}

struct ModePopup {
  MessageBoxRecorder boxes;
  bool cleared = ClearedStore();
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();
  TPopupForm* popup = nullptr;

  ModePopup() {
    Application().SetMainForm(form.get());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->usbHLT->FirstPaintDone(); }, 5000));
    popup = Open(form->ModeHLT);
  }
  ~ModePopup() { Application().SetMainForm(nullptr); }

  // Opens the circle's popup as hovering and clicking it would, and makes it the active
  // window.
  static TPopupForm* Open(TBoardHighlight* circle) {
    circle->CMMouseEnter(0);
    circle->PinPopup();
    TPopupForm* popup = circle->Popup();
    EXPECT_NE(popup, nullptr);
    if (popup != nullptr) {
      QApplication::setActiveWindow(popup);
      EXPECT_TRUE(QTest::qWaitForWindowActive(popup));
    }
    Settle();
    return popup;
  }

  // The control that has the focus, seen through any focus proxy (the list's edit field
  // stands for the list).
  QWidget* Focused() const {
    QWidget* focused = QApplication::focusWidget();
    if (focused != nullptr && focused->parentWidget() == form->modeCOMBO) return form->modeCOMBO;
    return focused;
  }
};

TEST(Keyboard, PopupFocusStartsInTheModeListAndTabFollowsTheDrawingDown) {
  ModePopup page;
  TMainForm& f = *page.form;
  EXPECT_EQ(page.Focused(), f.modeCOMBO);
  const QList<QWidget*> order{f.modeJMP, f.ModeTx, f.ModeRx, f.Term, f.TxRxPlus, f.TxRxMinus};
  for (QWidget* expected : order) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(page.Focused(), expected) << expected->objectName().toStdString();
  }
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_EQ(page.Focused(), f.TxRxPlus);
}

TEST(Keyboard, TextOnlyPopupsFocusAVisibleControl) {
  ModePopup page;
  for (TBoardHighlight* circle : {page.form->ledHLT, page.form->usbHLT}) {
    TPopupForm* popup = ModePopup::Open(circle);
    ASSERT_NE(popup, nullptr);
    QWidget* focus = popup->focusWidget();
    ASSERT_NE(focus, nullptr) << circle->Title().toStdString();
    EXPECT_TRUE(focus->isVisible()) << focus->objectName().toStdString();
    EXPECT_NE(qobject_cast<TRadioPanel*>(focus), focus) << "the focus rests on the invisible panel";
    popup->close();
  }
}

TEST(Keyboard, SpaceOnAJumperActsAsItsClick) {
  ModePopup page;
  TMainForm& f = *page.form;
  f.ModeTx->setFocus(Qt::TabFocusReason);
  QTest::keyClick(f.ModeTx, Qt::Key_Space);
  // The page's handler ran: four-wire RS-485 is selected.
  EXPECT_TRUE(f.ModeTx->Closed());
  EXPECT_EQ(f.modeJMP->JumperState(), jsRight);
  EXPECT_EQ(f.modeCOMBO->currentText(), QStringLiteral("RS 485 Four Wire Mode"));
  QTest::keyClick(f.ModeTx, Qt::Key_Space);
  EXPECT_EQ(f.modeCOMBO->currentText(), QStringLiteral("RS 422 Mode"));
}

TEST(Keyboard, AFocusedJumperShowsAFocusFrame) {
  ModePopup page;
  TTwoJumper* jumper = page.form->Term;
  const QImage plain = jumper->grab().toImage();
  jumper->setFocus(Qt::TabFocusReason);
  ASSERT_TRUE(jumper->hasFocus());
  const QImage focused = jumper->grab().toImage();
  EXPECT_NE(plain, focused);
  // The drawing itself, which the popup and the tests read, stays as it was.
  jumper->clearFocus();
  EXPECT_EQ(jumper->grab().toImage(), plain);
}

// The "Mode Settings" entry of the Settings menu, which shows whether its popup is pinned.
const QAction* SettingsEntry(const TMainForm& form) {
  for (const QAction* item : form.MainMenu1->actions()) {
    if (item->text() != QStringLiteral("&Settings") || item->menu() == nullptr) continue;
    for (const QAction* entry : item->menu()->actions()) {
      if (entry->text() == QStringLiteral("Mode Settings")) return entry;
    }
  }
  return nullptr;
}

TEST(Keyboard, EscInAPopupActsAsDone) {
  ModePopup page;
  ASSERT_TRUE(page.popup->isVisible());
  ASSERT_NE(SettingsEntry(*page.form), nullptr);
  ASSERT_TRUE(SettingsEntry(*page.form)->isChecked());
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(page.popup->isVisible());
  // As Done does: the menu entry's check mark goes, and the circle leaves its hot look.
  const QAction* entry = SettingsEntry(*page.form);
  ASSERT_NE(entry, nullptr);
  EXPECT_FALSE(entry->isChecked());
  EXPECT_FALSE(page.form->ModeHLT->Hot());
}

TEST(Keyboard, AltAndAMenuLetterOpenTheMainMenuFromAPopup) {
  ModePopup page;
  auto* bar = page.form->MainMenu1;
  ASSERT_NE(QApplication::focusWidget(), nullptr);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&Options"));
  QTest::keyClick(bar->activeAction()->menu(), Qt::Key_Escape);
  QTest::keyClick(page.popup, Qt::Key_H, Qt::AltModifier);
  ASSERT_NE(bar->activeAction(), nullptr);
  EXPECT_EQ(bar->activeAction()->text(), QStringLiteral("&Help"));
  bar->activeAction()->menu()->close();
}

// The mode list's edit field has the focus when the popup opens; Ctrl+Z and Ctrl+Shift+Z
// there take back and make again the plan's last change, not the field's own typing.
TEST(Keyboard, UndoAndRedoKeysReachThePlanFromTheModeList) {
  ModePopup page;
  TMainForm& f = *page.form;
  ASSERT_EQ(page.Focused(), f.modeCOMBO);
  QLineEdit* field = f.modeCOMBO->lineEdit();
  ASSERT_NE(field, nullptr);
  const QString before = f.Plan().Mode(0).Name();
  QTest::keyClick(field, Qt::Key_Down);
  const QString chosen = f.Plan().Mode(0).Name();
  ASSERT_NE(chosen, before);
  ASSERT_TRUE(f.UndoStack()->canUndo());

  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.Plan().Mode(0).Name(), before);
  EXPECT_FALSE(f.UndoStack()->canUndo());
  EXPECT_EQ(f.modeCOMBO->currentText(), f.modeCOMBO->itemText(f.modeCOMBO->currentIndex()));
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.Plan().Mode(0).Name(), chosen);
  EXPECT_FALSE(f.UndoStack()->canRedo());
  // Back to the factory plan, which the pages of later tests find saved.
  QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(f.Plan().Mode(0).Name(), before);
}

TEST(Keyboard, TheModeListDrawsItsDeclaredItemHeight) {
  ModePopup page;
  QAbstractItemView* view = page.form->modeCOMBO->view();
  EXPECT_EQ(view->sizeHintForRow(0), 13);
  EXPECT_EQ(view->sizeHintForRow(6), 13);
}

struct EditCase {
  const char* name;
  const char* typed;
  int key;            // Qt::Key_Return, or Qt::Key_Tab to leave the list
  const char* shown;  // the edit field afterwards
  bool cap_right;     // the three-pin jumper afterwards
};

class EditField : public testing::TestWithParam<EditCase> {};

TEST_P(EditField, EndsOnTheNameOfAModeThatIsSet) {
  const EditCase& c = GetParam();
  ModePopup page;
  TMainForm& f = *page.form;
  QLineEdit* edit = f.modeCOMBO->lineEdit();
  ASSERT_NE(edit, nullptr);
  edit->setFocus(Qt::TabFocusReason);
  edit->selectAll();
  // Completion off for the typing, so the field holds exactly what was typed.
  edit->setCompleter(nullptr);
  QTest::keyClicks(edit, QString::fromLatin1(c.typed));
  // While typing, nothing else changes.
  EXPECT_EQ(f.modeJMP->JumperState(), jsLeft);
  QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(c.key));
  Settle();
  EXPECT_EQ(f.modeCOMBO->currentText(), QString::fromLatin1(c.shown));
  EXPECT_EQ(f.modeCOMBO->itemText(f.modeCOMBO->currentIndex()), QString::fromLatin1(c.shown));
  EXPECT_EQ(f.modeJMP->JumperState() == jsRight, c.cap_right);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditField,
    testing::Values(EditCase{"EntryOnEnter", "RS 422 Mode", Qt::Key_Return, "RS 422 Mode", true},
                    EditCase{"OtherCaseOnEnter", "rs 485 four wire mode", Qt::Key_Return,
                             "RS 485 Four Wire Mode", true},
                    EditCase{"OtherCaseOnTab", "rs 422 MODE", Qt::Key_Tab, "RS 422 Mode", true},
                    EditCase{"NoEntryOnEnter", "RS 999", Qt::Key_Return, "RS 232 Mode", false},
                    EditCase{"NoEntryOnTab", "nonsense", Qt::Key_Tab, "RS 232 Mode", false},
                    EditCase{"PartOfAnEntryOnTab", "RS 485", Qt::Key_Tab, "RS 232 Mode", false}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
