/*
 * These tests check a two-pin jumper widget: its defaults and published properties, the integer
 * measures its drawing uses, the pixels it paints when open and closed, the background it takes
 * from its parent, how orientation changes swap its size, and how clicks toggle it. Most tests
 * build a scene through MakeScene, classify the output image into letters against the panel
 * colour, and compare pixels, bounds and counts. Tests that change state wait with qWaitFor for
 * the repaint before they read the image, because the new picture does not appear synchronously.
 */
#include "BoardSetup/setupctrls/panels/two_jumper.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "support/jumper_scene.h"
#include "support/test_support.h"

using namespace BoardSetup;
using namespace jumper_test;

namespace {

// Fixes the widget type to TTwoJumper and defaults to a panel parent. The declare callback lets a
// test set properties up front, so the first image already shows them.
Scene<TTwoJumper> MakeScene(Parent parent = Parent::Panel,
                            const std::function<void(TTwoJumper&)>& declare = {}) {
  return jumper_test::MakeScene<TTwoJumper>(parent, declare);
}

// The output image holds concrete RGB values, so the system colour clBtnFace is converted before
// pixels are compared. BackgroundColor is compared with clBtnFace itself.
TColor ButtonFace() { return ColorToRGB(clBtnFace); }

TEST(TwoJumperTest, ConstructionDefaults) {
  TTwoJumper jumper;
  EXPECT_STREQ(jumper.metaObject()->className(), "BoardSetup::TTwoJumper");
  // Every pixel coordinate in the drawing tests below assumes this 34x18 default.
  EXPECT_EQ(jumper.size(), QSize(34, 18));
  EXPECT_FALSE(jumper.Closed());
  EXPECT_EQ(jumper.Orientation(), otUp);
  EXPECT_EQ(jumper.BorderStyle(), bsSingle);
  EXPECT_EQ(jumper.BaseColor(), RGBColor(128, 128, 128));
  EXPECT_EQ(jumper.JumperColor(), RGBColor(128, 0, 0));
  EXPECT_EQ(jumper.PinColor(), RGBColor(255, 255, 0));
  EXPECT_FALSE(jumper.OnClick());
  EXPECT_FALSE(jumper.HasPainted());
  EXPECT_FALSE(jumper.autoFillBackground());
  // The published settings are reachable by name with the same defaults.
  EXPECT_EQ(jumper.property("Closed").toBool(), false);
  EXPECT_EQ(jumper.property("BaseColor").value<TColor>(), RGBColor(128, 128, 128));
  EXPECT_EQ(jumper.property("Orientation").value<TOrientationType>(), otUp);
  EXPECT_EQ(jumper.property("BorderStyle").value<TBorderStyle>(), bsSingle);
}

// L and T are the length and thickness passed in. The expected values follow a = L/3.5 rounded, px
// = a + 1, r = the smaller of T/4 rounded half to even and a div 3, and cy = T div 2. For 34x18
// that gives a 10, px 11, r min(4, 3) = 3 and cy 9.
struct MeasureCase {
  int L, T;
  int a, px, r, cy;
};

class TwoJumperMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(TwoJumperMeasureTest, MeasuresRoundHalvesToEven) {
  const MeasureCase& c = GetParam();
  // Measures is static, so no widget or scene is needed.
  const TTwoJumper::TMeasures m = TTwoJumper::Measures(c.L, c.T);
  EXPECT_EQ(m.a, c.a);
  EXPECT_EQ(m.px, c.px);
  EXPECT_EQ(m.r, c.r);
  EXPECT_EQ(m.cy, c.cy);
}

// The name lambda labels each case as LxT, for example "34x18".
INSTANTIATE_TEST_SUITE_P(
    Sizes, TwoJumperMeasureTest,
    ::testing::Values(MeasureCase{34, 18, 10, 11, 3, 9},  // the usual jumper
                      MeasureCase{34, 10, 10, 11, 2, 5},  // T / 4 = 2.5 goes to 2
                      MeasureCase{34, 14, 10, 11, 3, 7},  // T / 4 = 3.5 goes to 4, a div 3 = 3
                      MeasureCase{7, 18, 2, 3, 0, 9},     // L / 3.5 = 2
                      MeasureCase{0, 0, 0, 1, 0, 0}),
    [](const auto& info) { return std::to_string(info.param.L) + "x" + std::to_string(info.param.T); });

// With px 11, r 3 and cy 9, the pins are centred at (11, 9) and (34 - 11, 9) = (23, 9). Their
// boxes are therefore (8, 6, 6, 6) and (20, 6, 6, 6), and the two pins together give 64 'y'
// pixels.
TEST(TwoJumperTest, OpenJumperInAPanel) {
  Scene s = MakeScene();
  const auto picture = Classify(s.jumper->OutputImage(), kPanelColour);
  EXPECT_EQ(Count(picture, '?'), 0);
  // The rim of the drawing is the panel colour; the base outline is the box (1, 1, 33, 17).
  for (int x = 0; x < 34; ++x) EXPECT_TRUE(picture[0][x] == 'b' && picture[17][x] == 'b') << x;
  for (int y = 0; y < 18; ++y) EXPECT_TRUE(picture[y][0] == 'b' && picture[y][33] == 'b') << y;
  EXPECT_EQ(Bounds(picture, 'k'), QRect(QPoint(1, 1), QPoint(32, 16)));
  EXPECT_EQ(picture[9][1], 'k');
  EXPECT_EQ(picture[9][32], 'k');
  EXPECT_EQ(picture[1][16], 'k');
  EXPECT_EQ(picture[16][16], 'k');
  EXPECT_EQ(picture[1][1], 'b') << "the corners are rounded";
  // While the jumper is open, the point between the pins on the centre line shows the base, 'g'.
  EXPECT_EQ(picture[9][17], 'g');
  EXPECT_EQ(Count(picture, 'r'), 0);
  ExpectPin(picture, QRect(8, 6, 6, 6), kPinRadius3);
  ExpectPin(picture, QRect(20, 6, 6, 6), kPinRadius3);
  EXPECT_EQ(Count(picture, 'y'), 64);
}

TEST(TwoJumperTest, ClosedJumperIsOneCapWithPins) {
  Scene s = MakeScene();
  s.jumper->SetClosed(true);
  // SetClosed repaints later, so the test waits until (5, 5) shows the cap colour before it
  // classifies the image.
  ASSERT_TRUE(QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 5, 5) == kJumperCapColor; }, 5000));
  const auto picture = Classify(s.jumper->OutputImage(), kPanelColour);
  EXPECT_EQ(Count(picture, '?'), 0);
  EXPECT_EQ(Count(picture, 'b'), 0);
  EXPECT_EQ(Count(picture, 'g'), 0);
  // When closed, the rim is outline rather than panel colour. The cap 'r' covers the whole base
  // box, so no 'b' or 'g' pixel is left.
  for (int x = 0; x < 34; ++x) EXPECT_TRUE(picture[0][x] == 'k' && picture[17][x] == 'k') << x;
  for (int y = 0; y < 18; ++y) EXPECT_TRUE(picture[y][0] == 'k' && picture[y][33] == 'k') << y;
  EXPECT_EQ(Bounds(picture, 'r'), QRect(QPoint(1, 1), QPoint(32, 16)));
  ExpectPin(picture, QRect(8, 6, 6, 6), kPinRadius3);
  ExpectPin(picture, QRect(20, 6, 6, 6), kPinRadius3);
  EXPECT_EQ(Count(picture, 'y'), 64);
}

TEST(TwoJumperTest, WithoutBorderTheOutlineTakesTheFillColour) {
  // Runs the same checks for the open and the closed jumper.
  for (const bool closed : {false, true}) {
    Scene s = MakeScene(Parent::Panel, [&](TTwoJumper& j) {
      j.SetBorderStyle(bsNone);
      j.SetClosed(closed);
    });
    const auto picture = Classify(s.jumper->OutputImage(), kPanelColour);
    EXPECT_EQ(Count(picture, 'k'), 0) << closed;
    EXPECT_EQ(Count(picture, '?'), 0) << closed;
    if (closed) {
      // Without a border, the closed cap fills the full 34x18.
      EXPECT_EQ(Bounds(picture, 'r'), QRect(0, 0, 34, 18));
    } else {
      EXPECT_EQ(Bounds(picture, 'g'), QRect(QPoint(1, 1), QPoint(32, 16)));
      // When open, the outline pixel takes the base fill, while the rounded corner still shows the
      // panel.
      EXPECT_EQ(picture[9][1], 'g');
      EXPECT_EQ(picture[1][1], 'b');
    }
    EXPECT_EQ(Count(picture, 'y'), 64);
  }
}

TEST(TwoJumperTest, ThinJumperHasSmallerPins) {
  Scene s = MakeScene(Parent::Panel, [](TTwoJumper& j) { j.resize(34, 10); });
  const auto picture = Classify(s.jumper->OutputImage(), kPanelColour);
  // Radius 2 on the centre line y 5, px 11 from each end.
  ExpectPin(picture, QRect(9, 3, 4, 4), kPinRadius2);
  ExpectPin(picture, QRect(21, 3, 4, 4), kPinRadius2);
  EXPECT_EQ(Count(picture, 'y'), 24);
}

TEST(TwoJumperTest, BackgroundComesFromThePanelOnly) {
  Scene inPanel = MakeScene(Parent::Panel);
  EXPECT_EQ(At(inPanel.jumper->OutputImage(), 0, 0), kPanelColour);
  EXPECT_EQ(inPanel.jumper->BackgroundColor(), kPanelColour);

  // Any other parent, whatever its colour, gives the button face.
  Scene elsewhere = MakeScene(Parent::Plain);
  EXPECT_EQ(At(elsewhere.jumper->OutputImage(), 0, 0), ButtonFace());
  EXPECT_EQ(At(elsewhere.jumper->OutputImage(), 33, 17), ButtonFace());

  // A panel colour change shows in the jumper at the panel's repaint.
  auto* panel = static_cast<TRadioPanel*>(inPanel.host.get());
  panel->SetColor(RGBColor(1, 2, 3));
  // The jumper shows the new colour only after the panel repaints, hence the wait.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return At(inPanel.jumper->OutputImage(), 0, 0) == RGBColor(1, 2, 3); }, 5000));
}

// A panel of a derived class is not an option panel for the jumper.
class TOtherPanel : public TRadioPanel {
  Q_OBJECT
 public:
  using TRadioPanel::TRadioPanel;
};

TEST(TwoJumperTest, DerivedPanelGivesTheButtonFace) {
  TOtherPanel panel;
  panel.SetColor(kPanelColour);
  // No scene is shown here, so BackgroundColor is read straight after construction. The derived
  // panel still yields the button face even though its colour is kPanelColour.
  TTwoJumper jumper(&panel);
  EXPECT_EQ(jumper.BackgroundColor(), clBtnFace);
}

TEST(TwoJumperTest, TheScreenShowsTheOutputImage) {
  Scene s = MakeScene();
  // The grab is converted to RGB32 and cropped to the jumper's rectangle in the host, so equality
  // means the screen shows exactly OutputImage.
  const QImage screen = s.host->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shown = screen.copy(QRect(s.jumper->pos(), s.jumper->size()));
  EXPECT_EQ(shown, s.jumper->OutputImage());
}

TEST(TwoJumperTest, TurningBetweenLayoutsOnAShownJumperExchangesTheSize) {
  Scene s = MakeScene();
  s.jumper->SetOrientation(otRight);
  // otUp to otRight moves from the row layout to the column layout, so 34x18 becomes 18x34. The
  // Settle and Flush afterwards make sure the size is not exchanged back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.jumper->size() == QSize(18, 34); }, 5000));
  s.Settle();
  s.Flush();
  EXPECT_EQ(s.jumper->size(), QSize(18, 34)) << "one exchange only";
  const auto picture = Classify(s.jumper->OutputImage(), kPanelColour);
  // The pins move to the vertical centre line x 9, at y 11 and y 23.
  ExpectPin(picture, QRect(6, 8, 6, 6), kPinRadius3);
  ExpectPin(picture, QRect(6, 20, 6, 6), kPinRadius3);

  // Within the column layout the size stays.
  s.jumper->SetOrientation(otLeft);
  s.Flush();
  s.Settle();
  EXPECT_EQ(s.jumper->size(), QSize(18, 34));

  // And back to the row layout exchanges it again.
  s.jumper->SetOrientation(otUp);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.jumper->size() == QSize(34, 18); }, 5000));
  s.Settle();
  EXPECT_EQ(Bounds(Classify(s.jumper->OutputImage(), kPanelColour), 'k'),
            QRect(QPoint(1, 1), QPoint(32, 16)));
}

TEST(TwoJumperTest, HalfTurnKeepsTheSizeAndTurnsTheDrawing) {
  Scene s = MakeScene();
  // With T 15, cy is 7, so the drawing is not symmetric about the middle row.
  s.jumper->resize(34, 15);  // an odd thickness puts the centre line off the middle
  s.Settle();
  const QImage up = s.jumper->OutputImage();
  // The paint counter shows that a new paint happened after the turn.
  const int before = s.jumperPaints->Paints;
  s.jumper->SetOrientation(otDown);
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.jumperPaints->Paints > before; }, 5000));
  s.Flush();
  EXPECT_EQ(s.jumper->size(), QSize(34, 15));
  // This guards that the 180-degree comparison could fail at all: the upright image differs from
  // its own half turn.
  EXPECT_NE(up, up.mirrored(true, true));
  EXPECT_EQ(s.jumper->OutputImage(), up.mirrored(true, true));
}

TEST(TwoJumperTest, CrossingTwiceBeforeAPaintLeavesTheSize) {
  Scene s = MakeScene();
  s.jumper->SetOrientation(otLeft);
  // Left then down crosses layouts twice before any paint, so the two exchanges cancel and the
  // size stays 34x18.
  s.jumper->SetOrientation(otDown);
  s.Flush();
  s.Settle();
  EXPECT_EQ(s.jumper->size(), QSize(34, 18));
  EXPECT_EQ(Bounds(Classify(s.jumper->OutputImage(), kPanelColour), 'k'),
            QRect(QPoint(1, 1), QPoint(32, 16)));
}

TEST(TwoJumperTest, CrossingBeforeTheFirstPaintKeepsTheDeclaredSize) {
  // The declared size of a jumper that was turned while hidden is taken as meant.
  Scene s = MakeScene(Parent::Panel, [](TTwoJumper& j) { j.SetOrientation(otRight); });
  // The size is checked both before and after flushing, to show no exchange is applied later.
  EXPECT_EQ(s.jumper->size(), QSize(34, 18));
  s.Flush();
  EXPECT_EQ(s.jumper->size(), QSize(34, 18));
}

TEST(TwoJumperTest, ColourWritesShowInTheDrawing) {
  Scene s = MakeScene();
  s.jumper->SetBaseColor(RGBColor(0, 200, 0));
  s.jumper->SetPinColor(RGBColor(0, 0, 200));
  // (11, 9) is the centre of the first pin and (17, 9) the base between the pins, so each colour
  // write shows at a known pixel.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 11, 9) == RGBColor(0, 0, 200); }, 5000));
  EXPECT_EQ(At(s.jumper->OutputImage(), 17, 9), RGBColor(0, 200, 0));
  s.jumper->SetJumperColor(RGBColor(9, 9, 9));
  s.jumper->SetClosed(true);
  // Once closed, the middle point shows the jumper colour instead of the base.
  ASSERT_TRUE(QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 17, 9) == RGBColor(9, 9, 9); }, 5000));
}

TEST(TwoJumperTest, ClickTogglesFirstSoTheHandlerSeesTheNewState) {
  Scene s = MakeScene(Parent::Plain);
  std::vector<bool> seen;
  QObject* sender = nullptr;
  s.jumper->SetOnClick([&](QObject* Sender) {
    sender = Sender;
    seen.push_back(s.jumper->Closed());
  });
  s.jumper->Click();
  QTest::mouseClick(s.jumper, Qt::LeftButton, {}, QPoint(5, 5));
  // Both Click() and a mouse click toggle the state before calling the handler, so it sees closed
  // and then open. The sender is the jumper itself.
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  EXPECT_EQ(sender, s.jumper);
  // After two toggles the jumper is open again, so (5, 5) shows the base colour. A third click
  // closes it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 5, 5) == kJumperBaseColor; }, 5000));

  QTest::mouseClick(s.jumper, Qt::LeftButton, {}, QPoint(5, 5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 5, 5) == kJumperCapColor; }, 5000));
}

TEST(TwoJumperTest, OnlyACompleteLeftClickOverTheJumperCounts) {
  Scene s = MakeScene(Parent::Plain);
  int clicks = 0;
  s.jumper->SetOnClick([&](QObject*) { ++clicks; });
  QTest::mouseClick(s.jumper, Qt::RightButton, {}, QPoint(5, 5));
  QTest::mousePress(s.jumper, Qt::LeftButton, {}, QPoint(5, 5));
  // x 60 lies past the jumper's width of 34.
  QTest::mouseRelease(s.jumper, Qt::LeftButton, {}, QPoint(60, 5));  // released outside
  QTest::mouseRelease(s.jumper, Qt::LeftButton, {}, QPoint(5, 5));   // no press before it
  s.jumper->setEnabled(false);
  QTest::mouseClick(s.jumper, Qt::LeftButton, {}, QPoint(5, 5));
  // None of the right click, the release outside, the release without a press, or the click while
  // disabled toggles the jumper or calls the handler.
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(s.jumper->Closed());
}

TEST(TwoJumperTest, FailingClickHandlerIsReportedAndTheJumperGoesOn) {
  MessageBoxRecorder boxes;
  Scene s = MakeScene(Parent::Plain);
  s.jumper->SetOnClick([](QObject*) { throw std::runtime_error("handler failed"); });
  QTest::mouseClick(s.jumper, Qt::LeftButton, {}, QPoint(5, 5));
  // The toggle has already happened when the handler throws, so the jumper stays closed. The
  // exception text is reported in one message box with a full stop added.
  EXPECT_TRUE(s.jumper->Closed());
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("handler failed."));
}

}  // namespace

#include "two_jumper_test.moc"
