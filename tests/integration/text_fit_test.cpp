// Every text the user must read fits its box in the face the page font resolves to: a
// 13-pixel line, every mode whole in the closed list, popup and support texts in whole
// lines, with what must be read first in view.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/font_substitute.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "BoardSetup/setupctrls/supporter/tech_form.h"
#include "app/page/main_form.h"
#include "app/plan/channel_mode_rules.h"
#include "support/shown_page.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

constexpr int kLine = 13;

// The memo shows whole lines: the text area below its top margin holds a whole number of
// lines, and the text's own line is the one the box was sized for.
void ExpectWholeLines(const QPlainTextEdit* memo, const char* what) {
  const int line = QFontMetrics(memo->font()).lineSpacing();
  EXPECT_EQ(line, kLine) << what;
  const int margin = static_cast<int>(std::ceil(memo->document()->documentMargin()));
  EXPECT_EQ((memo->viewport()->height() - margin) % line, 0) << what << ": " << memo->viewport()->height();
}

// The bottom of the text up to and including Text, in the memo's view as it opened.
int BottomOf(const QPlainTextEdit* memo, const QString& text) {
  const int at = memo->toPlainText().indexOf(text);
  EXPECT_GE(at, 0) << text.toStdString();
  QTextCursor cursor(memo->document());
  cursor.setPosition(at + text.size());
  return memo->cursorRect(cursor).bottom();
}

TEST(TextFit, ThePageFontIsAnInstalledFaceWithTheDeclaredLine) {
  ShownPage page;
  const QFont font = page.form->font();
  EXPECT_EQ(font.pixelSize(), 11);
  EXPECT_TRUE(FontInstalled(QFontInfo(font).family())) << QFontInfo(font).family().toStdString();
  EXPECT_EQ(QFontMetrics(font).lineSpacing(), kLine) << QFontInfo(font).family().toStdString();
  // The windows that declare no font of their own get the same face.
  EXPECT_EQ(QFontInfo(DefaultFormFont()).family(), QFontInfo(font).family());
}

class ModeEntry : public testing::TestWithParam<int> {};

TEST_P(ModeEntry, ShowsWholeInTheClosedListAndTheOpenOne) {
  ShownPage page;
  QComboBox* list = page.form->modeCOMBO;
  ASSERT_NE(page.Open(page.form->ModeHLT), nullptr);
  ASSERT_EQ(list->size(), QSize(177, 21));
  const QString entry = TChannelMode::FromEntry(GetParam())->Name();
  list->setCurrentIndex(list->findText(entry));
  ASSERT_EQ(list->currentText(), entry);
  // The edit field keeps a small margin on each side of its text.
  const QLineEdit* field = list->lineEdit();
  const int room = field->contentsRect().width() - 4;
  EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(entry), room) << entry.toStdString();
  EXPECT_GE(field->contentsRect().height(), QFontMetrics(field->font()).height()) << entry.toStdString();
  // The open list is as wide as its widest entry.
  EXPECT_LE(QFontMetrics(list->view()->font()).horizontalAdvance(entry), list->view()->sizeHintForColumn(0));
}

INSTANTIATE_TEST_SUITE_P(Table, ModeEntry, testing::Range(0, kModeCount));

TEST(TextFit, ModePanelLabelsStayInTheirRowsAndInsideThePanel) {
  ShownPage page;
  TMainForm& f = *page.form;
  // As the user first sees them: in the popup.
  ASSERT_NE(page.Open(f.ModeHLT), nullptr);
  for (QLabel* label : {f.Label1, f.Label2, f.Label3, f.Label4, f.Label5, f.Label6, f.Label7, f.Label8}) {
    // Rows are 16 pixels apart; a label taller than that would run into the next one.
    EXPECT_LE(label->height(), 16) << label->text().toStdString();
    EXPECT_LE(label->geometry().right(), f.ModePNL->width()) << label->text().toStdString();
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(label->text()), label->width())
        << label->text().toStdString();
  }
  // "RS232" ends before the three-pin jumper begins.
  EXPECT_LT(f.Label1->geometry().right(), f.modeJMP->x());
}

struct PopupText {
  const char* circle;
  const char* mustShow;  // the end of what must be in view as the popup opens
};

class PopupTextFit : public testing::TestWithParam<PopupText> {};

TEST_P(PopupTextFit, ShowsWholeLinesWithTheBeginningInView) {
  ShownPage page;
  TMainForm& f = *page.form;
  const QString circle = QString::fromLatin1(GetParam().circle);
  TBoardHighlight* highlight = circle == "Mode Settings" ? f.ModeHLT
                               : circle == "LED info"    ? f.ledHLT
                                                         : f.usbHLT;
  TPopupForm* popup = page.Open(highlight);
  ASSERT_NE(popup, nullptr);
  const QPlainTextEdit* memo = popup->StatusMemo();
  ASSERT_NE(memo, nullptr);
  ExpectWholeLines(memo, GetParam().circle);
  EXPECT_LE(BottomOf(memo, QString::fromLatin1(GetParam().mustShow)), memo->viewport()->height())
      << GetParam().circle;
  // No line is wider than the box: the text wraps inside it.
  EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0) << GetParam().circle;
}

INSTANTIATE_TEST_SUITE_P(Table, PopupTextFit,
                         testing::Values(PopupText{"Mode Settings", "use the drop down list"},
                                         PopupText{"LED info", "activity for channels A-D on the board"},
                                         PopupText{"USB Connector", "USB type B socket."}),
                         [](const testing::TestParamInfo<PopupText>& info) {
                           QString name = QString::fromLatin1(info.param.circle);
                           return name.remove(QLatin1Char(' ')).toStdString();
                         });

TEST(TextFit, TheSupportWindowShowsThePhoneNumberAsItOpens) {
  ShownPage page;
  bool done = false;
  page.form->SetSup->FirstIdle(page.form.get(), done);
  auto* tech = qobject_cast<TTechForm*>(page.form->SetSup->TechForm());
  ASSERT_NE(tech, nullptr);
  tech->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tech));
  ExpectWholeLines(tech->TechMemo, "support");
  EXPECT_LE(BottomOf(tech->TechMemo, QStringLiteral("1-800-555-0134")), tech->TechMemo->viewport()->height());
  EXPECT_EQ(tech->TechMemo->horizontalScrollBar()->maximum(), 0);
}

}  // namespace
