// Texts the program colours itself are readable on the light and on a dark palette: the colour
// rule on its own, and the marks of the Channel Plan window rendered under a dark palette, as a
// dark desktop colour scheme gives it, measured off the window's pixels.

#include "app/view/readable_colour.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "app/page/channel_plan_window.h"
#include "app/plan/channel_blocks.h"
#include "app/plan/channel_mode_rules.h"
#include "support/pictures.h"
#include "support/plan_document.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// The window colours of a light and of a dark desktop scheme.
const QColor kLightWindow(239, 239, 239);
const QColor kDarkWindow(49, 54, 59);
const QColor kDarkText(239, 240, 241);

struct ColourCase {
  QColor Colour;
  QColor Background;
};

class Readable : public testing::TestWithParam<ColourCase> {};

// Already readable colours stay as they are; others change only as far as needed, in the
// direction away from the background, and keep their hue.
TEST_P(Readable, ReachesTheContrastAndKeepsTheHue) {
  const auto& [colour, background] = GetParam();
  const QColor readable = ReadableOn(colour, background);
  EXPECT_GE(ContrastRatio(readable, background), kReadableContrast);
  if (ContrastRatio(colour, background) >= kReadableContrast) {
    EXPECT_EQ(readable, colour);
  } else {
    EXPECT_LT(ContrastRatio(readable, background), kReadableContrast + 0.5) << "taken further than needed";
    if (colour.hsvSaturation() > 0 && readable != QColor(Qt::white) && readable != QColor(Qt::black))
      EXPECT_NEAR(readable.hsvHue(), colour.hsvHue(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Marks, Readable,
                         testing::Values(ColourCase{QColor(0xb0, 0, 0), kLightWindow},
                                         ColourCase{QColor(176, 80, 0), kLightWindow},
                                         ColourCase{QColor(0xb0, 0, 0), kDarkWindow},
                                         ColourCase{QColor(176, 80, 0), kDarkWindow},
                                         ColourCase{QColor(0xb0, 0, 0), QColor(Qt::black)},
                                         ColourCase{QColor(255, 200, 0), QColor(Qt::white)},
                                         ColourCase{QColor(128, 128, 128), QColor(118, 118, 118)}));

// The application's palette for the life of a test, then the one before.
struct PaletteFor {
  QPalette before = QApplication::palette();
  explicit PaletteFor(const QPalette& palette) { QApplication::setPalette(palette); }
  ~PaletteFor() { QApplication::setPalette(before); }
};

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, kDarkWindow);
  dark.setColor(QPalette::WindowText, kDarkText);
  dark.setColor(QPalette::Base, QColor(35, 38, 41));
  dark.setColor(QPalette::AlternateBase, kDarkWindow);
  dark.setColor(QPalette::Text, kDarkText);
  dark.setColor(QPalette::Button, kDarkWindow);
  dark.setColor(QPalette::ButtonText, kDarkText);
  dark.setColor(QPalette::Highlight, QColor(61, 174, 233));
  dark.setColor(QPalette::HighlightedText, kDarkText);
  return dark;
}

// The contrast a reader sees in a text's pixels: the commonest colour is the background, and the
// text's colour is the one that stands out most from it (the middle of a stroke, not its
// smoothed edge).
double TextContrast(const QImage& shot) {
  QMap<QRgb, int> counts;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) ++counts[shot.pixel(x, y)];
  QRgb background = 0;
  int most = -1;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
    if (it.value() > most) {
      most = it.value();
      background = it.key();
    }
  }
  double best = 1.0;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    best = std::max(best, ContrastRatio(QColor(it.key()), QColor(background)));
  return best;
}

class PlanMarks : public testing::TestWithParam<bool> {};

// Rendered under the light and the dark palette, "Not set: choose a mode" and "Changed from
// factory" reach the contrast on the window's own background.
TEST_P(PlanMarks, AreReadableOnTheWindow) {
  const bool darkScheme = GetParam();
  PaletteFor palette(darkScheme ? DarkPalette() : QPalette(kLightWindow));
  TChannelPlan plan;
  plan.SetUnread(0, QStringLiteral("rs485-4wterm"));
  plan.SetMode(1, *TChannelMode::FromEntry(3));
  auto host = std::make_unique<QWidget>();
  host->resize(800, 500);
  auto* board = new TBoardImage(host.get());
  board->SetCenterOnForm(false);
  board->SetAutoSize(false);
  board->setGeometry(100, 50, 600, 384);
  board->SetPicture(MakePicture(kPhotographSize.width(), kPhotographSize.height()));
  board->SetStretch(true);
  TestPlanDocument document(plan);
  auto* window = new TChannelPlanWindow(host.get(), board, document.get());
  host->show();
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  Settle();
  const QImage shot = window->grab().toImage();
  for (const int channel : {0, 1}) {
    QLabel* mark = window->FactoryMark(channel);
    ASSERT_NE(mark, nullptr);
    ASSERT_FALSE(mark->text().isEmpty()) << channel;
    const QRect where(mark->mapTo(window, QPoint(0, 0)), mark->size());
    const QImage text = shot.copy(where);
    EXPECT_GE(TextContrast(text), kReadableContrast)
        << (darkScheme ? "dark" : "light") << " palette, mark " << mark->text().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, PlanMarks, testing::Bool());

}  // namespace
