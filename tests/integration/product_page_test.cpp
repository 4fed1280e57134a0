// The product page as the main window declares it: what shows, in which colours, and what
// its popups and menus hold.

#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "app/page/main_form.h"
#include "support/shown_page.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// Keeps each action's text in menu order, so separators appear in the expected lists as empty
// strings.
QStringList Captions(const QList<QAction*>& actions) {
  QStringList captions;
  for (const QAction* a : actions) captions << a->text();
  return captions;
}

// Only direct children of the client area count; the header label is dropped whether it shows or
// not, so the photograph must be the single visible child left.
TEST(ProductPage, OnlyThePhotographAndItsThreeCirclesShow) {
  ShownPage page;
  QStringList visible;
  for (QObject* child : page.form->Client()->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    if (w != nullptr && w->isVisible()) visible << w->objectName();
  }
  visible.removeAll(QStringLiteral("HeaderLabel"));
  EXPECT_EQ(visible, QStringList{"BoardImage1"});
  for (TBoardHighlight* circle : {page.form->ModeHLT, page.form->ledHLT, page.form->usbHLT}) {
    EXPECT_TRUE(circle->isVisible()) << circle->Title().toStdString();
  }
  EXPECT_FALSE(page.form->ModePNL->isVisible());
  EXPECT_FALSE(page.form->ledPNL->isVisible());
  EXPECT_FALSE(page.form->usbPNL->isVisible());
}

TEST(ProductPage, ModeSettingsIsYellowTheOthersBlueNoneRed) {
  ShownPage page;
  EXPECT_EQ(page.form->ModeHLT->HighlightType(), htSettings);
  EXPECT_EQ(page.form->ModeHLT->RingColor(), 0x0000FFFFu);
  EXPECT_EQ(page.form->ledHLT->RingColor(), 0x00FF0000u);
  EXPECT_EQ(page.form->usbHLT->RingColor(), 0x00FF0000u);
  // Every highlight placed on the board image is checked, not just the three named circles.
  for (QObject* child : page.form->BoardImage1->children()) {
    if (auto* circle = qobject_cast<TBoardHighlight*>(child)) {
      EXPECT_NE(circle->HighlightType(), htCalibration);
    }
  }
  // The ring drawn on the centre line of the mode circle's normal look is yellow.
  const QImage& look = page.form->ModeHLT->NormalImage();
  // Samples the centre column six rows above the bottom of the unlit image; red and green must
  // each beat blue by more than 40.
  const QColor ring = look.pixelColor(look.width() / 2, look.height() - 6);
  EXPECT_GT(ring.red(), ring.blue() + 40);
  EXPECT_GT(ring.green(), ring.blue() + 40);
}

TEST(ProductPage, MenuBarListsTheCirclesAndTheCardAndPlanCommands) {
  ShownPage page;
  EXPECT_EQ(Captions(page.form->MainMenu1->actions()),
            (QStringList{"&File", "&Edit", "&View", "&Settings", "&Options", "&Help"}));
  EXPECT_EQ(Captions(page.form->File1->actions()),
            (QStringList{"&Open Plan...", "Save Plan &As...", "Apply at Every &Start...", "",
                         "&Print Jumper Card...", "E&xport Jumper Card...", "", "&Exit"}));
  // The plan command follows the circle's entry, below a separator, once the circle has
  // made the menu.
  QMenu* settings = page.form->MainMenu1->actions().at(3)->menu();
  ASSERT_TRUE(QTest::qWaitFor([&] { return settings->actions().size() == 3; }, 5000));
  EXPECT_EQ(Captions(settings->actions()), (QStringList{"Mode Settings", "", "Channel &Plan..."}));
  // The same action object the form exposes, not merely one with the same caption.
  EXPECT_EQ(settings->actions().last(), page.form->ChannelPlan1);
}

TEST(ProductPage, HeaderNamesTheCardAndStartIsRS232) {
  ShownPage page;
  // The supporter builds its header after the window shows, so the label can be null at first.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.form->SetSup->HeaderLabel() != nullptr; }, 5000));
  EXPECT_EQ(page.form->SetSup->HeaderLabel()->text(), QStringLiteral("NB-QUADPORT Series Settings Program"));
  EXPECT_EQ(page.form->modeCOMBO->currentText(), QStringLiteral("RS 232 Mode"));
  // The jumpers at start match the placement of a default-built mode.
  EXPECT_EQ(page.form->ModeJumpers().Placement(), TChannelMode().Placement());
}

// Any title other than "LED info" selects the USB circle; the expected lines are joined with
// newlines to match the memo's text.
struct TextPopup {
  const char* title;
  QStringList lines;
};

class ProductPageTextPopup : public ::testing::TestWithParam<TextPopup> {};

TEST_P(ProductPageTextPopup, ShowsTextAndButtonsAndNoControls) {
  ShownPage page;
  TBoardHighlight* circle =
      QString::fromLatin1(GetParam().title) == "LED info" ? page.form->ledHLT : page.form->usbHLT;
  // Hovering creates the popup and pinning keeps it open, so Popup() is checked for null only
  // after both.
  circle->CMMouseEnter(0);
  circle->PinPopup();
  ASSERT_NE(circle->Popup(), nullptr);
  TPopupForm* popup = circle->Popup();
  EXPECT_EQ(popup->windowTitle(), QLatin1String(GetParam().title));
  auto* memo = popup->findChild<QPlainTextEdit*>(QStringLiteral("StatusMemo"));
  ASSERT_NE(memo, nullptr);
  EXPECT_EQ(memo->toPlainText(), GetParam().lines.join(QLatin1Char('\n')));
  for (const char* name : {"PreviousButton", "NextButton", "DoneButton"}) {
    EXPECT_NE(popup->findChild<QPushButton*>(QLatin1String(name)), nullptr) << name;
  }
  // The radio panel is reparented into the popup yet holds no child widgets, which is what makes
  // this popup text only.
  TRadioPanel* panel = circle->RadioPanel();
  EXPECT_EQ(panel->parentWidget(), popup);
  EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty());
  popup->close();
}

// One case for each text-only circle; the mode circle has its own test below.
INSTANTIATE_TEST_SUITE_P(
    Circles, ProductPageTextPopup,
    ::testing::Values(TextPopup{"LED info",
                                {"LED Power: Power indicator",
                                 "LED A-D: Indicate TX/RX activity for channels A-D on the board"}},
                      TextPopup{"USB Connector",
                                {"The USB connector on this board is a USB type B socket."}}));

TEST(ProductPage, ModePopupHoldsTheJumpersAndTheList) {
  ShownPage page;
  // Hovering alone is enough here; the mode panel must then sit inside that popup and be visible.
  page.form->ModeHLT->CMMouseEnter(0);
  TPopupForm* popup = page.form->ModeHLT->Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(page.form->ModePNL->parentWidget(), popup);
  EXPECT_TRUE(page.form->ModePNL->isVisible());
  // The list holds one entry per mode, and the panel's last line is compared character for
  // character.
  EXPECT_EQ(page.form->modeCOMBO->count(), kModeCount);
  EXPECT_EQ(page.form->ModePNL->Lines().last(),
            QStringLiteral("Each Channel may be configured independantly."));
  popup->close();
}

}  // namespace
