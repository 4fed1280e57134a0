// The jumpers' vector drawing against the screen's pixel-exact one: wherever the screen
// drawing is flat (away from an edge), the vector drawing scaled up shows the same colour
// at the same place, in every state and orientation; and it keeps its shapes at any scale.

#include <gtest/gtest.h>

#include <QPainter>

#include "BoardSetup/setupctrls/panels/jumper_drawing.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"

using namespace BoardSetup;

namespace {

constexpr int kScale = 6;

struct Case {
  const char* name;
  bool three;
  int state;  // two-pin: 0 open, 1 closed; three-pin: a TJumperState
  TOrientationType orientation;
};

// The screen's drawing of the case, as the control paints it.
QImage ScreenDrawing(const Case& c) {
  const QSizeF work = c.three ? kThreeJumperWorkSize : kTwoJumperWorkSize;
  const bool vertical = TJumperFrame::IsVertical(c.orientation);
  const QSize size = vertical ? QSize(int(work.height()), int(work.width())) : work.toSize();
  std::unique_ptr<TJumperFrame> jumper;
  if (c.three) {
    auto* three = new TThreeJumper;
    three->SetJumperState(static_cast<TJumperState>(c.state));
    jumper.reset(three);
  } else {
    auto* two = new TTwoJumper;
    two->SetClosed(c.state != 0);
    jumper.reset(two);
  }
  jumper->resize(size);
  jumper->SetOrientation(c.orientation);
  jumper->grab();
  return jumper->OutputImage();
}

QImage VectorDrawing(const Case& c, QSize size, int scale) {
  QImage image(size * scale, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  TJumperLook look;
  look.FillBackground = true;
  look.Background = ColorToRGB(clBtnFace);
  const QRectF target(QPointF(0, 0), QSizeF(size * scale));
  if (c.three) {
    PaintThreeJumper(painter, target, static_cast<TJumperState>(c.state), c.orientation, look);
  } else {
    PaintTwoJumper(painter, target, c.state != 0, c.orientation, look);
  }
  return image;
}

bool Flat(const QImage& image, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height()) return false;
      if (image.pixel(nx, ny) != image.pixel(x, y)) return false;
    }
  }
  return true;
}

bool Near(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) <= 12 && std::abs(qGreen(a) - qGreen(b)) <= 12 &&
         std::abs(qBlue(a) - qBlue(b)) <= 12;
}

class JumperDrawing : public ::testing::TestWithParam<Case> {};

TEST_P(JumperDrawing, MatchesTheScreenWhereverTheScreenIsFlat) {
  const QImage screen = ScreenDrawing(GetParam());
  ASSERT_FALSE(screen.isNull());
  const QImage paper = VectorDrawing(GetParam(), screen.size(), kScale);
  int compared = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      if (!Flat(screen, x, y)) continue;
      ++compared;
      const QRgb seen = paper.pixel(x * kScale + kScale / 2, y * kScale + kScale / 2);
      EXPECT_TRUE(Near(seen, screen.pixel(x, y)))
          << "at " << x << "," << y << ": paper " << std::hex << seen << ", screen " << screen.pixel(x, y);
    }
  }
  // Most of a drawing is flat: the comparison covered it.
  EXPECT_GT(compared, screen.width() * screen.height() / 3);
}

INSTANTIATE_TEST_SUITE_P(
    StatesAndTurns, JumperDrawing,
    ::testing::Values(Case{"two_open_up", false, 0, otUp}, Case{"two_closed_up", false, 1, otUp},
                      Case{"two_closed_left", false, 1, otLeft}, Case{"two_open_right", false, 0, otRight},
                      Case{"three_left_up", true, jsLeft, otUp}, Case{"three_right_up", true, jsRight, otUp},
                      Case{"three_open_up", true, jsOpen, otUp},
                      Case{"three_left_down", true, jsLeft, otDown},
                      Case{"three_left_left", true, jsLeft, otLeft},
                      Case{"three_right_right", true, jsRight, otRight}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing fills whatever rectangle it is given, with no trace outside it.
TEST(JumperDrawingScale, FillsItsTargetAndNothingElse) {
  for (int scale : {2, 6, 20}) {
    QImage image(34 * scale / 2 + 20, 18 * scale / 2 + 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF target(5, 10, 34 * scale / 2.0, 18 * scale / 2.0);
    PaintTwoJumper(painter, target, true);
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!target.adjusted(-1, -1, 1, 1).contains(QPointF(x + 0.5, y + 0.5))) {
          ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << "scale " << scale << " at " << x << "," << y;
        }
      }
    }
    // The cap's colour at the middle, between the pins.
    EXPECT_EQ(image.pixelColor(target.center().toPoint()), QColor(128, 0, 0)) << "scale " << scale;
  }
}

}  // namespace
