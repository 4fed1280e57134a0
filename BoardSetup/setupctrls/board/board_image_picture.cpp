// TBoardImage's picture: scaled once to device pixels (ahead of time on a worker thread), drawn
// on the board's device grid, copied under the circles, and the paint.

#include "BoardSetup/setupctrls/board/board_image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QThreadPool>
#include <cmath>
#include <cstring>
#include <memory>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/platform/rounding.h"
#include "BoardSetup/setupctrls/board/board_image_p.h"
#include "BoardSetup/setupctrls/board/picture_enlarging_p.h"

namespace BoardSetup {

QRect TBoardImage::DestinationRect() const {
  if (d->FStretch) return rect();
  if (d->FCenter) {
    // Truncating division: a picture wider than the control is cut on both sides.
    return QRect((width() - d->FPicture.Width()) / 2, (height() - d->FPicture.Height()) / 2,
                 d->FPicture.Width(), d->FPicture.Height());
  }
  return QRect(0, 0, d->FPicture.Width(), d->FPicture.Height());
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

// A part is made when it is at most this share (in quarters) of the whole enlarged picture;
// nearer to the whole, the whole is made.
constexpr qsizetype kPartQuarters = 3;
// Around the view, the part reaches this far (logical pixels) on every side, so that a scroll
// of a wheel notch or two still finds its pixels made.
constexpr int kPartMargin = 128;

}  // namespace

const QImage& TBoardImage::DevicePicture(const QSize& deviceSize) {
  if (d->FScaledPart != QRect(QPoint(0, 0), deviceSize) || d->FScaled.isNull()) {
    const QImage& source = d->FPicture.Image();
    const bool prepared =
        d->FScaling.valid() && d->FScalingSize == deviceSize && d->FScalingSource == source.cacheKey();
    d->FScaled = prepared ? d->FScaling.get() : ScaledTo(source, deviceSize);
    d->FScaledWhole = deviceSize;
    d->FScaledPart = QRect(QPoint(0, 0), deviceSize);
    d->FScaling = {};
  }
  return d->FScaled;
}

bool TBoardImage::DevicePicturePart(const QSize& deviceSize, const QRect& needed, const QRect& wanted) {
  if (!d->FScaled.isNull() && d->FScaledWhole == deviceSize && d->FScaledPart.contains(needed)) return true;
  const QImage& source = d->FPicture.Image();
  if (!EnlargesBothWays(source, deviceSize)) return false;
  const QRect whole(QPoint(0, 0), deviceSize);
  QRect part = wanted.united(needed).intersected(whole);
  if (static_cast<qsizetype>(part.width()) * part.height() * 4 >
      static_cast<qsizetype>(whole.width()) * whole.height() * kPartQuarters) {
    // Near the whole: the whole is made, by the scale prepared ahead when there is one.
    if (d->FScaling.valid() && d->FScalingSize == deviceSize && d->FScalingSource == source.cacheKey())
      return false;
    part = whole;
  }
  // The pixels go into the memory of the last part when it is large enough and no longer
  // shared: a new image of some megabytes at every zoom step costs more in first touches of
  // its memory than the enlarging itself.
  const qsizetype bytes = static_cast<qsizetype>(part.width()) * part.height() * 4;
  if (d->FScaledStore.isNull() || d->FScaledStore.sizeInBytes() < bytes || !d->FScaledStore.isDetached()) {
    d->FScaled = QImage();
    d->FScaledStore = QImage(part.width(), part.height(), QImage::Format_RGB32);
    if (d->FScaledStore.isNull()) return false;
  }
  d->FScaled =
      QImage(d->FScaledStore.bits(), part.width(), part.height(), part.width() * 4, QImage::Format_RGB32);
  EnlargePart(source, deviceSize, part, d->FScaled);
  d->FScaledWhole = deviceSize;
  d->FScaledPart = part;
  return true;
}

void TBoardImage::PrepareDevicePicture() {
  if (!d->FPicture.HasGraphic()) return;
  const QRect dest = DestinationRect();
  if (dest.isEmpty()) return;
  const QSize deviceSize = DevicePictureSize(dest.size(), devicePixelRatioF());
  const QImage& source = d->FPicture.Image();
  if ((d->FScaled.size() == deviceSize && !d->FScaled.isNull()) || deviceSize == source.size()) return;
  if (d->FScaling.valid() && d->FScalingSize == deviceSize && d->FScalingSource == source.cacheKey()) return;
  // On a thread of Qt's pool, which scales there on that one thread and leaves the other
  // cores to the window being built. A scale that is not wanted any more runs out unwaited.
  auto promise = std::make_shared<std::promise<QImage>>();
  d->FScaling = promise->get_future().share();
  QThreadPool::globalInstance()->start([promise, source, deviceSize] {
    try {
      promise->set_value(ScaledTo(source, deviceSize));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  d->FScalingSize = deviceSize;
  d->FScalingSource = source.cacheKey();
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
  if (!d->FPicture.HasGraphic()) return;
  const QRect dest = DestinationRect();
  if (dest.isEmpty() || target.depth() != 32) return;
  const double ratio = target.devicePixelRatio();
  const QSize deviceSize = DevicePictureSize(dest.size(), ratio);
  // The picture's corner in the target, and the part of the picture the target shows.
  const QPoint placed = DeviceGridPosition(dest.topLeft(), ratio) - gridPosition;
  const QRect needed = target.rect().translated(-placed).intersected(QRect(QPoint(0, 0), deviceSize));
  if (needed.isEmpty()) return;
  if (d->FScaled.isNull() || d->FScaledWhole != deviceSize || !d->FScaledPart.contains(needed)) {
    const QImage& source = d->FPicture.Image();
    if (EnlargesBothWays(source, deviceSize)) {
      // Under a circle outside the part that was made for the view: made straight into the
      // target, the same pixels a part or the whole picture has there.
      QImage into(target.scanLine(needed.y() + placed.y()) + 4 * (needed.x() + placed.x()), needed.width(),
                  needed.height(), target.bytesPerLine(), QImage::Format_RGB32);
      EnlargePart(source, deviceSize, needed, into);
      return;
    }
    DevicePicture(deviceSize);
  }
  if (d->FScaled.depth() != 32) return;
  // A plain copy of whole device pixels: the target's pixels are the very ones the screen
  // shows at the same place of the grid.
  for (int y = needed.top(); y <= needed.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(d->FScaled.constScanLine(y - d->FScaledPart.y())) +
                       (needed.x() - d->FScaledPart.x());
    std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y + placed.y())) + needed.x() + placed.x(), from,
                sizeof(QRgb) * static_cast<std::size_t>(needed.width()));
  }
}

void TBoardImage::paintEvent(QPaintEvent* event) {
  ResolveNames();
  SavePosition();
  const bool designing = IsDesigning(this);
  if (designing && !d->FPicture.HasGraphic() && !d->FPictureFile.isEmpty()) {
    // A designer may register the page's resources only after it has built the page, so a
    // resource picture that was not there yet is looked for again.
    TPicture picture;
    if (picture.LoadFromFile(d->FPictureFile)) {
      SetPicture(picture);
      update();
      return;
    }
  }
  if (d->FCenterOnForm && !designing && parentWidget() != nullptr) {
    const QPoint centre = CentredPosition(size());
    if (centre != pos()) {
      // Draw nothing at the old place: one more full paint at the new place follows,
      // which then finds the position unchanged.
      move(centre);
      update();
      return;
    }
  }

  if (designing && d->FScale && d->FPicture.HasGraphic()) {
    // In a designer the board keeps the proportions of its picture while it is sized. Without
    // its picture (a file that is not there) the stored size stands: opening a page must
    // never change it.
    const int scaled = nearest(width() * d->FAspectRatio);
    if (scaled != height()) {
      resize(width(), scaled);
      update();
      return;
    }
  }

  QPainter painter(this);
  const QRect dest = DestinationRect();
  if (!d->FOpaque || !dest.contains(rect())) painter.fillRect(rect(), ToQColor(clBtnFace));
  if (designing) PaintDesignFrame(painter);
  const QScopedValueRollback painting(d->FPaintingPicture, true);
  if (!d->FPicture.HasGraphic() || dest.isEmpty()) return;
  // Drawn in device pixels, one picture pixel to one screen pixel, from the grid pixel that
  // holds the destination's corner.
  const double ratio = devicePixelRatioF();
  const QSize deviceSize = DevicePictureSize(dest.size(), ratio);
  const QPoint origin = DeviceGridPosition(dest.topLeft(), ratio);
  // The device pixels of the picture under a rectangle of the board; between the device
  // pixels of a fractional ratio, one more on every side.
  const int pad = ratio == std::floor(ratio) ? 0 : 1;
  const auto inPicture = [&](const QRect& local) {
    const QPoint from = DeviceGridPosition(local.topLeft(), ratio) - origin - QPoint(pad, pad);
    const QPoint to = DeviceGridPosition(local.topLeft() + QPoint(local.width(), local.height()), ratio) -
                      origin + QPoint(pad, pad);
    return QRect(from, QSize(to.x() - from.x(), to.y() - from.y()))
        .intersected(QRect(QPoint(0, 0), deviceSize));
  };
  // A board zoomed past its window has only the part in view (and around it) enlarged; the
  // rest is made when it is scrolled to.
  const QRect view = visibleRegion().boundingRect();
  const QRect wanted = view.isEmpty()
                           ? QRect()
                           : inPicture(view.adjusted(-kPartMargin, -kPartMargin, kPartMargin, kPartMargin));
  if (!DevicePicturePart(deviceSize, inPicture(event->rect()), wanted)) DevicePicture(deviceSize);
  // The cached picture is this control's own; marking its ratio copies no pixels.
  d->FScaled.setDevicePixelRatio(ratio);
  painter.drawImage(GridPointToLocal(origin + d->FScaledPart.topLeft(), ratio), d->FScaled);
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
