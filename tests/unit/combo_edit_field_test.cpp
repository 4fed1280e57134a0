#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <memory>

#include "BoardSetup/platform/change_event.h"
#include "BoardSetup/platform/combo_edit_field.h"
#include "BoardSetup/platform/combo_entries.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A hidden panel holding a list of three entries whose edit field waits for its first showing,
// with the hooks a page puts on it before that.
struct TLaterList {
  std::unique_ptr<QWidget> panel = std::make_unique<QWidget>();
  QComboBox* list = new QComboBox(panel.get());
  int changes = 0;

  TLaterList() {
    list->setGeometry(10, 10, 177, 21);
    MakeEditableWhenShown(list);
    list->setInsertPolicy(QComboBox::NoInsert);
    list->addItems(
        {QStringLiteral("RS 232 Mode"), QStringLiteral("RS 422 Mode"), QStringLiteral("Channel Disabled")});
    list->setCurrentIndex(-1);
    SetEditPlaceholder(list, QStringLiteral("Not set"));
    KeepEditFieldOnEntries(list);
    SetOnChange(list, [this](QObject*) { ++changes; });
  }
};

TEST(ComboEditField, TheFieldIsMadeAtTheFirstShowingWithWhatWasSetBefore) {
  TLaterList page;
  EXPECT_EQ(page.list->lineEdit(), nullptr);
  EXPECT_TRUE(EditableWhenShown(page.list));
  QLineEdit* handed = nullptr;
  WithEditField(page.list, page.panel.get(), [&](QLineEdit* field) { handed = field; });
  page.list->setCurrentIndex(1);

  page.panel->show();
  QLineEdit* field = page.list->lineEdit();
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(page.list->isEditable());
  EXPECT_EQ(handed, field);
  EXPECT_EQ(field->text(), QStringLiteral("RS 422 Mode"));
  EXPECT_EQ(field->placeholderText(), QStringLiteral("Not set"));
  EXPECT_TRUE(field->isVisible());
  EXPECT_EQ(EditField(page.list), field);
}

// What the page hooked onto the field before it existed hears the user: typing is a change of
// the list, and Enter on the name of an entry in other letters selects that entry.
TEST(ComboEditField, EditsInALaterFieldReachTheHooksMadeBefore) {
  TLaterList page;
  QLineEdit* field = EditField(page.list);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->placeholderText(), QStringLiteral("Not set"));
  page.panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.panel.get()));
  field->setFocus();
  field->setCompleter(nullptr);
  QTest::keyClicks(field, QStringLiteral("channel disabled"));
  EXPECT_GT(page.changes, 0);
  QTest::keyClick(field, Qt::Key_Return);
  EXPECT_EQ(page.list->currentIndex(), 2);
  EXPECT_EQ(field->text(), QStringLiteral("Channel Disabled"));
}

TEST(ComboEditField, AHiddenListGetsItsFieldAtTheFirstIdleMoment) {
  TLaterList page;
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.list->lineEdit() != nullptr; }, 5000));
  EXPECT_EQ(page.list->lineEdit()->placeholderText(), QStringLiteral("Not set"));
}

TEST(ComboEditField, APlainListStaysWithoutAField) {
  QComboBox list;
  list.addItem(QStringLiteral("one"));
  bool handed = false;
  WithEditField(&list, &list, [&](QLineEdit*) { handed = true; });
  SetEditPlaceholder(&list, QStringLiteral("Not set"));
  EXPECT_FALSE(EditableWhenShown(&list));
  EXPECT_EQ(EditField(&list), nullptr);
  list.show();
  Settle();
  EXPECT_FALSE(list.isEditable());
  EXPECT_FALSE(handed);
}

// The drop-down of a hidden list is made when it is first shown, with the item height given
// before; a shown list takes a new height at once.
TEST(ComboEditField, AHiddenListTakesItsItemHeightWhenShown) {
  TLaterList page;
  SetItemHeight(page.list, 13);
  page.panel->show();
  EXPECT_EQ(page.list->view()->sizeHintForRow(0), 13);
  EXPECT_EQ(page.list->view()->sizeHintForRow(2), 13);
  SetItemHeight(page.list, 17);
  EXPECT_EQ(page.list->view()->sizeHintForRow(1), 17);
}

}  // namespace
