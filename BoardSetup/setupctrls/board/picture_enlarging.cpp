// Enlarging a rectangle of the photograph with the very pixels of Qt's smooth scale of the
// whole picture, for the zoomed board's part in view and the pixels under its circles.

#include "BoardSetup/setupctrls/board/picture_enlarging_p.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "BoardSetup/setupctrls/board/row_bands_p.h"

namespace BoardSetup {

// A zoomed board is mostly outside the view. Enlarging the photograph is done here for any
// rectangle of the enlarged picture, each pixel being the very pixel Qt's smooth scale of the
// whole picture gives at that place: the same two source pixels on each axis, the same weights
// in 256ths, first down the columns and then along the row, each step rounded down. So the
// part made for the view, the pixels under a circle made on their own and a whole picture
// made by Qt join without a seam. Only for 32-bit RGB pictures enlarged on both axes, which is
// what a zoom past about 130 % asks; everything else is scaled whole by Qt as before.

namespace {

// Bands of rows on several threads from this many pixels on, as the large rings are drawn.
constexpr std::size_t kBandedScalePixels = 262144;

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

}  // namespace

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
  const auto band = [&](std::size_t first, std::size_t last) {
    // One more than the columns read: the last column's weight is 0, its neighbour is never used
    // but may be loaded.
    std::vector<quint32> column(static_cast<std::size_t>(lastColumn - firstColumn + 2));
    for (int y = static_cast<int>(first); y < static_cast<int>(last); ++y) {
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
  InBands(static_cast<std::size_t>(part.height()),
          static_cast<std::size_t>(part.width()) * static_cast<std::size_t>(part.height()),
          kBandedScalePixels, band);
}

}  // namespace BoardSetup
