/*
 * Checks that ApplyTabOrder arranges a window's focus chain by each child's TabOrder property,
 * with undeclared children keeping creation order, and that FirstTabStop finds the first child Tab
 * can reach. The parameterised test creates up to four line edits named a to d, applies the order,
 * then walks nextInFocusChain from the first stop and joins the names it meets into a string
 * compared with the expected one. The second test checks which widgets FirstTabStop passes over.
 */
#include "BoardSetup/platform/tab_order.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QVariant>
#include <QWidget>

using namespace BoardSetup;

namespace {

struct OrderCase {
  const char* name;
  std::vector<int> declared;  // TabOrder of children a, b, c, d in creation order; -1: none
  const char* expected;       // the names in the order Tab reaches them
};

class TabOrder : public testing::TestWithParam<OrderCase> {};

TEST_P(TabOrder, FollowsTheDeclaredValuesThenCreationOrder) {
  QWidget window;
  const char* names[] = {"a", "b", "c", "d"};
  for (size_t i = 0; i < GetParam().declared.size(); ++i) {
    auto* control = new QLineEdit(&window);
    control->setObjectName(QLatin1String(names[i]));
    if (GetParam().declared[i] >= 0) control->setProperty("TabOrder", GetParam().declared[i]);
  }
  ApplyTabOrder(&window);
  QString reached;
  QWidget* w = FirstTabStop(&window);
  // The walk takes at most as many steps as there are children, so a circular focus chain cannot
  // loop it forever; a null widget also ends it.
  for (size_t i = 0; w != nullptr && i < GetParam().declared.size(); ++i) {
    reached += w->objectName();
    w = w->nextInFocusChain();
  }
  EXPECT_EQ(reached, QLatin1String(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Table, TabOrder,
                         testing::Values(OrderCase{"AsCreated", {0, 1, 2, 3}, "abcd"},
                                         // The first created going last is the move the toolkit's own
                                         // reordering gets wrong when done pairwise.
                                         OrderCase{"FirstGoesLast", {3, 0, 1, 2}, "bcda"},
                                         OrderCase{"Reversed", {3, 2, 1, 0}, "dcba"},
                                         OrderCase{"LastFirst", {-1, -1, -1, 0}, "dabc"},
                                         OrderCase{"Undeclared", {-1, -1, -1, -1}, "abcd"}),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TabOrder, FirstTabStopSkipsHiddenDisabledAndUnfocusable) {
  QWidget window;
  auto* container = new QWidget(&window);
  auto* hidden = new QLineEdit(container);
  hidden->hide();
  auto* disabled = new QLineEdit(container);
  disabled->setEnabled(false);
  auto* clickOnly = new QLineEdit(container);
  clickOnly->setFocusPolicy(Qt::ClickFocus);
  auto* target = new QLineEdit(container);
  auto* outside = new QLineEdit(&window);
  // The hidden, disabled and click-only edits come first in creation order, but none is a Tab
  // stop, so the search reaches target.
  EXPECT_EQ(FirstTabStop(container), target);
  target->hide();
  EXPECT_EQ(FirstTabStop(container), nullptr);
  // The container now has no Tab stop, yet a search from the window still finds outside, its
  // direct child created after the container.
  EXPECT_EQ(FirstTabStop(&window), outside);
}

}  // namespace
