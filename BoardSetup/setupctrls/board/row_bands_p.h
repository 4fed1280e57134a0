// Rows of a picture shared out in bands to free threads of Qt's pool, for the rings' looks and
// the enlarged photograph; inside the component library, not installed.

#pragma once

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <cstddef>

namespace BoardSetup {

// Runs band(first, last) over `rows` rows (`pixels` in all), in bands once there are at least
// `bandedFrom` pixels: at most four bands of at least 32 rows, the first on the calling thread,
// the others on free threads of Qt's pool (a band that finds none runs on the calling thread
// too, and on a pool thread every band runs there). Each band writes only its own rows.
template <typename Band>
void InBands(std::size_t rows, std::size_t pixels, std::size_t bandedFrom, const Band& band) {
  constexpr std::size_t kMaxBands = 4;
  constexpr std::size_t kMinBandRows = 32;
  QThreadPool* pool = QThreadPool::globalInstance();
  const std::size_t wanted =
      pixels < bandedFrom || pool->contains(QThread::currentThread())
          ? 1
          : std::min<std::size_t>({std::size_t(QThread::idealThreadCount()), kMaxBands, rows / kMinBandRows});
  const std::size_t bands = std::max<std::size_t>(wanted, 1);
  QSemaphore done;
  int started = 0;
  for (std::size_t i = 1; i < bands; ++i) {
    const std::size_t first = rows * i / bands;
    const std::size_t last = rows * (i + 1) / bands;
    if (pool->tryStart([&band, &done, first, last] {
          band(first, last);
          done.release();
        })) {
      ++started;
    } else {
      band(first, last);
    }
  }
  band(0, rows / bands);
  done.acquire(started);
}

}  // namespace BoardSetup
