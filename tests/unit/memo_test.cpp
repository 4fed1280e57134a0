#include "BoardSetup/platform/memo.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QTest>
#include <cmath>

using namespace BoardSetup;

namespace {

struct MemoCase {
  int height;     // the box's declared height
  int pixelSize;  // of its font
};

class MemoWholeLines : public testing::TestWithParam<MemoCase> {};

TEST_P(MemoWholeLines, ShowsNoLineCutAtTheBottom) {
  QWidget window;
  auto* memo = new TMemo(&window);
  QFont font = memo->font();
  font.setPixelSize(GetParam().pixelSize);
  memo->setFont(font);
  memo->setGeometry(0, 0, 180, GetParam().height);
  QStringList lines;
  for (int i = 0; i < 30; ++i) lines << QStringLiteral("line %1").arg(i);
  memo->setPlainText(lines.join(QLatin1Char('\n')));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const int line = QFontMetrics(memo->font()).lineSpacing();
  const int margin = static_cast<int>(std::ceil(memo->document()->documentMargin()));
  const int view = memo->viewport()->height();
  EXPECT_EQ((view - margin) % line, 0) << "view " << view << ", line " << line;
  // No more than the strip below the last whole line is given up.
  EXPECT_GT(view + line, memo->contentsRect().height());
  // Growing the box keeps the rule.
  memo->resize(180, GetParam().height + line / 2);
  EXPECT_EQ((memo->viewport()->height() - margin) % line, 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MemoWholeLines,
                         testing::Values(MemoCase{58, 11}, MemoCase{89, 11}, MemoCase{58, 14},
                                         MemoCase{120, 9}, MemoCase{61, 11}));

TEST(Memo, SpareHeightTable) {
  EXPECT_EQ(TMemo::SpareHeight(56, 13, 4), 0);  // four whole lines
  EXPECT_EQ(TMemo::SpareHeight(87, 13, 4), 5);  // six lines and five pixels
  EXPECT_EQ(TMemo::SpareHeight(10, 13, 4), 0);  // not even one line: show what fits
  EXPECT_EQ(TMemo::SpareHeight(50, 0, 4), 0);   // no font metrics yet
}

}  // namespace
