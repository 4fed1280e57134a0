// Picture prefetch: reading and decoding a picture file on a worker thread, and handing it over.

#include "BoardSetup/platform/picture_prefetch.h"

#include <QFile>
#include <QHash>
#include <future>
#include <mutex>

#include "BoardSetup/platform/jpeg_decoder.h"

namespace BoardSetup {

TPictureFile ReadPictureFile(const QString& path) {
  TPictureFile result;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return result;
  result.Opened = true;
  result.Image = DecodeJpeg(file.readAll());
  return result;
}

namespace {

// The pending prefetches by path. Held until the program ends, a prefetch nobody took is
// waited for on the way out, so no worker outlives the data it uses.
struct TPending {
  std::mutex Lock;
  QHash<QString, std::shared_future<TPictureFile>> ByPath;
};

TPending& Pending() {
  static TPending pending;
  return pending;
}

}  // namespace

void PrefetchPicture(const QString& path) {
  TPending& pending = Pending();
  const std::lock_guard<std::mutex> guard(pending.Lock);
  if (pending.ByPath.contains(path)) return;
  std::shared_future<TPictureFile> future;
  try {
    future = std::async(std::launch::async, ReadPictureFile, path).share();
  } catch (const std::system_error&) {
    // No thread to be had: the load decodes the file itself, as without a prefetch.
    return;
  }
  pending.ByPath.insert(path, future);
}

std::optional<TPictureFile> TakePrefetchedPicture(const QString& path) {
  std::shared_future<TPictureFile> future;
  {
    TPending& pending = Pending();
    const std::lock_guard<std::mutex> guard(pending.Lock);
    if (!pending.ByPath.contains(path)) return std::nullopt;
    future = pending.ByPath.take(path);
  }
  return future.get();
}

}  // namespace BoardSetup
