// TBoardImage's picture: scaled once to device pixels (ahead of time on a worker thread), drawn
// on the board's device grid, copied under the circles, and the paint.

#include "BoardSetup/setupctrls/board/board_image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QThreadPool>
#include <cmath>
#include <cstring>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/platform/rounding.h"

namespace BoardSetup {

QRect TBoardImage::DestinationRect() const {
  if (FStretch) return rect();
  if (FCenter) {
    // Truncating division: a picture wider than the control is cut on both sides.
    return QRect((width() - FPicture.Width()) / 2, (height() - FPicture.Height()) / 2, FPicture.Width(),
                 FPicture.Height());
  }
  return QRect(0, 0, FPicture.Width(), FPicture.Height());
}

QSize TBoardImage::DevicePictureSize(const QSize& logical, double ratio) {
  if (ratio == std::floor(ratio)) return logical * ratio;
  // Between the device pixels of a fractional ratio the destination may start anywhere in a
  // pixel: one more column and row make sure the picture reaches every pixel it touches.
  return QSize(static_cast<int>(std::ceil(logical.width() * ratio)) + 1,
               static_cast<int>(std::ceil(logical.height() * ratio)) + 1);
}

namespace {

// Straight from the decoded pixels to the device size, so the screen gets every pixel the
// photograph has to give at that size and nothing is enlarged twice.
QImage ScaledTo(const QImage& source, const QSize& deviceSize) {
  return deviceSize == source.size()
             ? source
             : source.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

const QImage& TBoardImage::DevicePicture(const QSize& deviceSize) {
  if (FScaled.size() != deviceSize || FScaled.isNull()) {
    const QImage& source = FPicture.Image();
    const bool prepared =
        FScaling.valid() && FScalingSize == deviceSize && FScalingSource == source.cacheKey();
    FScaled = prepared ? FScaling.get() : ScaledTo(source, deviceSize);
    FScaling = {};
  }
  return FScaled;
}

void TBoardImage::PrepareDevicePicture() {
  if (!FPicture.HasGraphic()) return;
  const QRect dest = DestinationRect();
  if (dest.isEmpty()) return;
  const QSize deviceSize = DevicePictureSize(dest.size(), devicePixelRatioF());
  const QImage& source = FPicture.Image();
  if ((FScaled.size() == deviceSize && !FScaled.isNull()) || deviceSize == source.size()) return;
  if (FScaling.valid() && FScalingSize == deviceSize && FScalingSource == source.cacheKey()) return;
  // On a thread of Qt's pool, which scales there on that one thread and leaves the other
  // cores to the window being built. A scale that is not wanted any more runs out unwaited.
  auto promise = std::make_shared<std::promise<QImage>>();
  FScaling = promise->get_future().share();
  QThreadPool::globalInstance()->start([promise, source, deviceSize] {
    try {
      promise->set_value(ScaledTo(source, deviceSize));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  FScalingSize = deviceSize;
  FScalingSource = source.cacheKey();
}

QPoint TBoardImage::DeviceGridPosition(const QPoint& local, double ratio) const {
  if (ratio == 1.0) return local;
  const QPoint corner = mapTo(window(), QPoint(0, 0));
  auto grid = [ratio](int corner, int value) {
    return static_cast<int>(std::floor((corner + value) * ratio) - std::floor(corner * ratio));
  };
  return QPoint(grid(corner.x(), local.x()), grid(corner.y(), local.y()));
}

QPointF TBoardImage::GridPointToLocal(const QPoint& gridPosition, double ratio) const {
  if (ratio == 1.0) return QPointF(gridPosition);
  const QPoint corner = mapTo(window(), QPoint(0, 0));
  auto local = [ratio](int corner, int grid) { return (std::floor(corner * ratio) + grid) / ratio - corner; };
  return QPointF(local(corner.x(), gridPosition.x()), local(corner.y(), gridPosition.y()));
}

void TBoardImage::RenderBackground(QImage& target, const QRect& area) {
  RenderDeviceBackground(target, DeviceGridPosition(area.topLeft(), target.devicePixelRatio()));
}

void TBoardImage::RenderDeviceBackground(QImage& target, const QPoint& gridPosition) {
  target.fill(ToQColor(clBtnFace));
  if (!FPicture.HasGraphic()) return;
  const QRect dest = DestinationRect();
  if (dest.isEmpty()) return;
  const double ratio = target.devicePixelRatio();
  const QImage& picture = DevicePicture(DevicePictureSize(dest.size(), ratio));
  // A plain copy of whole device pixels: the target's pixels are the very ones the screen
  // shows at the same place of the grid.
  const QRect placed(DeviceGridPosition(dest.topLeft(), ratio) - gridPosition, picture.size());
  const QRect overlap = placed.intersected(target.rect());
  if (overlap.isEmpty() || target.depth() != 32 || picture.depth() != 32) return;
  for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
    const auto* from =
        reinterpret_cast<const QRgb*>(picture.constScanLine(y - placed.y())) + (overlap.x() - placed.x());
    std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y)) + overlap.x(), from,
                sizeof(QRgb) * static_cast<std::size_t>(overlap.width()));
  }
}

void TBoardImage::paintEvent(QPaintEvent* /*event*/) {
  ResolveNames();
  SavePosition();
  const bool designing = IsDesigning(this);
  if (designing && !FPicture.HasGraphic() && !FPictureFile.isEmpty()) {
    // A designer may register the page's resources only after it has built the page, so a
    // resource picture that was not there yet is looked for again.
    TPicture picture;
    if (picture.LoadFromFile(FPictureFile)) {
      SetPicture(picture);
      update();
      return;
    }
  }
  if (FCenterOnForm && !designing && parentWidget() != nullptr) {
    const QPoint centre = CentredPosition(size());
    if (centre != pos()) {
      // Draw nothing at the old place: one more full paint at the new place follows,
      // which then finds the position unchanged.
      move(centre);
      update();
      return;
    }
  }

  if (designing && FScale && FPicture.HasGraphic()) {
    // In a designer the board keeps the proportions of its picture while it is sized. Without
    // its picture (a file that is not there) the stored size stands: opening a page must
    // never change it.
    const int scaled = nearest(width() * FAspectRatio);
    if (scaled != height()) {
      resize(width(), scaled);
      update();
      return;
    }
  }

  QPainter painter(this);
  const QRect dest = DestinationRect();
  if (!FOpaque || !dest.contains(rect())) painter.fillRect(rect(), ToQColor(clBtnFace));
  if (designing) PaintDesignFrame(painter);
  const QScopedValueRollback painting(FPaintingPicture, true);
  if (!FPicture.HasGraphic() || dest.isEmpty()) return;
  // Drawn in device pixels, one picture pixel to one screen pixel, from the grid pixel that
  // holds the destination's corner.
  const double ratio = devicePixelRatioF();
  DevicePicture(DevicePictureSize(dest.size(), ratio));
  // The cached picture is this control's own; marking its ratio copies no pixels.
  FScaled.setDevicePixelRatio(ratio);
  painter.drawImage(GridPointToLocal(DeviceGridPosition(dest.topLeft(), ratio), ratio), FScaled);
}

// The dashed outline that shows the board's extent in a designer, where no picture is.
void TBoardImage::PaintDesignFrame(QPainter& painter) {
  painter.save();
  painter.setPen(QPen(ToQColor(clBlack), 0, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
  painter.restore();
}

}  // namespace BoardSetup
