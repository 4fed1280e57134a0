/*
 * Checks that SizeToCaptionWhenShown resizes a label to its size hint without moving it. On a
 * hidden panel the resize waits until the panel is first shown or until the event loop next goes
 * idle; on a panel already shown it happens at once.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QWidget>
#include <memory>

#include "BoardSetup/platform/caption_size.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A hidden panel with a label declared too narrow for its caption.
struct TPanelLabel {
  std::unique_ptr<QWidget> panel = std::make_unique<QWidget>();
  QLabel* label = new QLabel(panel.get());

  TPanelLabel() {
    // A width of 10 is narrower than this caption's size hint, so any width above 10 shows that
    // the helper acted.
    label->setGeometry(8, 16, 10, 13);
    label->setText(QStringLiteral("RS485 Mode TX"));
    SizeToCaptionWhenShown(label);
  }
};

TEST(CaptionSize, AHiddenLabelIsSizedWhenFirstShown) {
  TPanelLabel page;
  EXPECT_EQ(page.label->size(), QSize(10, 13));
  page.panel->show();
  EXPECT_EQ(page.label->size(), page.label->sizeHint());
  EXPECT_EQ(page.label->pos(), QPoint(8, 16));
  EXPECT_GT(page.label->width(), 10);
}

TEST(CaptionSize, AHiddenLabelIsSizedAtTheFirstIdleMoment) {
  TPanelLabel page;
  // qWaitFor keeps processing events for up to 5 seconds, and the panel is never shown here.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.label->width() > 10; }, 5000));
  EXPECT_EQ(page.label->size(), page.label->sizeHint());
}

TEST(CaptionSize, AShownLabelIsSizedAtOnce) {
  QWidget panel;
  auto* label = new QLabel(QStringLiteral("RS 485 TxRx+"), &panel);
  label->resize(5, 5);
  panel.show();
  SizeToCaptionWhenShown(label);
  EXPECT_EQ(label->size(), label->sizeHint());
}

}  // namespace
