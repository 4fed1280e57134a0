// The channel plan window over a small page (a board image with a plain picture of the
// photograph's size): rows in step both ways, the mark on changed rows, the two plan
// buttons, the board marking that follows the selected row, and the keyboard.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QTest>
#include <memory>

#include "BoardSetup/setupctrls/board/board_image.h"
#include "app/page/channel_plan_window.h"
#include "app/plan/channel_blocks.h"
#include "support/mode_table.h"
#include "support/pictures.h"
#include "support/plan_document.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

using mode_table::kRows;

struct PlanPage {
  TestPlanDocument document;  // the plan, which the window shows and edits
  std::unique_ptr<QWidget> host = std::make_unique<QWidget>();
  TBoardImage* board = nullptr;
  TChannelPlanWindow* window = nullptr;
  std::vector<TChannelPlan> saved;

  explicit PlanPage(const TChannelPlan& initial = {}) : document(initial) {
    host->resize(800, 500);
    board = new TBoardImage(host.get());
    board->SetCenterOnForm(false);
    board->SetAutoSize(false);
    board->setGeometry(100, 50, 600, 384);
    board->SetPicture(MakePicture(kPhotographSize.width(), kPhotographSize.height()));
    board->SetStretch(true);
    window = new TChannelPlanWindow(host.get(), board, document.get());
    QObject::connect(document.get(), &TPlanDocument::planChanged,
                     [this] { saved.push_back(document->Plan()); });
  }

  void Show() {
    host->show();
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
  }

  // What a user does when picking an entry of a row's list with the mouse.
  void Choose(int channel, int entry) {
    window->ModeList(channel)->setCurrentIndex(entry);
    emit window->ModeList(channel)->activated(entry);
  }

  // The row shows `entry` in its list and its drawings.
  void ExpectRow(int channel, int entry) const {
    EXPECT_EQ(window->ModeList(channel)->currentIndex(), entry) << "channel " << channel;
    EXPECT_EQ(window->ModeList(channel)->currentText(), QLatin1String(kRows[entry].name))
        << "channel " << channel;
    EXPECT_EQ(window->Jumpers(channel).Placement(), kRows[entry].placement) << "channel " << channel;
    EXPECT_EQ(window->Plan().Mode(channel).EntryIndex(), entry) << "channel " << channel;
  }
};

TEST(ChannelPlanWindow, ShowsTheGivenPlanInFourNamedRows) {
  TChannelPlan plan;
  plan.SetMode(2, TChannelMode(TChannelMode::cmFourWire));
  PlanPage page(plan);
  EXPECT_EQ(page.window->windowTitle(), QStringLiteral("Channel Plan"));
  EXPECT_FALSE(page.window->isModal());
  const char* names[] = {"Channel A", "Channel B", "Channel C", "Channel D"};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const auto* name = page.window->Row(channel)->findChild<QLabel*>();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QLatin1String(names[channel]));
    EXPECT_EQ(page.window->ModeList(channel)->count(), kModeCount);
    page.ExpectRow(channel, channel == 2 ? 4 : 0);
  }
  EXPECT_TRUE(page.saved.empty()) << "showing a plan is no change";
}

struct Step {
  const char* name;
  int channel;
  int entry;    // a list choice, or -1
  int drawing;  // a drawing clicked, or -1
  int expected;
};

class ChannelPlanRowStep : public ::testing::TestWithParam<Step> {};

TEST_P(ChannelPlanRowStep, MovesOnlyItsRowAndSavesThePlan) {
  const Step& s = GetParam();
  TChannelPlan plan;
  plan.SetMode(1, TChannelMode(TChannelMode::cmTwoWireTerm));
  PlanPage page(plan);
  page.Show();
  if (s.entry >= 0) page.Choose(s.channel, s.entry);
  if (s.drawing >= 0) {
    auto* drawing = page.window->Jumpers(s.channel).Drawing(static_cast<TModeJumper>(s.drawing));
    QTest::mouseClick(drawing, Qt::LeftButton, {}, drawing->rect().center());
  }
  page.ExpectRow(s.channel, s.expected);
  for (int other = 0; other < kChannelCount; ++other) {
    if (other != s.channel) page.ExpectRow(other, other == 1 ? 3 : 0);
  }
  ASSERT_EQ(page.saved.size(), 1u);
  EXPECT_EQ(page.saved.back(), page.window->Plan());
  EXPECT_EQ(page.window->SelectedChannel(), s.channel);
}

INSTANTIATE_TEST_SUITE_P(Steps, ChannelPlanRowStep,
                         ::testing::Values(Step{"choose_two_wire_term_on_C", 2, 3, -1, 3},
                                           Step{"choose_disabled_on_D", 3, 6, -1, 6},
                                           Step{"click_TxRxPlus_on_A", 0, -1, mjTxRxPlus, 2},
                                           Step{"click_Term_on_C", 2, -1, mjTerm, 5},
                                           Step{"click_ModeRx_on_B", 1, -1, mjModeRx, 4},
                                           Step{"click_family_on_D", 3, -1, mjModeJMP, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ChannelPlanWindow, ChoosingTheShownEntryIsNoChange) {
  PlanPage page;
  page.Choose(0, 0);
  EXPECT_TRUE(page.saved.empty());
}

TEST(ChannelPlanWindow, MarksExactlyTheRowsThatDifferFromFactory) {
  PlanPage page;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_TRUE(page.window->FactoryMark(channel)->text().isEmpty());
  }
  page.Choose(1, 1);
  page.Choose(3, 5);
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const bool changed = channel == 1 || channel == 3;
    EXPECT_EQ(!page.window->FactoryMark(channel)->text().isEmpty(), changed) << channel;
  }
  // Back to RS 232 Mode through the drawings: two clicks move the family cap round.
  page.window->Jumpers(1).modeJMP->Click();
  page.window->Jumpers(1).modeJMP->Click();
  page.ExpectRow(1, 0);
  EXPECT_TRUE(page.window->FactoryMark(1)->text().isEmpty());
}

TEST(ChannelPlanWindow, SameAsAForAllCopiesChannelAToEveryRow) {
  PlanPage page;
  page.Choose(0, 3);
  page.Choose(2, 6);
  page.saved.clear();
  page.window->SameAsAButton()->click();
  for (int channel = 0; channel < kChannelCount; ++channel) page.ExpectRow(channel, 3);
  ASSERT_EQ(page.saved.size(), 1u);
  EXPECT_EQ(page.saved.back(), page.window->Plan());
  // Once all agree, pressing it again changes nothing and saves nothing.
  page.window->SameAsAButton()->click();
  EXPECT_EQ(page.saved.size(), 1u);
}

TEST(ChannelPlanWindow, ResetToFactoryPutsEveryRowBackToRS232) {
  TChannelPlan plan;
  for (int channel = 0; channel < kChannelCount; ++channel)
    plan.SetMode(channel, *TChannelMode::FromEntry(channel + 2));
  PlanPage page(plan);
  page.window->ResetButton()->click();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    page.ExpectRow(channel, 0);
    EXPECT_TRUE(page.window->FactoryMark(channel)->text().isEmpty());
  }
  ASSERT_EQ(page.saved.size(), 1u);
  EXPECT_TRUE(page.saved.back().IsFactory());
}

// Where a photograph rectangle lands on the 600 x 384 board that stretches the 793 x 508
// picture.
QRect OnBoard(const QRect& photo) {
  const double sx = 600.0 / kPhotographSize.width();
  const double sy = 384.0 / kPhotographSize.height();
  return QRect(QPoint(qRound(photo.left() * sx), qRound(photo.top() * sy)),
               QPoint(qRound((photo.right() + 1) * sx) - 1, qRound((photo.bottom() + 1) * sy) - 1));
}

TEST(ChannelPlanWindow, TheBoardMarkFollowsTheSelectedRowAndGoesWithTheWindow) {
  PlanPage page;
  TBoardMark* mark = page.window->BoardMark();
  ASSERT_NE(mark, nullptr);
  EXPECT_FALSE(mark->isVisible()) << "nothing is marked before the window opens";
  page.Show();
  EXPECT_TRUE(mark->isVisible());
  EXPECT_EQ(mark->MarkedRect(), OnBoard(ChannelBlockOnPhoto(0)));

  for (int channel : {2, 1, 3}) {
    // A click anywhere in a row selects it: here on the row's name.
    QWidget* name = page.window->Row(channel)->findChild<QLabel*>();
    QTest::mouseClick(name, Qt::LeftButton);
    EXPECT_EQ(page.window->SelectedChannel(), channel);
    EXPECT_EQ(mark->MarkedRect(), OnBoard(ChannelBlockOnPhoto(channel)));
    EXPECT_TRUE(mark->geometry().contains(mark->MarkedRect()));
  }
  // The mark lies on the board, over the circles, and lets the mouse through.
  EXPECT_EQ(mark->parentWidget(), page.board);
  EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents));

  QTest::keyClick(page.window, Qt::Key_Escape);
  EXPECT_FALSE(page.window->isVisible());
  EXPECT_FALSE(mark->isVisible());
  page.window->show();
  EXPECT_TRUE(mark->isVisible());
  EXPECT_EQ(mark->MarkedRect(), OnBoard(ChannelBlockOnPhoto(3)));
}

TEST(ChannelPlanWindow, TheMarkFollowsTheBoardWhenItsSizeChanges) {
  PlanPage page;
  page.Show();
  page.board->resize(300, 192);
  Settle();
  const QRect photo = ChannelBlockOnPhoto(0);
  const QRect expected(
      QPoint(qRound(photo.left() * 300.0 / 793), qRound(photo.top() * 192.0 / 508)),
      QPoint(qRound((photo.right() + 1) * 300.0 / 793) - 1, qRound((photo.bottom() + 1) * 192.0 / 508) - 1));
  EXPECT_EQ(page.window->BoardMark()->MarkedRect(), expected);
  EXPECT_TRUE(page.window->BoardMark()->geometry().contains(expected));
}

TEST(ChannelPlanWindow, TabReachesEveryListThenTheButtonsAndKeysChoose) {
  PlanPage page;
  page.Show();
  page.window->activateWindow();
  page.window->ModeList(0)->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.window->ModeList(0)->hasFocus(); }, 5000));
  std::vector<QWidget*> expected = {page.window->ModeList(1),   page.window->ModeList(2),
                                    page.window->ModeList(3),   page.window->SameAsAButton(),
                                    page.window->ResetButton(), page.window->CloseButton()};
  for (QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  // Focus selects the row too, and the arrow keys choose in a list.
  page.window->ModeList(2)->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.window->SelectedChannel() == 2; }, 5000));
  QTest::keyClick(page.window->ModeList(2), Qt::Key_Down);
  page.ExpectRow(2, 1);
  ASSERT_EQ(page.saved.size(), 1u);
  // The buttons carry mnemonics (pressed in the real-window test, where the window system
  // delivers them), each a different letter, none of them a letter of the main menu bar (File,
  // Edit, View, Settings, Options, Help), which Alt opens from every window.
  QStringList mnemonics;
  for (QPushButton* button :
       {page.window->SameAsAButton(), page.window->ResetButton(), page.window->CloseButton()}) {
    mnemonics << QKeySequence::mnemonic(button->text()).toString();
  }
  EXPECT_EQ(mnemonics, (QStringList{"Alt+A", "Alt+R", "Alt+C"}));
  // Every letter in the window, the port controls' too, is its own and none of the menu bar's.
  const QStringList menuBar{"Alt+F", "Alt+E", "Alt+V", "Alt+S", "Alt+O", "Alt+H"};
  QStringList all;
  QList<QWidget*> carriers;
  for (QAbstractButton* button : page.window->findChildren<QAbstractButton*>()) carriers << button;
  for (QLabel* label : page.window->findChildren<QLabel*>()) carriers << label;
  for (QWidget* carrier : carriers) {
    const QString text = qobject_cast<QAbstractButton*>(carrier) != nullptr
                             ? static_cast<QAbstractButton*>(carrier)->text()
                             : static_cast<QLabel*>(carrier)->text();
    const QString key = QKeySequence::mnemonic(text).toString();
    if (key.isEmpty()) continue;
    EXPECT_FALSE(all.contains(key)) << key.toStdString() << " twice, " << text.toStdString();
    EXPECT_FALSE(menuBar.contains(key))
        << key.toStdString() << " shadows the menu bar, " << text.toStdString();
    all << key;
  }
}

}  // namespace
