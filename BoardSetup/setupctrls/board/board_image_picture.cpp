// TBoardImage's picture: scaled once to device pixels (ahead of time on a worker thread), drawn
// on the board's device grid, copied under the circles, and the paint.

#include "BoardSetup/setupctrls/board/board_image.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// --- Enlarging a part of the photograph ------------------------------------------------------
//
// A zoomed board is mostly outside the view. Enlarging the photograph is done here for any
// rectangle of the enlarged picture, each pixel being the very pixel Qt's smooth scale of the
// whole picture gives at that place: the same two source pixels on each axis, the same weights
// in 256ths, first down the columns and then along the row, each step rounded down. So the
// part made for the view, the pixels under a circle made on their own and a whole picture
// made by Qt join without a seam. Only for 32-bit RGB pictures enlarged on both axes, which is
// what a zoom past about 130 % asks; everything else is scaled whole by Qt as before.

// Bands of rows on several threads from this many pixels on, as the large rings are drawn.
constexpr qsizetype kBandedScalePixels = 262144;
constexpr int kMaxScaleBands = 4;
constexpr int kMinScaleBandRows = 32;
// A part is made when it is at most this share (in quarters) of the whole enlarged picture;
// nearer to the whole, the whole is made.
constexpr qsizetype kPartQuarters = 3;
// Around the view, the part reaches this far (logical pixels) on every side, so that a scroll
// of a wheel notch or two still finds its pixels made.
constexpr int kPartMargin = 128;

// Where each destination pixel of one axis takes its pixels from when a length s is enlarged
// to d: the first source pixel and the weight of the next one in 256ths, for the destination
// pixels from..from+count-1.
struct TEnlargedAxis {
  // Plain arrays: a vector of int would be a template the component library exports.
  std::unique_ptr<int[]> Point;
  std::unique_ptr<int[]> Weight;
  int Count = 0;
};

TEnlargedAxis EnlargedAxis(int s, int d, int from, int count) {
  TEnlargedAxis axis;
  axis.Point = std::make_unique<int[]>(static_cast<std::size_t>(count));
  axis.Weight = std::make_unique<int[]>(static_cast<std::size_t>(count));
  axis.Count = count;
  const qint64 step = (static_cast<qint64>(s) << 16) / d;
  const qint64 start = static_cast<qint64>(0x8000 * s / d) - 0x8000;
  for (int i = 0; i < count; ++i) {
    const qint64 value = start + static_cast<qint64>(from + i) * step;
    const int position = static_cast<int>(value >> 16);
    axis.Point[static_cast<std::size_t>(i)] = std::max(position, 0);
    axis.Weight[static_cast<std::size_t>(i)] =
        position < 0 || position >= s - 1 ? 0 : static_cast<int>((value >> 8) & 0xFF);
  }
  return axis;
}

// Each of the four bytes: (a * (256 - w) + b * w) / 256, rounded down.
inline quint32 Blend(quint32 a, quint32 b, quint32 w) {
  const quint32 keep = 256 - w;
  const quint32 low = (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
  const quint32 high = (((a >> 8) & 0xFF00FFu) * keep + ((b >> 8) & 0xFF00FFu) * w) & 0xFF00FF00u;
  return high | low;
}

bool EnlargesBothWays(const QImage& source, const QSize& deviceSize) {
  return source.format() == QImage::Format_RGB32 && deviceSize != source.size() &&
         deviceSize.width() >= source.width() && deviceSize.height() >= source.height();
}

// Writes the part `part` of the source enlarged to `whole` into `target`, whose (0, 0) is the
// part's corner; the target holds at least the part.
void EnlargePart(const QImage& source, const QSize& whole, const QRect& part, QImage& target) {
  if (part.isEmpty()) return;
  const TEnlargedAxis columns = EnlargedAxis(source.width(), whole.width(), part.x(), part.width());
  const TEnlargedAxis rows = EnlargedAxis(source.height(), whole.height(), part.y(), part.height());
  // The source columns the part reads: the first one's and up to the one after the last one's.
  const int firstColumn = columns.Point[0];
  const int lastColumn = std::min(columns.Point[columns.Count - 1] + 1, source.width() - 1);
#if defined(__SSE2__)
  // The weights along the row, each four times: one for each byte of its pixel.
  std::vector<quint16> along(static_cast<std::size_t>(columns.Count) * 4);
  for (int x = 0; x < columns.Count; ++x)
    std::fill_n(along.begin() + static_cast<std::ptrdiff_t>(4 * x), 4,
                static_cast<quint16>(columns.Weight[x]));
#endif
  // Taken before any band starts: from the bands, the target is only written through these.
  uchar* const bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const auto band = [&](int first, int last) {
    // One more than the columns read: the last column's weight is 0, its neighbour is never used
    // but may be loaded.
    std::vector<quint32> column(static_cast<std::size_t>(lastColumn - firstColumn + 2));
    for (int y = first; y < last; ++y) {
      const auto row = static_cast<std::size_t>(y);
      const auto* top = reinterpret_cast<const quint32*>(source.constScanLine(rows.Point[row])) + firstColumn;
      const auto down = static_cast<quint32>(rows.Weight[row]);
      if (down > 0) {
        const auto* bottom =
            reinterpret_cast<const quint32*>(source.constScanLine(rows.Point[row] + 1)) + firstColumn;
        const std::size_t count = column.size() - 1;
        std::size_t k = 0;
#if defined(__SSE2__)
        // Four pixels at a time, each byte in a 16-bit lane, as along the row below.
        const __m128i zero = _mm_setzero_si128();
        const __m128i keep = _mm_set1_epi16(static_cast<short>(256 - down));
        const __m128i take = _mm_set1_epi16(static_cast<short>(down));
        for (; k + 4 <= count; k += 4) {
          const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + k));
          const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + k));
          const __m128i low = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(t, zero), keep),
                                                           _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), take)),
                                             8);
          const __m128i high =
              _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(t, zero), keep),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), take)),
                             8);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(column.data() + k), _mm_packus_epi16(low, high));
        }
#endif
        for (; k < count; ++k) column[k] = Blend(top[k], bottom[k], down);
      } else {
        std::memcpy(column.data(), top, (column.size() - 1) * sizeof(quint32));
      }
      auto* out = reinterpret_cast<quint32*>(bits + static_cast<qsizetype>(y) * stride);
      int x = 0;
#if defined(__SSE2__)
      // Two pixels at a time, each byte in a 16-bit lane: a * (256 - w) + b * w stays below
      // 65536, so the sums and the shift are those of the plain blend.
      const __m128i zero = _mm_setzero_si128();
      const __m128i full = _mm_set1_epi16(256);
      for (; x + 2 <= columns.Count; x += 2) {
        const __m128i left = _mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(column.data() + (columns.Point[x] - firstColumn)));
        const __m128i right = _mm_loadl_epi64(
            reinterpret_cast<const __m128i*>(column.data() + (columns.Point[x + 1] - firstColumn)));
        // a0 a1 b0 b1: the first pixels of both pairs, then their neighbours.
        const __m128i pairs = _mm_shuffle_epi32(_mm_unpacklo_epi64(left, right), _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i weight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(along.data() + 4 * x));
        const __m128i a = _mm_mullo_epi16(_mm_unpacklo_epi8(pairs, zero), _mm_sub_epi16(full, weight));
        const __m128i b = _mm_mullo_epi16(_mm_unpackhi_epi8(pairs, zero), weight);
        const __m128i blended = _mm_srli_epi16(_mm_add_epi16(a, b), 8);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(blended, blended));
      }
#endif
      for (; x < columns.Count; ++x) {
        const quint32* from = column.data() + (columns.Point[x] - firstColumn);
        const auto weight = static_cast<quint32>(columns.Weight[x]);
        out[x] = weight > 0 ? Blend(from[0], from[1], weight) : from[0];
      }
    }
  };
  // The first band on the calling thread, the others on free threads of Qt's pool (a band
  // that finds none runs on the calling thread too). Each band writes only its own rows.
  QThreadPool* pool = QThreadPool::globalInstance();
  const qsizetype pixels = static_cast<qsizetype>(part.width()) * part.height();
  const int bands = pixels < kBandedScalePixels || pool->contains(QThread::currentThread())
                        ? 1
                        : std::max(1, std::min({QThread::idealThreadCount(), kMaxScaleBands,
                                                part.height() / kMinScaleBandRows}));
  QSemaphore done;
  int started = 0;
  for (int i = 1; i < bands; ++i) {
    const int first = part.height() * i / bands;
    const int last = part.height() * (i + 1) / bands;
    if (pool->tryStart([&band, &done, first, last] {
          band(first, last);
          done.release();
        })) {
      ++started;
    } else {
      band(first, last);
    }
  }
  band(0, part.height() / bands);
  done.acquire(started);
}

}  // namespace

const QImage& TBoardImage::DevicePicture(const QSize& deviceSize) {
  if (FScaledPart != QRect(QPoint(0, 0), deviceSize) || FScaled.isNull()) {
    const QImage& source = FPicture.Image();
    const bool prepared =
        FScaling.valid() && FScalingSize == deviceSize && FScalingSource == source.cacheKey();
    FScaled = prepared ? FScaling.get() : ScaledTo(source, deviceSize);
    FScaledWhole = deviceSize;
    FScaledPart = QRect(QPoint(0, 0), deviceSize);
    FScaling = {};
  }
  return FScaled;
}

bool TBoardImage::DevicePicturePart(const QSize& deviceSize, const QRect& needed, const QRect& wanted) {
  if (!FScaled.isNull() && FScaledWhole == deviceSize && FScaledPart.contains(needed)) return true;
  const QImage& source = FPicture.Image();
  if (!EnlargesBothWays(source, deviceSize)) return false;
  const QRect whole(QPoint(0, 0), deviceSize);
  QRect part = wanted.united(needed).intersected(whole);
  if (static_cast<qsizetype>(part.width()) * part.height() * 4 >
      static_cast<qsizetype>(whole.width()) * whole.height() * kPartQuarters) {
    // Near the whole: the whole is made, by the scale prepared ahead when there is one.
    if (FScaling.valid() && FScalingSize == deviceSize && FScalingSource == source.cacheKey()) return false;
    part = whole;
  }
  // The pixels go into the memory of the last part when it is large enough and no longer
  // shared: a new image of some megabytes at every zoom step costs more in first touches of
  // its memory than the enlarging itself.
  const qsizetype bytes = static_cast<qsizetype>(part.width()) * part.height() * 4;
  if (FScaledStore.isNull() || FScaledStore.sizeInBytes() < bytes || !FScaledStore.isDetached()) {
    FScaled = QImage();
    FScaledStore = QImage(part.width(), part.height(), QImage::Format_RGB32);
    if (FScaledStore.isNull()) return false;
  }
  FScaled = QImage(FScaledStore.bits(), part.width(), part.height(), part.width() * 4, QImage::Format_RGB32);
  EnlargePart(source, deviceSize, part, FScaled);
  FScaledWhole = deviceSize;
  FScaledPart = part;
  return true;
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
  if (dest.isEmpty() || target.depth() != 32) return;
  const double ratio = target.devicePixelRatio();
  const QSize deviceSize = DevicePictureSize(dest.size(), ratio);
  // The picture's corner in the target, and the part of the picture the target shows.
  const QPoint placed = DeviceGridPosition(dest.topLeft(), ratio) - gridPosition;
  const QRect needed = target.rect().translated(-placed).intersected(QRect(QPoint(0, 0), deviceSize));
  if (needed.isEmpty()) return;
  if (FScaled.isNull() || FScaledWhole != deviceSize || !FScaledPart.contains(needed)) {
    const QImage& source = FPicture.Image();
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
  if (FScaled.depth() != 32) return;
  // A plain copy of whole device pixels: the target's pixels are the very ones the screen
  // shows at the same place of the grid.
  for (int y = needed.top(); y <= needed.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(FScaled.constScanLine(y - FScaledPart.y())) +
                       (needed.x() - FScaledPart.x());
    std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y + placed.y())) + needed.x() + placed.x(), from,
                sizeof(QRgb) * static_cast<std::size_t>(needed.width()));
  }
}

void TBoardImage::paintEvent(QPaintEvent* event) {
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
  FScaled.setDevicePixelRatio(ratio);
  painter.drawImage(GridPointToLocal(origin + FScaledPart.topLeft(), ratio), FScaled);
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
