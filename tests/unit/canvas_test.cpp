/*
 * Tests TCanvas drawing onto a QImage: pen and brush colours and styles, Rectangle, RoundRect,
 * Ellipse, and single-pixel reads and writes. Each test fills the image with a known paper colour,
 * draws a shape, and uses Picture to turn the image into rows of characters, so whole shapes can
 * be compared with a small text drawing. The boxes follow a convention where the right and bottom
 * coordinates are exclusive. The tests also cover clear styles, degenerate and off-image boxes, a
 * null image, palette-resolved colours, and an image replaced under the canvas.
 */
#include "BoardSetup/platform/canvas.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <algorithm>
#include <string>
#include <vector>

using namespace BoardSetup;

namespace {

// Three distinct colours let Picture tell paper, pen and brush apart. Any blended or stray colour
// shows up as '?'.
constexpr TColor kPaper = RGBColor(10, 20, 30);
constexpr TColor kPen = RGBColor(200, 0, 0);
constexpr TColor kBrush = RGBColor(0, 0, 200);

// RGB32 is used so each pixel reads back exactly as the colour that was written.
QImage Paper(int w = 16, int h = 12) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(QColor(RedOf(kPaper), GreenOf(kPaper), BlueOf(kPaper)));
  return image;
}

// Alpha is dropped, so only red, green and blue are compared.
TColor At(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return RGBColor(qRed(p), qGreen(p), qBlue(p));
}

// One character per pixel: '.' paper, '#' pen, 'o' brush, '?' anything else.
std::vector<std::string> Picture(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      const TColor c = At(image, x, y);
      row += c == kPaper ? '.' : c == kPen ? '#' : c == kBrush ? 'o' : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// These are the solid pen and brush most tests draw with.
void UsePenAndBrush(TCanvas& canvas) {
  canvas.Pen = {kPen, psSolid};
  canvas.Brush = {kBrush, bsSolid};
}

TEST(CanvasTest, NewCanvasHasBlackSolidPenAndWhiteSolidBrush) {
  QImage image = Paper();
  const TCanvas canvas(&image);
  EXPECT_EQ(canvas.Pen.Color, clBlack);
  EXPECT_EQ(canvas.Pen.Style, psSolid);
  EXPECT_EQ(canvas.Brush.Color, clWhite);
  EXPECT_EQ(canvas.Brush.Style, bsSolid);
}

TEST(CanvasTest, RectangleOutlinesTheBoxEdgesAndFillsInside) {
  QImage image = Paper(8, 6);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  // The right and bottom edges are exclusive. Rectangle(1,1,7,5) puts the pen on columns 1 to 6
  // and rows 1 to 4, and fills columns 2 to 5 and rows 2 to 3 with the brush.
  canvas.Rectangle(1, 1, 7, 5);
  const std::vector<std::string> expected = {
      "........",  //
      ".######.",  //
      ".#oooo#.",  //
      ".#oooo#.",  //
      ".######.",  //
      "........",
  };
  EXPECT_EQ(Picture(image), expected);
}

struct PenBrushCase {
  const char* name;
  TPenStyle pen;
  TBrushStyle brush;
  std::vector<std::string> expected;
};

class CanvasStyleTest : public ::testing::TestWithParam<PenBrushCase> {};

// The box (0,0,5,4) covers columns 0 to 4 and rows 0 to 3. With a clear pen, the brush fills the
// outline's pixels too; with a clear brush, only the outline is drawn; with both clear, nothing is
// drawn.
TEST_P(CanvasStyleTest, ClearPenAndClearBrushLeaveTheirPartUntouched) {
  QImage image = Paper(6, 5);
  TCanvas canvas(&image);
  canvas.Pen = {kPen, GetParam().pen};
  canvas.Brush = {kBrush, GetParam().brush};
  canvas.Rectangle(0, 0, 5, 4);
  EXPECT_EQ(Picture(image), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, CanvasStyleTest,
    ::testing::Values(
        PenBrushCase{"ClearPen", psClear, bsSolid, {"ooooo.", "ooooo.", "ooooo.", "ooooo.", "......"}},
        PenBrushCase{"ClearBrush", psSolid, bsClear, {"#####.", "#...#.", "#...#.", "#####.", "......"}},
        PenBrushCase{"BothClear", psClear, bsClear, {"......", "......", "......", "......", "......"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasTest, SixPixelCircleWithClearPenIsRoundAndStaysInItsBox) {
  QImage image = Paper(8, 8);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  canvas.Pen.Style = psClear;
  // Ellipse(1,1,7,7) is a 6×6 circle covering pixels 1 to 6. Only the outermost corner pixel of
  // each corner is cut, and nothing spills past the box.
  canvas.Ellipse(1, 1, 7, 7);
  const std::vector<std::string> expected = {
      "........",  //
      "..oooo..",  //
      ".oooooo.",  //
      ".oooooo.",  //
      ".oooooo.",  //
      ".oooooo.",  //
      "..oooo..",  //
      "........",
  };
  EXPECT_EQ(Picture(image), expected);
}

TEST(CanvasTest, FourPixelCircleWithClearPen) {
  QImage image = Paper(6, 6);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  canvas.Pen.Style = psClear;
  // In a 4×4 circle, a single pixel is cut at each corner.
  canvas.Ellipse(1, 1, 5, 5);
  const std::vector<std::string> expected = {"......", "..oo..", ".oooo.", ".oooo.", "..oo..", "......"};
  EXPECT_EQ(Picture(image), expected);
}

TEST(CanvasTest, EllipseOutlineIsOnePixelWideAndClosed) {
  QImage image = Paper(12, 8);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  // The box matches the image, so the ellipse touches all four image edges. Its outline has no
  // gaps and is never thicker than one pixel.
  canvas.Ellipse(0, 0, 12, 8);
  const std::vector<std::string> expected = {
      "...######...",  //
      ".##oooooo##.",  //
      "#oooooooooo#",  //
      "#oooooooooo#",  //
      "#oooooooooo#",  //
      "#oooooooooo#",  //
      ".##oooooo##.",  //
      "...######...",
  };
  EXPECT_EQ(Picture(image), expected);
}

TEST(CanvasTest, RoundRectCutsTheCornersByTheCornerEllipse) {
  QImage image = Paper(10, 8);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  // With 4×4 corner ellipses on a 10×8 box, only the single corner pixel falls outside each
  // corner.
  canvas.RoundRect(0, 0, 10, 8, 4, 4);
  const std::vector<std::string> expected = {
      ".########.",  //
      "#oooooooo#",  //
      "#oooooooo#",  //
      "#oooooooo#",  //
      "#oooooooo#",  //
      "#oooooooo#",  //
      "#oooooooo#",  //
      ".########.",
  };
  EXPECT_EQ(Picture(image), expected);
}

TEST(CanvasTest, RoundRectWithNineByNineCornersLikeTheJumperBase) {
  QImage image = Paper(34, 18);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  // The box spans pixels 1 to 32 across and 1 to 16 down, leaving a one-pixel paper frame. The
  // straight edges run from x 6 to 27 and from y 6 to 11.
  canvas.RoundRect(1, 1, 33, 17, 9, 9);
  // The outer frame row and column stay paper; the straight edges are pen.
  for (int x = 0; x < 34; ++x) EXPECT_EQ(At(image, x, 0), kPaper) << x;
  for (int x = 0; x < 34; ++x) EXPECT_EQ(At(image, x, 17), kPaper) << x;
  for (int y = 0; y < 18; ++y) EXPECT_EQ(At(image, 0, y), kPaper) << y;
  for (int y = 0; y < 18; ++y) EXPECT_EQ(At(image, 33, y), kPaper) << y;
  for (int x = 6; x <= 27; ++x) {
    EXPECT_EQ(At(image, x, 1), kPen) << x;
    EXPECT_EQ(At(image, x, 16), kPen) << x;
  }
  for (int y = 6; y <= 11; ++y) {
    EXPECT_EQ(At(image, 1, y), kPen) << y;
    EXPECT_EQ(At(image, 32, y), kPen) << y;
  }
  // The corners are cut, symmetrically.
  EXPECT_EQ(At(image, 1, 1), kPaper);
  EXPECT_EQ(At(image, 2, 2), kPen);
  // Flipping both axes maps the centred box onto itself, so any asymmetry between the four corners
  // makes the two pictures differ.
  const QImage mirrored = image.mirrored(true, true);
  EXPECT_EQ(Picture(image), Picture(mirrored));
  // Inside, everything is brush: the outline is a single pixel wide.
  EXPECT_EQ(At(image, 2, 8), kBrush);
  EXPECT_EQ(At(image, 16, 2), kBrush);
}

TEST(CanvasTest, RoundRectWithoutCornersIsARectangle) {
  QImage rounded = Paper();
  QImage plain = Paper();
  TCanvas a(&rounded), b(&plain);
  UsePenAndBrush(a);
  UsePenAndBrush(b);
  // Corner sizes of 0 must give exactly the same pixels as Rectangle.
  a.RoundRect(2, 3, 13, 9, 0, 0);
  b.Rectangle(2, 3, 13, 9);
  EXPECT_EQ(Picture(rounded), Picture(plain));
}

struct OddBoxCase {
  const char* name;
  int x1, y1, x2, y2;
  // With the pen clear, this is the number of brush pixels.
  int painted;  // pixels that change
};

class CanvasOddBoxTest : public ::testing::TestWithParam<OddBoxCase> {};

// RoundRect is given corner sizes out of range (100 and -5) and must still paint exactly the
// rectangle count. The ellipse's corners are cut, so its count is only bounded from above.
TEST_P(CanvasOddBoxTest, EveryShapeCopesWithTheBox) {
  const OddBoxCase& c = GetParam();
  for (int shape = 0; shape < 3; ++shape) {
    QImage image = Paper(8, 6);
    TCanvas canvas(&image);
    UsePenAndBrush(canvas);
    canvas.Pen.Style = psClear;
    if (shape == 0) canvas.Rectangle(c.x1, c.y1, c.x2, c.y2);
    if (shape == 1) canvas.RoundRect(c.x1, c.y1, c.x2, c.y2, 100, -5);
    if (shape == 2) canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);
    int changed = 0;
    for (const std::string& row : Picture(image))
      changed += static_cast<int>(std::count(row.begin(), row.end(), 'o'));
    if (shape == 2) {
      EXPECT_LE(changed, c.painted) << "ellipse";
    } else {
      EXPECT_EQ(changed, c.painted) << "shape " << shape;
    }
  }
}

// Worked counts: Empty has zero width, so 0 pixels. BackToFront is treated as (2,1,5,4), giving
// 3×3 = 9. PartlyOff is clipped to columns and rows 0 to 1, giving 4. WhollyOff is 0. Huge covers
// the whole 8×6 image, giving 48.
INSTANTIATE_TEST_SUITE_P(Boxes, CanvasOddBoxTest,
                         ::testing::Values(OddBoxCase{"Empty", 3, 3, 3, 5, 0},
                                           OddBoxCase{"BackToFront", 5, 4, 2, 1, 9},
                                           OddBoxCase{"PartlyOffTheImage", -4, -4, 2, 2, 4},
                                           OddBoxCase{"WhollyOffTheImage", 20, 20, 30, 30, 0},
                                           OddBoxCase{"Huge", -100000, -100000, 100000, 100000, 48}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CanvasTest, BackToFrontBoxDrawsLikeTheNormalOne) {
  QImage a = Paper(), b = Paper();
  TCanvas ca(&a), cb(&b);
  UsePenAndBrush(ca);
  UsePenAndBrush(cb);
  // Swapped corners must draw the same ellipse as the ordered box.
  ca.Ellipse(12, 9, 2, 1);
  cb.Ellipse(2, 1, 12, 9);
  EXPECT_EQ(Picture(a), Picture(b));
}

TEST(CanvasTest, HugeEllipseCoversTheWholeSmallImage) {
  QImage image = Paper(8, 6);
  TCanvas canvas(&image);
  UsePenAndBrush(canvas);
  // The ellipse's edge lies far outside the image, so every pixel is inside it.
  canvas.Ellipse(-100000, -100000, 100000, 100000);
  for (const std::string& row : Picture(image)) EXPECT_EQ(row, "oooooooo");
}

// On a null image, every drawing call does nothing and Pixel returns clBlack.
TEST(CanvasTest, NullImageIsIgnored) {
  QImage image;
  TCanvas canvas(&image);
  canvas.Rectangle(0, 0, 4, 4);
  canvas.RoundRect(0, 0, 4, 4, 2, 2);
  canvas.Ellipse(0, 0, 4, 4);
  canvas.SetPixel(0, 0, kPen);
  EXPECT_EQ(canvas.Pixel(0, 0), clBlack);
  EXPECT_TRUE(image.isNull());
}

TEST(CanvasTest, SystemColoursAreResolvedThroughThePalette) {
  QImage image = Paper(4, 4);
  TCanvas canvas(&image);
  // clBtnFace is a system colour, resolved at draw time to the application palette's Button
  // colour.
  canvas.Pen = {clBtnFace, psSolid};
  canvas.Brush = {clBtnFace, bsSolid};
  canvas.Rectangle(0, 0, 4, 4);
  const QColor button = QGuiApplication::palette().color(QPalette::Button);
  EXPECT_EQ(canvas.Pixel(2, 2), RGBColor(button.red(), button.green(), button.blue()));
  EXPECT_EQ(image.pixel(0, 0), qRgb(button.red(), button.green(), button.blue()));
}

TEST(CanvasTest, PixelAccessReadsAndWritesInsideTheImageOnly) {
  QImage image = Paper(4, 4);
  TCanvas canvas(&image);
  // Writes outside the image are ignored, and reads outside it return clBlack.
  canvas.SetPixel(1, 2, kPen);
  canvas.SetPixel(-1, 2, kPen);
  canvas.SetPixel(4, 0, kPen);
  EXPECT_EQ(canvas.Pixel(1, 2), kPen);
  EXPECT_EQ(canvas.Pixel(0, 2), kPaper);
  EXPECT_EQ(canvas.Pixel(9, 9), clBlack);
}

TEST(CanvasTest, ImageReplacedInPlaceIsDrawnAtItsNewSize) {
  QImage image = Paper(2, 2);
  TCanvas canvas(&image);
  // The canvas holds a pointer to the image variable, so drawing uses whatever image that variable
  // holds at draw time, here 6×6 instead of 2×2.
  image = Paper(6, 6);
  UsePenAndBrush(canvas);
  canvas.Rectangle(0, 0, 6, 6);
  EXPECT_EQ(canvas.Pixel(5, 5), kPen);
  EXPECT_EQ(canvas.Pixel(3, 3), kBrush);
}

}  // namespace
