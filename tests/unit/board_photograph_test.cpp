// The board photograph against the places the program marks on it: each channel's block
// is where the plan window marks it, drawn in the factory placement (the family cap on the
// RS232 pins, no RS-485 cap), and inside the ring of the Mode Settings circle.

#include <gtest/gtest.h>

#include <QFile>

#include "BoardSetup/platform/jpeg_decoder.h"
#include "app/plan/channel_blocks.h"
#include "app/plan/jumper_block.h"

using namespace BoardSetup;

static void RegisterAssets() { Q_INIT_RESOURCE(assets); }

namespace {

QImage Photograph() {
  RegisterAssets();
  QFile file(QStringLiteral(":/assets/board.jpg"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeJpeg(file.readAll());
}

// A cap's dark red, after the photograph's shading and JPEG.
bool IsCapRed(QRgb pixel) { return qRed(pixel) > 90 && qGreen(pixel) < 50 && qBlue(pixel) < 50; }

// A drawing of the popup's block layout, on the photograph.
QRectF OnPhoto(int channel, const QRect& popup) {
  const QPointF origin(kFirstBlockOnPhoto.x() + channel * kBlockStepOnPhoto, kFirstBlockOnPhoto.y());
  return QRectF(origin + QPointF(popup.topLeft()) * kBlockScaleOnPhoto,
                QSizeF(popup.size()) * kBlockScaleOnPhoto);
}

// The cap-red pixels within a rectangle of the photograph.
std::vector<QPoint> CapPixels(const QImage& photo, const QRect& area) {
  std::vector<QPoint> found;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (IsCapRed(photo.pixel(x, y))) found.emplace_back(x, y);
    }
  }
  return found;
}

class BoardPhotographBlock : public ::testing::TestWithParam<int> {};

TEST_P(BoardPhotographBlock, ShowsTheFactoryPlacementWhereTheWindowMarksIt) {
  const int channel = GetParam();
  const QImage photo = Photograph();
  ASSERT_EQ(photo.size(), kPhotographSize);
  const QRect block = ChannelBlockOnPhoto(channel);
  ASSERT_TRUE(photo.rect().contains(block));

  // The family cap: present in the block, all of it on the selector, left of its middle
  // pin (the RS232 place).
  const QRectF family = OnPhoto(channel, kBlockJumpers[0].Bounds);
  const std::vector<QPoint> caps = CapPixels(photo, block);
  ASSERT_GT(caps.size(), 20u) << "no cap drawn in block " << channel;
  double meanX = 0;
  for (const QPoint& p : caps) {
    EXPECT_TRUE(family.adjusted(-3, -3, 3, 3).contains(p))
        << "cap pixel off the selector at " << p.x() << "," << p.y();
    meanX += p.x();
  }
  meanX /= double(caps.size());
  EXPECT_LT(meanX, family.center().x()) << "the factory cap sits on the RS232 pins";

  // The five two-pin jumpers: there, with bare gold pins, and no cap.
  for (std::size_t i = 1; i < kBlockJumpers.size(); ++i) {
    const QRect row = OnPhoto(channel, kBlockJumpers[i].Bounds).toAlignedRect();
    EXPECT_TRUE(CapPixels(photo, row).empty()) << "a cap on two-pin jumper " << i;
    int gold = 0;
    for (int y = row.top(); y <= row.bottom(); ++y) {
      for (int x = row.left(); x <= row.right(); ++x) {
        const QRgb p = photo.pixel(x, y);
        if (qRed(p) > 170 && qGreen(p) > 150 && qRed(p) > qBlue(p) + 25) ++gold;
      }
    }
    EXPECT_GT(gold, 2) << "no pins on two-pin jumper " << i;
  }
}

TEST_P(BoardPhotographBlock, LiesInsideTheModeSettingsRing) {
  const int channel = GetParam();
  // The circle's box, 264, 24, 281 x 81 on the 600 x 384 board, in photograph pixels; its
  // ring is the ellipse in that box.
  const double sx = kPhotographSize.width() / 600.0;
  const double sy = kPhotographSize.height() / 384.0;
  const QPointF centre((264 + 281 / 2.0) * sx, (24 + 81 / 2.0) * sy);
  const double a = 281 / 2.0 * sx, b = 81 / 2.0 * sy;
  for (const TBlockJumper& item : kBlockJumpers) {
    const QRectF drawing = OnPhoto(channel, item.Bounds);
    for (QPointF corner :
         {drawing.topLeft(), drawing.topRight(), drawing.bottomLeft(), drawing.bottomRight()}) {
      const double dx = (corner.x() - centre.x()) / a, dy = (corner.y() - centre.y()) / b;
      EXPECT_LT(dx * dx + dy * dy, 1.0) << item.Label << " corner " << corner.x() << "," << corner.y();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Channels, BoardPhotographBlock, ::testing::Range(0, kChannelCount));

}  // namespace
