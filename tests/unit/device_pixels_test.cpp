// Drawing on a scaled screen: the photograph, the circles' looks and the jumpers are made in
// device pixels. The test runs on a screen of the device pixel ratio given in
// SETUP_TEST_DEVICE_RATIO (2 when unset); the build runs it at several ratios.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "bench/ring_reference.h"
#include "support/pictures.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

const double kRatio = [] {
  bool ok = false;
  const double ratio = qEnvironmentVariable("SETUP_TEST_DEVICE_RATIO").toDouble(&ok);
  return ok && ratio > 0 ? ratio : 2.0;
}();

// The platform reads its configuration when the application starts, after this.
[[maybe_unused]] const bool kScreenConfigured = [] {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("device_pixels_test_screen_" + std::to_string(QCoreApplication::applicationPid()) + ".json");
  std::ofstream(path)
      << R"({"windowFrameMargins":false,"screens":[{"name":"scaled","x":0,"y":0,"width":1200,)"
      << R"("height":900,"logicalDpi":96,"logicalBaseDpi":96,"dpr":)" << kRatio << "}]}";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.string().c_str());
  return true;
}();

int Device(int v, double ratio) { return static_cast<int>(std::floor(v * ratio + 0.5)); }

// --- An independent rendering of the jumpers' shapes -----------------------------------------

// A shape as the jumpers describe it, in logical units: a box, corner ellipse sizes for a
// rounded box, an outline colour (none for a clear pen) and a fill colour.
struct Shape {
  enum Kind { Box, Rounded, Oval } kind;
  int x1, y1, x2, y2;
  int cw = 0, ch = 0;
  std::optional<TColor> pen;
  TColor brush;
};

// Renders the shapes pixel by pixel at a ratio: each box edge on its nearest device pixel, a
// pixel inside when its centre is, the outline the inside pixels less than the outline's width
// (the ratio rounded) from the outside along a row or a column.
QImage Render(const std::vector<Shape>& shapes, int L, int T, double ratio) {
  QImage image(Device(L, ratio), Device(T, ratio), QImage::Format_RGB32);
  const int width = std::max(1, static_cast<int>(std::floor(ratio + 0.5)));
  for (const Shape& s : shapes) {
    const double x1 = Device(s.x1, ratio), y1 = Device(s.y1, ratio), x2 = Device(s.x2, ratio),
                 y2 = Device(s.y2, ratio);
    const double cw = std::min<double>(Device(s.cw, ratio), x2 - x1),
                 ch = std::min<double>(Device(s.ch, ratio), y2 - y1);
    auto inside = [&](int x, int y) {
      const double px = x + 0.5, py = y + 0.5;
      if (px < x1 || px > x2 || py < y1 || py > y2) return false;
      auto inEllipse = [](double dx, double dy, double w, double h) {
        return (2 * dx / w) * (2 * dx / w) + (2 * dy / h) * (2 * dy / h) <= 1.0 + 1e-12;
      };
      if (s.kind == Shape::Oval) return inEllipse(px - (x1 + x2) / 2, py - (y1 + y2) / 2, x2 - x1, y2 - y1);
      if (s.kind == Shape::Rounded && cw > 0 && ch > 0) {
        const double dx = px < x1 + cw / 2 ? px - (x1 + cw / 2) : px > x2 - cw / 2 ? px - (x2 - cw / 2) : 0;
        const double dy = py < y1 + ch / 2 ? py - (y1 + ch / 2) : py > y2 - ch / 2 ? py - (y2 - ch / 2) : 0;
        return dx == 0 || dy == 0 || inEllipse(dx, dy, cw, ch);
      }
      return true;
    };
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (!inside(x, y)) continue;
        bool rim = false;
        for (int k = 1; k <= width && s.pen; ++k) {
          rim = rim || !inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) || !inside(x, y + k);
        }
        const TColor c = ColorToRGB(rim ? *s.pen : s.brush);
        image.setPixel(x, y, qRgb(RedOf(c), GreenOf(c), BlueOf(c)));
      }
    }
  }
  return image;
}

// The turned image of a row drawing, as the orientations turn it.
QImage Turned(const QImage& work, TOrientationType orientation) {
  const int L = work.width(), T = work.height();
  if (orientation == otUp) return work;
  if (orientation == otDown) return work.mirrored(true, true);
  QImage out(T, L, QImage::Format_RGB32);
  for (int y = 0; y < T; ++y) {
    for (int x = 0; x < L; ++x) {
      if (orientation == otLeft) out.setPixel(y, L - 1 - x, work.pixel(x, y));
      if (orientation == otRight) out.setPixel(T - 1 - y, x, work.pixel(x, y));
    }
  }
  return out;
}

std::vector<Shape> TwoJumperShapes(int L, int T, bool closed, TColor background) {
  const TTwoJumper::TMeasures m = TTwoJumper::Measures(L, T);
  std::vector<Shape> shapes{{Shape::Box, 0, 0, L, T, 0, 0, background, background}};
  if (closed) {
    shapes.push_back({Shape::Box, 0, 0, L, T, 0, 0, clBlack, kJumperCapColor});
  } else {
    shapes.push_back({Shape::Rounded, 1, 1, L - 1, T - 1, T / 2, T / 2, clBlack, kJumperBaseColor});
  }
  shapes.push_back(
      {Shape::Oval, m.px - m.r, m.cy - m.r, m.px + m.r, m.cy + m.r, 0, 0, std::nullopt, kJumperPinColor});
  shapes.push_back({Shape::Oval, L - m.px - m.r, m.cy - m.r, L - m.px + m.r, m.cy + m.r, 0, 0, std::nullopt,
                    kJumperPinColor});
  return shapes;
}

std::vector<Shape> ThreeJumperShapes(int L, int T, TJumperState state, TColor background) {
  const TThreeJumper::TMeasures m = TThreeJumper::Measures(L, T);
  std::vector<Shape> shapes{{Shape::Box, 0, 0, L, T, 0, 0, background, background},
                            {Shape::Rounded, 1, 1, L - 1, T - 1, T / 2, T / 2, clBlack, kJumperBaseColor}};
  if (state == jsLeft) shapes.push_back({Shape::Box, 0, 0, m.cx + m.h, T, 0, 0, clBlack, kJumperCapColor});
  if (state == jsRight) shapes.push_back({Shape::Box, m.cx - m.h, 0, L, T, 0, 0, clBlack, kJumperCapColor});
  for (int centre : {m.px, m.cx, L - m.px}) {
    shapes.push_back({Shape::Oval, centre - m.r, m.cy - m.r, centre + m.r, m.cy + m.r, 0, 0, std::nullopt,
                      kJumperPinColor});
  }
  return shapes;
}

struct JumperCase {
  const char* name;
  bool three;
  QSize size;  // the row drawing's length and thickness
  TOrientationType orientation;
  int state;  // closed for the two-pin jumper, the cap's place for the three-pin one
};

class JumperDrawing : public ::testing::TestWithParam<std::tuple<JumperCase, double>> {};

// At every ratio the drawing is the jumper's shapes drawn at that ratio: no pixel is enlarged
// from the one-to-one drawing and none is blended between two colours. At ratio 1 that is the
// drawing as it always was.
TEST_P(JumperDrawing, IsTheShapesDrawnAtTheRatio) {
  const auto& [c, ratio] = GetParam();
  const TColor background = clBtnFace;
  std::unique_ptr<TJumperFrame> jumper;
  std::vector<Shape> shapes;
  const int L = c.size.width(), T = c.size.height();
  if (c.three) {
    auto* three = new TThreeJumper;
    three->SetJumperState(static_cast<TJumperState>(c.state));
    jumper.reset(three);
    shapes = ThreeJumperShapes(L, T, static_cast<TJumperState>(c.state), background);
  } else {
    auto* two = new TTwoJumper;
    two->SetClosed(c.state != 0);
    jumper.reset(two);
    shapes = TwoJumperShapes(L, T, c.state != 0, background);
  }
  jumper->SetOrientation(c.orientation);
  jumper->resize(TJumperFrame::IsVertical(c.orientation) ? QSize(T, L) : QSize(L, T));

  const QImage drawing = jumper->Drawing(ratio);
  const QImage expected = Turned(Render(shapes, L, T, ratio), c.orientation);
  ASSERT_EQ(drawing.size(), expected.size());
  EXPECT_EQ(drawing.devicePixelRatio(), ratio);
  int differing = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) differing += drawing.pixel(x, y) != expected.pixel(x, y);
  }
  EXPECT_EQ(differing, 0);
}

const JumperCase kJumpers[] = {
    {"TwoOpen", false, {34, 18}, otUp, 0},
    {"TwoClosed", false, {34, 18}, otUp, 1},
    {"TwoClosedDown", false, {34, 18}, otDown, 1},
    {"TwoOpenLeft", false, {34, 18}, otLeft, 0},
    {"TwoThin", false, {34, 10}, otUp, 0},
    {"ThreeLeft", true, {43, 18}, otUp, jsLeft},
    {"ThreeRight", true, {43, 18}, otRight, jsRight},
    {"ThreeOpen", true, {43, 18}, otUp, jsOpen},
    {"ThreeLowLeft", true, {43, 12}, otLeft, jsLeft},
};

INSTANTIATE_TEST_SUITE_P(Ratios, JumperDrawing,
                         ::testing::Combine(::testing::ValuesIn(kJumpers),
                                            ::testing::Values(1.0, 1.25, 1.5, 2.0, 3.0)),
                         [](const auto& info) {
                           const double ratio = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param).name) + "_x" +
                                  std::to_string(static_cast<int>(ratio * 100));
                         });

// --- On the scaled screen -------------------------------------------------------------------

// A photograph whose every pixel differs from its neighbours, so that any misplacement shows.
TPicture Gradient(int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) image.setPixel(x, y, qRgb((3 * x) % 256, (5 * y) % 256, (x + 2 * y) % 256));
  }
  return PictureOf(image, 100);
}

// What the window shows, in device pixels: the window painted as for the screen, whole.
QImage GrabDevicePixels(QWidget* window) {
  Settle();
  return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A window with a board image at a place and circles at places that fall between device pixels
// on a fractional ratio.
struct ScaledPage {
  std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
  TBoardImage* board = new TBoardImage(window.get());
  std::vector<TBoardHighlight*> circles;

  ScaledPage() {
    window->resize(420, 300);
    window->move(0, 0);
    board->SetCenterOnForm(false);
    board->SetAutoSize(false);
    board->setGeometry(11, 17, 300, 200);
    board->SetPicture(Gradient(397, 254));
    board->SetStretch(true);
    const QRect places[] = {{13, 7, 65, 65}, {101, 50, 41, 33}, {177, 121, 81, 55}, {250, 3, 47, 29}};
    for (const QRect& place : places) {
      auto* circle = new TBoardHighlight(board);
      circle->setGeometry(place);
      circles.push_back(circle);
    }
    QCursor::setPos(1190, 890);
  }

  void Show() {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    for (TBoardHighlight* circle : circles) {
      if (circle->isVisible()) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return circle->FirstPaintDone(); }, 5000));
      }
    }
  }

  QImage Grab() { return GrabDevicePixels(window.get()); }
};

TEST(ScaledScreen, RunsAtTheRatioAskedFor) {
  ScaledPage page;
  page.Show();
  EXPECT_DOUBLE_EQ(page.window->devicePixelRatioF(), kRatio);
  EXPECT_EQ(page.Grab().size(), QSize(Device(420, kRatio), Device(300, kRatio)));
}

// The photograph on the screen is the decoded picture scaled once to the board's device size,
// pixel for pixel.
TEST(ScaledScreen, PhotographIsScaledOnceToTheDeviceSize) {
  ScaledPage page;
  for (TBoardHighlight* circle : page.circles) circle->hide();
  page.Show();
  const QImage screen = page.Grab();
  const QSize deviceSize = kRatio == std::floor(kRatio)
                               ? QSize(300, 200) * kRatio
                               : QSize(int(std::ceil(300 * kRatio)) + 1, int(std::ceil(200 * kRatio)) + 1);
  const QImage expected =
      page.board->Picture().Image().scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  const QPoint origin(int(std::floor(11 * kRatio)), int(std::floor(17 * kRatio)));
  // Every device pixel the board fills wholly.
  const QRect inside(QPoint(int(std::ceil(11 * kRatio)), int(std::ceil(17 * kRatio))),
                     QPoint(int(std::floor(311 * kRatio)) - 1, int(std::floor(217 * kRatio)) - 1));
  int differing = 0;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      differing +=
          (screen.pixel(x, y) & 0xFFFFFFu) != (expected.pixel(x - origin.x(), y - origin.y()) & 0xFFFFFFu);
    }
  }
  EXPECT_EQ(differing, 0);
}

// Each look is the ring algorithm run over the circle's device-size ellipse on the device-size
// photograph under it.
TEST(ScaledScreen, LooksAreTheRingOverTheDeviceSizeEllipse) {
  ScaledPage page;
  page.Show();
  for (TBoardHighlight* circle : page.circles) {
    const QSize ring(Device(circle->width(), kRatio), Device(circle->height(), kRatio));
    const QImage& look = circle->GlintImage();
    const int margin = kRatio == std::floor(kRatio) ? 0 : 1;
    if (margin == 0) {
      ASSERT_EQ(look.size(), ring);
    }
    QImage expected(look.size(), QImage::Format_RGB32);
    expected.setDevicePixelRatio(kRatio);
    page.board->RenderDeviceBackground(expected, circle->LookGridPosition());
    QImage inner = expected.copy(margin, margin, ring.width(), ring.height());
    DrawRingReference(inner, ring.width() - 1, ring.height() - 1, circle->GlintStrength(),
                      circle->RingColor(), true);
    int differing = 0;
    for (int y = 0; y < ring.height(); ++y) {
      for (int x = 0; x < ring.width(); ++x) {
        differing += (look.pixel(x + margin, y + margin) & 0xFFFFFFu) != (inner.pixel(x, y) & 0xFFFFFFu);
      }
    }
    EXPECT_EQ(differing, 0) << circle->geometry().x() << "," << circle->geometry().y();
  }
}

// Outside their rings the circles show exactly the board's pixels: no seam, no gap, at any
// ratio and any place.
TEST(ScaledScreen, CirclesMeetTheBoardWithoutSeams) {
  ScaledPage page;
  page.Show();
  const QImage with = page.Grab();
  for (TBoardHighlight* circle : page.circles) circle->hide();
  const QImage without = page.Grab();
  ASSERT_EQ(with.size(), without.size());
  // Where each circle's ring may change pixels: its ellipse on the device grid, grown by a pixel.
  auto inSomeRing = [&](int x, int y) {
    for (const TBoardHighlight* circle : page.circles) {
      const QRectF device(QPointF(circle->mapTo(page.window.get(), QPoint(0, 0))) * kRatio,
                          QSizeF(circle->size()) * kRatio);
      const double nx = (x + 0.5 - device.center().x()) / (device.width() / 2 + 1.5);
      const double ny = (y + 0.5 - device.center().y()) / (device.height() / 2 + 1.5);
      if (nx * nx + ny * ny < 1.0) return true;
    }
    return false;
  };
  int seams = 0, changed = 0;
  for (int y = 0; y < with.height(); ++y) {
    for (int x = 0; x < with.width(); ++x) {
      if (with.pixel(x, y) == without.pixel(x, y)) continue;
      ++changed;
      if (!inSomeRing(x, y)) ++seams;
    }
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(seams, 0);
}

// A jumper on the scaled screen shows only its own colours: nothing is blended by enlarging.
TEST(ScaledScreen, JumpersShowOnlyTheirOwnColours) {
  auto window = std::make_unique<QWidget>();
  window->resize(200, 120);
  auto* two = new TTwoJumper(window.get());
  two->move(13, 9);
  two->SetClosed(true);
  auto* three = new TThreeJumper(window.get());
  three->move(57, 31);
  three->SetJumperState(jsRight);
  three->SetOrientation(otLeft);
  three->resize(18, 43);
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return two->HasPainted() && three->HasPainted(); }, 5000));
  const QImage screen = GrabDevicePixels(window.get());
  const std::set<QRgb> own = {qRgb(0, 0, 0),
                              ToQColor(clBtnFace).rgb(),
                              ToQColor(kJumperBaseColor).rgb(),
                              ToQColor(kJumperCapColor).rgb(),
                              ToQColor(kJumperPinColor).rgb(),
                              window->palette().color(QPalette::Window).rgb()};
  for (const TJumperFrame* jumper : {static_cast<TJumperFrame*>(two), static_cast<TJumperFrame*>(three)}) {
    const QRect device(QPoint(int(std::floor(jumper->x() * kRatio)), int(std::floor(jumper->y() * kRatio))),
                       QPoint(int(std::ceil((jumper->x() + jumper->width()) * kRatio)) - 1,
                              int(std::ceil((jumper->y() + jumper->height()) * kRatio)) - 1));
    int foreign = 0;
    std::set<QRgb> seen;
    for (int y = device.top(); y <= device.bottom(); ++y) {
      for (int x = device.left(); x <= device.right(); ++x) {
        const QRgb pixel = screen.pixel(x, y) | 0xFF000000u;
        seen.insert(pixel);
        foreign += own.count(pixel) == 0;
      }
    }
    EXPECT_EQ(foreign, 0) << jumper->metaObject()->className();
    // The cap, the pins and the outline are all there.
    EXPECT_TRUE(seen.count(ToQColor(kJumperCapColor).rgb()) && seen.count(ToQColor(kJumperPinColor).rgb()) &&
                seen.count(qRgb(0, 0, 0)));
    // The drawing shown is the one drawn at the screen's ratio.
    EXPECT_EQ(jumper->OutputImage().size(), jumper->Drawing(kRatio).size());
    EXPECT_EQ(jumper->OutputImage(), jumper->Drawing(kRatio));
  }
}

}  // namespace
