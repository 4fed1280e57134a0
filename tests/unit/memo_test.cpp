#include "BoardSetup/platform/memo.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <cmath>
#include <functional>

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

// A memo keeps its lines' shaped glyphs from one paint to the next; once its text or font has
// changed it must paint what a memo made with the new text or font paints.
struct MemoChange {
  const char* name;
  std::function<void(TMemo&)> change;
};

class MemoRepaint : public testing::TestWithParam<MemoChange> {};

QImage Painted(TMemo& memo) {
  QImage image(memo.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  memo.render(&image);
  return image;
}

void Fill(TMemo& memo, const QString& text) {
  memo.setReadOnly(true);
  memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo.setGeometry(0, 0, 180, 58);
  memo.setPlainText(text);
}

const QString kFirstText = QStringLiteral("You may click on the jumpers or use the list.\nEach channel.");

TEST_P(MemoRepaint, PaintsAsANewMemoAfterAChange) {
  TMemo memo;
  Fill(memo, kFirstText);
  const QImage first = Painted(memo);
  Painted(memo);  // a second paint, from what the first one kept
  GetParam().change(memo);
  TMemo fresh;
  fresh.setFont(memo.font());
  Fill(fresh, memo.toPlainText());
  const QImage expected = Painted(fresh);
  ASSERT_NE(expected, first) << "the change shows nowhere";
  EXPECT_EQ(Painted(memo), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MemoRepaint,
    testing::Values(MemoChange{"NewText",
                               [](TMemo& memo) {
                                 memo.setPlainText(QStringLiteral("Place the jumpers as shown.\nOne line."));
                               }},
                    MemoChange{"LineInserted",
                               [](TMemo& memo) {
                                 QTextCursor(memo.document()).insertText(QStringLiteral("First:\n"));
                               }},
                    MemoChange{"WordReplaced",
                               [](TMemo& memo) {
                                 QTextCursor cursor(memo.document());
                                 cursor.setPosition(8);
                                 cursor.setPosition(13, QTextCursor::KeepAnchor);
                                 cursor.insertText(QStringLiteral("press"));
                               }},
                    MemoChange{"LargerFont",
                               [](TMemo& memo) {
                                 QFont font = memo.font();
                                 font.setPixelSize(15);
                                 memo.setFont(font);
                               }}),
    [](const testing::TestParamInfo<MemoChange>& info) { return std::string(info.param.name); });

TEST(Memo, SpareHeightTable) {
  EXPECT_EQ(TMemo::SpareHeight(56, 13, 4), 0);  // four whole lines
  EXPECT_EQ(TMemo::SpareHeight(87, 13, 4), 5);  // six lines and five pixels
  EXPECT_EQ(TMemo::SpareHeight(10, 13, 4), 0);  // not even one line: show what fits
  EXPECT_EQ(TMemo::SpareHeight(50, 0, 4), 0);   // no font metrics yet
}

}  // namespace
