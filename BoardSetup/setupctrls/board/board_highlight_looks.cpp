// TBoardHighlight's looks: the board's pixels under the circle, the three rings built over
// them in device pixels, and the paint that copies the chosen one.

#include "BoardSetup/setupctrls/board/board_highlight.h"

#include <QPainter>
#include <cmath>
#include <utility>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/board/board_highlight_p.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/ring.h"

namespace BoardSetup {

namespace {

// The ring leaves 0 in the fourth byte where it paints pure white; Qt draws a 32-bit RGB
// image only when that byte is 0xFF, so the looks are marked opaque before they are shown.
void MakeOpaque(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* pixel = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) pixel[x] |= 0xFF000000u;
  }
}

}  // namespace

void TBoardHighlight::RenderUnderneath(QImage& image, const QPoint& gridPosition) {
  QWidget* board = parentWidget();
  if (auto* boardImage = qobject_cast<TBoardImage*>(board)) {
    if (image.devicePixelRatio() == 1.0) {
      boardImage->RenderBackground(image, geometry());
    } else {
      boardImage->RenderDeviceBackground(image, gridPosition);
    }
    return;
  }
  image.fill(ToQColor(clBtnFace));
  // Any other parent draws its own face (without its children) under the circle.
  if (board != nullptr) board->render(&image, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
}

void TBoardHighlight::BuildImages() {
  const double ratio = devicePixelRatioF();
  d->FLooksRatio = ratio;
  d->FLooksOutdated = false;
  d->FLooksBuilt = 0;
  d->FLookRing = {d->FRingColor, d->FNormalStrength, d->FGlintStrength, d->FBrightStrength};
  d->FGlintImage = QImage();
  d->FBrightImage = QImage();
  // In device pixels the ring is the ellipse inscribed in the circle's device size. On a
  // board at a fractional ratio the look also covers a pixel more on every side than the
  // circle can touch, so that it still meets the board's pixels after the board has moved by
  // a fraction of a pixel.
  d->FRingSize = size();
  QSize lookSize = size();
  d->FLookMargin = 0;
  d->FLookGridPosition = pos();
  auto* board = qobject_cast<TBoardImage*>(parentWidget());
  if (ratio != 1.0) {
    d->FRingSize = QSize(static_cast<int>(std::floor(width() * ratio + 0.5)),
                         static_cast<int>(std::floor(height() * ratio + 0.5)));
    lookSize = d->FRingSize;
    if (board != nullptr && ratio != std::floor(ratio)) {
      d->FLookMargin = 1;
      lookSize = QSize(static_cast<int>(std::ceil(width() * ratio)) + 1 + 2 * d->FLookMargin,
                       static_cast<int>(std::ceil(height() * ratio)) + 1 + 2 * d->FLookMargin);
    }
    d->FLookGridPosition =
        board != nullptr ? board->DeviceGridPosition(pos(), ratio) - QPoint(d->FLookMargin, d->FLookMargin)
                         : QPoint(0, 0);
  }
  d->FUnderneath = QImage(lookSize, QImage::Format_RGB32);
  if (!d->FUnderneath.isNull()) {
    d->FUnderneath.setDevicePixelRatio(ratio);
    RenderUnderneath(d->FUnderneath, d->FLookGridPosition);
  }
  BuildLook(TLook::Normal);
}

void TBoardHighlight::BuildLook(TLook look) { std::as_const(*this).BuildLook(look); }

void TBoardHighlight::BuildLook(TLook look) const {
  QImage& image = look == TLook::Glint    ? d->FGlintImage
                  : look == TLook::Bright ? d->FBrightImage
                                          : d->FNormalImage;
  // In the colour and strengths the circle had when the looks were made, as if all three had
  // been built then.
  const float strength = look == TLook::Glint    ? d->FLookRing.Glint
                         : look == TLook::Bright ? d->FLookRing.Bright
                                                 : d->FLookRing.Normal;
  const bool glint = look == TLook::Glint;
  d->FLooksBuilt |= LookBit(look);
  // An empty circle shows nothing.
  image = d->FUnderneath.isNull() ? QImage() : d->FUnderneath.copy();
  if (image.isNull()) return;
  image.setDevicePixelRatio(d->FUnderneath.devicePixelRatio());
  // The ring is drawn into the part of the look that the circle's device pixels fill.
  QImage ring(image.scanLine(d->FLookMargin) + 4 * d->FLookMargin, d->FRingSize.width(),
              d->FRingSize.height(), image.bytesPerLine(), QImage::Format_RGB32);
  // A circle one pixel wide or high gets the ring's centre line on that axis.
  DrawRing(ring, d->FRingSize.width() - 1, d->FRingSize.height() - 1, strength, d->FLookRing.RingColor,
           glint);
  // Only the glint's white clears the fourth byte; the background under the other looks is
  // opaque already.
  if (glint) MakeOpaque(image);
}

const QImage& TBoardHighlight::Look(TLook look) const {
  const QImage& image = look == TLook::Glint    ? d->FGlintImage
                        : look == TLook::Bright ? d->FBrightImage
                                                : d->FNormalImage;
  // Before the first paint there is nothing to build from: the look stays empty, as the
  // normal one does.
  if (look != TLook::Normal && (d->FLooksBuilt & LookBit(TLook::Normal)) != 0 && !LookBuilt(look)) {
    BuildLook(look);
  }
  return image;
}

void TBoardHighlight::LooksOutdated() {
  d->FLooksOutdated = true;
  update();
}

void TBoardHighlight::FirstPaint() {
  BuildImages();
  if (auto* board = qobject_cast<TBoardImage*>(parentWidget());
      board != nullptr && IsExactClass(board, "BoardSetup::TBoardImage")) {
    d->FMainMenu = board->Menu();
    AddToMenu();
  } else {
    d->FMainMenu = nullptr;
  }
}

TBoardHighlight::TLook TBoardHighlight::ChosenLook() const {
  if (d->FPopupActive && d->FHot) return TLook::Glint;
  if (d->FPopupActive || d->FHot) return TLook::Bright;
  return TLook::Normal;
}

void TBoardHighlight::paintEvent(QPaintEvent* /*event*/) {
  ResolveRadioPanel(true);
  if (IsDesigning(this)) {
    // While the page is drawn, the looks follow every change of kind, size and picture;
    // the circle joins no menu.
    BuildImages();
  } else if (!d->FFirstPaintDone) {
    FirstPaint();
    d->FFirstPaintDone = true;
  } else if (d->FLooksOutdated || d->FLooksRatio != devicePixelRatioF()) {
    BuildImages();
  }
  const QImage& image = Look(ChosenLook());
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (d->FLooksRatio == 1.0) {
    painter.drawImage(QPoint(0, 0), image);
    return;
  }
  // On the board's device grid, so that every pixel outside the ring is the board's own.
  const auto* board = qobject_cast<const TBoardImage*>(parentWidget());
  const QPointF at = board != nullptr
                         ? board->GridPointToLocal(d->FLookGridPosition, d->FLooksRatio) - QPointF(pos())
                         : QPointF(0, 0);
  painter.drawImage(at, image);
}

}  // namespace BoardSetup
