/*
 * Tests the three-pin jumper control: its defaults, the geometry Measures computes and how it
 * rounds, the pixels drawn for each cap position, border and height, its background outside a
 * panel, its size swap on turning, the click cycle with and without AllowOpen, and a gallery of
 * both jumper kinds. Picture tests build a Scene on a panel, turn OutputImage into rows of letters
 * with Classify, and check bounds, counts and pins; by the tests' own comments 'k' is the black
 * outline and 'r' the red cap. The cycle tests use a bare jumper and call Click directly, while
 * the mouse and AllowOpen tests also wait for the repaint.
 */
#include "BoardSetup/setupctrls/panels/three_jumper.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "support/jumper_scene.h"

using namespace BoardSetup;
using namespace jumper_test;

namespace {

// Every scene in this file puts the jumper on a panel; declare lets a test set the jumper's
// properties as part of building it.
Scene<TThreeJumper> MakeScene(const std::function<void(TThreeJumper&)>& declare = {}) {
  return jumper_test::MakeScene<TThreeJumper>(Parent::Panel, declare);
}

TEST(ThreeJumperTest, ConstructionDefaults) {
  TThreeJumper jumper;
  EXPECT_STREQ(jumper.metaObject()->className(), "BoardSetup::TThreeJumper");
  EXPECT_EQ(jumper.size(), QSize(43, 18));
  EXPECT_EQ(jumper.JumperState(), jsOpen);
  EXPECT_TRUE(jumper.AllowOpen());
  EXPECT_EQ(jumper.Orientation(), otUp);
  EXPECT_EQ(jumper.BorderStyle(), bsSingle);
  EXPECT_EQ(jumper.BaseColor(), RGBColor(128, 128, 128));
  EXPECT_EQ(jumper.JumperColor(), RGBColor(128, 0, 0));
  EXPECT_EQ(jumper.PinColor(), RGBColor(255, 255, 0));
  EXPECT_FALSE(jumper.OnClick());
  // The same defaults are also reachable by name through the meta-object property system.
  EXPECT_EQ(jumper.property("JumperState").value<TJumperState>(), jsOpen);
  EXPECT_EQ(jumper.property("AllowOpen").toBool(), true);
}

struct MeasureCase {
  int L, T;
  int a, px, r, cy, cx, h;
};

class ThreeJumperMeasureTest : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(ThreeJumperMeasureTest, MeasuresRoundHalvesToEven) {
  const MeasureCase& c = GetParam();
  const TThreeJumper::TMeasures m = TThreeJumper::Measures(c.L, c.T);
  EXPECT_EQ(m.a, c.a);
  EXPECT_EQ(m.px, c.px);
  EXPECT_EQ(m.r, c.r);
  EXPECT_EQ(m.cy, c.cy);
  EXPECT_EQ(m.cx, c.cx);
  EXPECT_EQ(m.h, c.h);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ThreeJumperMeasureTest,
    ::testing::Values(MeasureCase{43, 18, 9, 10, 3, 9, 21, 6},   // the usual jumper
                      MeasureCase{43, 12, 9, 10, 2, 6, 21, 6},   // (T - 2) / 4 = 2.5 goes to 2
                      MeasureCase{47, 16, 10, 11, 3, 8, 23, 7},  // (L - 2) / 4.5 = 10
                      MeasureCase{2, 0, 0, 1, 0, 0, 1, 1},       // (T - 2) / 4 = -0.5 goes to 0
                      MeasureCase{0, 1, 0, 1, 0, 0, 0, 0}),
    [](const auto& info) { return std::to_string(info.param.L) + "x" + std::to_string(info.param.T); });

TEST(ThreeJumperTest, LeftCapOverTheLeftAndMiddlePins) {
  Scene s = MakeScene([](TThreeJumper& j) { j.SetJumperState(jsLeft); });
  const auto picture = Classify(s.jumper->OutputImage());
  EXPECT_EQ(Count(picture, '?'), 0);
  // The cap (0, 0, 27, 18): outline from x 0 to x 26, red inside.
  for (int y = 0; y < 18; ++y) EXPECT_TRUE(picture[y][0] == 'k' && picture[y][26] == 'k') << y;
  for (int x = 0; x <= 26; ++x) EXPECT_TRUE(picture[0][x] == 'k' && picture[17][x] == 'k') << x;
  // The red fill is the cap box less its one-pixel outline: x 1 to 25, y 1 to 16.
  EXPECT_EQ(Bounds(picture, 'r'), QRect(QPoint(1, 1), QPoint(25, 16)));
  // The base shows to the right of the cap with its outline up to x 41.
  EXPECT_EQ(picture[9][41], 'k');
  EXPECT_EQ(picture[1][33], 'k');
  EXPECT_EQ(picture[9][28], 'g');
  // Column 42 stays background because the base outline ends at x 41.
  for (int y = 0; y < 18; ++y) EXPECT_EQ(picture[y][42], 'b') << y;
  ExpectPin(picture, {7, 6}, kPinRadius3);
  ExpectPin(picture, {18, 6}, kPinRadius3);
  ExpectPin(picture, {30, 6}, kPinRadius3);
  // The same 96 pin pixels as the open jumper, so all three pins still show with the cap on.
  EXPECT_EQ(Count(picture, 'y'), 96);
}

TEST(ThreeJumperTest, RightCapOverTheMiddleAndRightPins) {
  Scene s = MakeScene([](TThreeJumper& j) { j.SetJumperState(jsRight); });
  const auto picture = Classify(s.jumper->OutputImage());
  EXPECT_EQ(Count(picture, '?'), 0);
  // The cap (15, 0, 43, 18): outline from x 15 to x 42.
  for (int y = 0; y < 18; ++y) EXPECT_TRUE(picture[y][15] == 'k' && picture[y][42] == 'k') << y;
  EXPECT_EQ(Bounds(picture, 'r'), QRect(QPoint(16, 1), QPoint(41, 16)));
  EXPECT_EQ(picture[9][1], 'k');
  EXPECT_EQ(picture[9][14], 'g');
  // Mirror of the left cap: the base outline starts at x 1, leaving column 0 as background.
  for (int y = 0; y < 18; ++y) EXPECT_EQ(picture[y][0], 'b') << y;
  ExpectPin(picture, {7, 6}, kPinRadius3);
  ExpectPin(picture, {18, 6}, kPinRadius3);
  ExpectPin(picture, {30, 6}, kPinRadius3);
}

TEST(ThreeJumperTest, OpenShowsThreeBarePinsOnTheBase) {
  Scene s = MakeScene();
  const auto picture = Classify(s.jumper->OutputImage());
  EXPECT_EQ(Count(picture, '?'), 0);
  EXPECT_EQ(Count(picture, 'r'), 0);
  // With no cap the outline spans x 1 to 41 and y 1 to 16, a one-pixel margin inside the 43 by 18
  // control, and its corner pixel is background.
  EXPECT_EQ(Bounds(picture, 'k'), QRect(QPoint(1, 1), QPoint(41, 16)));
  EXPECT_EQ(picture[1][1], 'b') << "rounded corners";
  EXPECT_EQ(Count(picture, 'y'), 96);
}

TEST(ThreeJumperTest, WithoutBorderTheBaseLosesItsOutlineAndTheCapKeepsIt) {
  Scene s = MakeScene([](TThreeJumper& j) {
    j.SetBorderStyle(bsNone);
    j.SetJumperState(jsLeft);
  });
  const auto picture = Classify(s.jumper->OutputImage());
  EXPECT_EQ(Count(picture, '?'), 0);
  // The cap's outline at x 0 to 26 stays, while pixels that held the base outline now show the
  // base colour.
  EXPECT_EQ(Bounds(picture, 'k'), QRect(QPoint(0, 0), QPoint(26, 17))) << "black only around the cap";
  EXPECT_EQ(picture[9][41], 'g');
  EXPECT_EQ(picture[1][33], 'g');
}

TEST(ThreeJumperTest, ThinJumperHasSmallerPins) {
  // Height 12 gives radius 2, as in the 43x12 row of the measures table, and the pins shrink from
  // 96 pixels to 36.
  Scene s = MakeScene([](TThreeJumper& j) { j.resize(43, 12); });
  const auto picture = Classify(s.jumper->OutputImage());
  // Radius 2 around the centre line y 6.
  ExpectPin(picture, {8, 4}, kPinRadius2);
  ExpectPin(picture, {19, 4}, kPinRadius2);
  ExpectPin(picture, {31, 4}, kPinRadius2);
  EXPECT_EQ(Count(picture, 'y'), 36);
}

TEST(ThreeJumperTest, OutsideAPanelTheBackgroundIsTheButtonFace) {
  QWidget plain;
  auto* jumper = new TThreeJumper(&plain);
  plain.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return jumper->HasPainted(); }, 5000));
  // Both opposite corners show the button face colour when the parent is a plain widget rather
  // than a panel.
  EXPECT_EQ(At(jumper->OutputImage(), 0, 0), ColorToRGB(clBtnFace));
  EXPECT_EQ(At(jumper->OutputImage(), 42, 17), ColorToRGB(clBtnFace));
}

TEST(ThreeJumperTest, TurningAShownJumperIntoAColumnExchangesItsSize) {
  Scene s = MakeScene();
  s.jumper->SetOrientation(otLeft);
  // The swapped size is waited for rather than checked at once.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.jumper->size() == QSize(18, 43); }, 5000));
  s.Settle();
  s.Flush();
  EXPECT_EQ(s.jumper->size(), QSize(18, 43));
  // The outline box transposes with the size: x 1 to 41 by y 1 to 16 becomes x 1 to 16 by y 1 to
  // 41.
  EXPECT_EQ(Bounds(Classify(s.jumper->OutputImage()), 'k'), QRect(QPoint(1, 1), QPoint(16, 41)));
}

struct CycleCase {
  const char* name;
  bool allowOpen;
  TJumperState start;
  // Its length is also the number of clicks made.
  std::vector<TJumperState> after;  // the state after each click
};

class ThreeJumperCycleTest : public ::testing::TestWithParam<CycleCase> {};

TEST_P(ThreeJumperCycleTest, ClicksMoveTheCapAndTheHandlerSeesTheNewState) {
  const CycleCase& c = GetParam();
  TThreeJumper jumper;
  jumper.SetAllowOpen(c.allowOpen);
  jumper.SetJumperState(c.start);
  std::vector<TJumperState> seen;
  // The handler reads JumperState, so it must run after the click has moved the cap.
  jumper.SetOnClick([&](QObject* Sender) {
    EXPECT_EQ(Sender, &jumper);
    seen.push_back(jumper.JumperState());
  });
  for (size_t i = 0; i < c.after.size(); ++i) jumper.Click();
  EXPECT_EQ(seen, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, ThreeJumperCycleTest,
    ::testing::Values(CycleCase{"OpenAllowedFromLeft", true, jsLeft, {jsRight, jsOpen, jsLeft}},
                      CycleCase{"OpenAllowedFromOpen", true, jsOpen, {jsLeft, jsRight, jsOpen}},
                      CycleCase{"OpenRefusedFromLeft", false, jsLeft, {jsRight, jsLeft, jsRight}},
                      CycleCase{"OpenRefusedFromRight", false, jsRight, {jsLeft, jsRight, jsLeft}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ThreeJumperTest, MouseClickMovesTheCapOnScreen) {
  Scene s = MakeScene();
  int clicks = 0;
  s.jumper->SetOnClick([&](QObject*) { ++clicks; });
  // One click on an open jumper moves the cap left and calls the handler once.
  QTest::mouseClick(s.jumper, Qt::LeftButton, {}, QPoint(20, 9));
  EXPECT_EQ(s.jumper->JumperState(), jsLeft);
  EXPECT_EQ(clicks, 1);
  // Pixel (3, 9) lies inside the left cap's red area, x 1 to 25, so it turns cap-coloured once the
  // jumper repaints.
  ASSERT_TRUE(QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 3, 9) == kJumperCapColor; }, 5000));
}

TEST(ThreeJumperTest, RefusedOpenLeavesStateAndDrawing) {
  Scene s = MakeScene([](TThreeJumper& j) {
    j.SetAllowOpen(false);
    j.SetJumperState(jsRight);
  });
  s.Flush();
  const QImage before = s.jumper->OutputImage();
  const int paints = s.jumperPaints->Paints;
  // Asking for open while it is refused is ignored: the state, the paint count and the image all
  // stay as they were.
  s.jumper->SetJumperState(jsOpen);
  s.Flush();
  EXPECT_EQ(s.jumper->JumperState(), jsRight);
  EXPECT_EQ(s.jumperPaints->Paints, paints);
  EXPECT_EQ(s.jumper->OutputImage(), before);
}

TEST(ThreeJumperTest, ForbiddingOpenMovesAnOpenCapToTheLeft) {
  Scene s = MakeScene();
  int clicks = 0;
  s.jumper->SetOnClick([&](QObject*) { ++clicks; });
  // Forbidding open while open moves the cap left at once, without calling the click handler, so
  // clicks stays 0.
  s.jumper->SetAllowOpen(false);
  EXPECT_EQ(s.jumper->JumperState(), jsLeft);
  ASSERT_TRUE(QTest::qWaitFor([&] { return At(s.jumper->OutputImage(), 3, 9) == kJumperCapColor; }, 5000));

  // Allowing it again leaves the cap where it is.
  s.jumper->SetAllowOpen(true);
  // Allowing open again does not move the cap back; only the explicit request at the next step
  // opens it.
  EXPECT_EQ(s.jumper->JumperState(), jsLeft);
  s.jumper->SetJumperState(jsOpen);
  EXPECT_EQ(s.jumper->JumperState(), jsOpen);
  EXPECT_EQ(clicks, 0);
}

// Every state of both jumpers in every orientation side by side on one panel: the screen shows
// each one's drawing. The panel is also saved enlarged four times under the build folder for
// people to look at.
TEST(JumperGalleryTest, TheScreenShowsEveryStateInEveryOrientation) {
  // Each jumper sits 4 pixels into a 50-pixel cell, leaving room for the longest side of 43.
  constexpr int kCell = 50;
  constexpr int kScale = 4;
  TRadioPanel panel;
  struct Look {
    std::function<TJumperFrame*(QWidget*)> make;
  };
  const std::vector<Look> looks = {
      {[](QWidget* p) { return new TTwoJumper(p); }},
      {[](QWidget* p) {
        auto* j = new TTwoJumper(p);
        j->SetClosed(true);
        return j;
      }},
      {[](QWidget* p) {
        auto* j = new TTwoJumper(p);
        j->SetClosed(true);
        j->SetBorderStyle(bsNone);
        return j;
      }},
      {[](QWidget* p) { return new TThreeJumper(p); }},
      {[](QWidget* p) {
        auto* j = new TThreeJumper(p);
        j->SetJumperState(jsLeft);
        return j;
      }},
      {[](QWidget* p) {
        auto* j = new TThreeJumper(p);
        j->SetJumperState(jsRight);
        return j;
      }},
      {[](QWidget* p) {
        auto* j = new TThreeJumper(p);
        j->SetJumperState(jsRight);
        j->SetBorderStyle(bsNone);
        return j;
      }},
  };
  std::vector<TJumperFrame*> jumpers;
  for (int row = 0; row < 4; ++row) {
    // The row index is used directly as the orientation value, so the four rows run through values
    // 0 to 3.
    const auto o = static_cast<TOrientationType>(row);
    for (int col = 0; col < int(looks.size()); ++col) {
      TJumperFrame* j = looks[col].make(&panel);
      // For a vertical orientation width and height are swapped before the orientation is set.
      if (TJumperFrame::IsVertical(o)) j->resize(j->height(), j->width());
      j->SetOrientation(o);
      j->move(col * kCell + 4, row * kCell + 4);
      jumpers.push_back(j);
    }
  }
  panel.resize(int(looks.size()) * kCell, 4 * kCell);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  for (TJumperFrame* j : jumpers) {
    // Each jumper must have painted an image of its own size before the grab, or the comparison
    // would meet an unfinished drawing.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return j->HasPainted() && j->OutputImage().size() == j->size(); }, 5000));
  }

  // The grab is converted to RGB32 before cells are copied out and compared with each jumper's
  // OutputImage.
  const QImage shot = panel.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (TJumperFrame* j : jumpers) {
    EXPECT_EQ(shot.copy(QRect(j->pos(), j->size())), j->OutputImage()) << "the screen shows the drawing";
  }

  const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
  // The enlarged copy is written only when the folder can be made, and a failed save does not fail
  // the test; fast scaling keeps each pixel as a sharp 4 by 4 block.
  if (QDir().mkpath(folder)) {
    shot.scaled(shot.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(folder + QStringLiteral("/jumpers_x4.png"), "PNG");
  }
}

}  // namespace
