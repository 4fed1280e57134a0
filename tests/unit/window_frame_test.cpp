// A window's outer size from its client geometry and the frame Qt measured, including a frame
// that Qt measured smaller than the window.

#include "BoardSetup/platform/window_frame.h"

#include <gtest/gtest.h>

using namespace BoardSetup;

namespace {

struct OuterCase {
  const char* Name;
  QRect Geometry;
  QRect Frame;
  QSize Expected;
};

class Outer : public testing::TestWithParam<OuterCase> {};

TEST_P(Outer, Size) {
  const OuterCase& c = GetParam();
  EXPECT_EQ(OuterSize(c.Geometry, c.Frame), c.Expected) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    WindowFrame, Outer,
    testing::Values(
        // A title bar and borders on every side.
        OuterCase{"framed", QRect(5, 28, 1270, 991), QRect(0, 0, 1280, 1024), QSize(1280, 1024)},
        // A title bar only.
        OuterCase{"title bar", QRect(0, 30, 1280, 994), QRect(0, 0, 1280, 1024), QSize(1280, 1024)},
        // No decoration: the frame is the window.
        OuterCase{"undecorated", QRect(0, 0, 1280, 1024), QRect(0, 0, 1280, 1024), QSize(1280, 1024)},
        // KWin without a decoration, measured as a 1x1 frame at the window's corner.
        OuterCase{"measured 1x1", QRect(0, 0, 1280, 1024), QRect(0, 0, 1, 1), QSize(1280, 1024)},
        // The same frame measured at another place: only its sides outside the window count.
        OuterCase{"measured 1x1 above", QRect(0, 30, 1280, 994), QRect(0, 0, 1, 1), QSize(1280, 1024)}));

}  // namespace
