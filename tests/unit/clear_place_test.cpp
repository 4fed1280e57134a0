// Where the Channel Plan window goes beside the board's jumper blocks: at its whole size where
// a side has room, smaller where none has, and on the screen in every case.

#include "app/view/clear_place.h"

#include <gtest/gtest.h>

namespace {

const QRect kScreen(0, 0, 1280, 800);
const QSize kWindow(848, 470);
const QSize kBars(16, 16);
// Smaller only in height, down to half.
const QSize kLeast(848, 235);

struct PlaceCase {
  const char* Name;
  QRect Blocks;
  QList<QRect> Popups;
  QSize Least;
  QRect Expected;
};

class Placed : public testing::TestWithParam<PlaceCase> {};

TEST_P(Placed, Where) {
  const PlaceCase& c = GetParam();
  TClearPlaceRequest request;
  request.Area = kScreen;
  request.Blocks = c.Blocks;
  // Channel A's block, the left quarter of the four.
  request.Outlined = QRect(c.Blocks.topLeft(), QSize(c.Blocks.width() / 4, c.Blocks.height()));
  request.Popups = c.Popups;
  request.Wanted = kWindow;
  request.Least = c.Least;
  request.ScrollBars = kBars;
  const QRect place = ClearPlace(request);
  EXPECT_EQ(place, c.Expected) << c.Name;
  EXPECT_TRUE(kScreen.contains(place)) << c.Name;
}

// The window keeps 20 pixels from the blocks where it can, 8 where it must.
const PlaceCase kPlaceCases[] = {
    // Just room below: centred under the blocks (their centre at x 749).
    {"below", QRect(600, 250, 300, 60), {}, kLeast, QRect(325, 330, 848, 470)},
    // The blocks low on the screen: above them.
    {"above", QRect(600, 600, 300, 60), {}, kLeast, QRect(325, 110, 848, 470)},
    // Room below only nearer the blocks.
    {"nearer below", QRect(600, 250, 300, 70), {}, kLeast, QRect(325, 328, 848, 470)},
    // A popup where the window would go below: it slides to the popup's right.
    {"beside a popup",
     QRect(600, 250, 300, 60),
     {QRect(300, 400, 100, 200)},
     kLeast,
     QRect(410, 330, 848, 470)},
    // No side has room for the whole window: below it keeps the most of it, lower and wider by a
    // scroll bar.
    {"smaller below", QRect(600, 270, 300, 70), {}, kLeast, QRect(317, 348, 864, 452)},
    // There it slides away from a popup.
    {"smaller beside a popup",
     QRect(600, 270, 300, 70),
     {QRect(300, 600, 100, 100)},
     kLeast,
     QRect(410, 348, 864, 452)},
    // A popup fills the room below: over it rather than smaller above the blocks.
    {"over a popup", QRect(600, 270, 300, 70), {QRect(0, 360, 1280, 440)}, kLeast, QRect(317, 348, 864, 452)},
    // The whole window over a popup rather than smaller clear of it.
    {"whole over a popup",
     QRect(600, 250, 300, 60),
     {QRect(0, 500, 1280, 300)},
     kLeast,
     QRect(325, 318, 848, 470)},
    // More room above than below.
    {"smaller above", QRect(600, 420, 300, 70), {}, kLeast, QRect(317, 0, 864, 412)},
    // Too little room anywhere for a window worth working in: clear of channel A's block alone,
    // here to its right.
    {"clear of the outlined block",
     QRect(100, 300, 480, 200),
     {},
     QSize(800, 400),
     QRect(228, 164, 848, 470)},
    // No room even beside the outlined block: below the blocks as far as the screen allows.
    {"nowhere", QRect(200, 200, 1080, 400), {}, QSize(800, 400), QRect(315, 330, 848, 470)},
};

INSTANTIATE_TEST_SUITE_P(ClearPlace, Placed, testing::ValuesIn(kPlaceCases));

}  // namespace
