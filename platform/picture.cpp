/*
 * Keeps a picture's image and transparency flag; the loaders decode JPEG bytes or a file, taking a
 * prefetched decode of that path when there is one, and report whether an image resulted. Loads,
 * clears, assignments and a new transparency each call Changed.
 */
#include "platform/picture.h"

#include <QFile>

#include "platform/jpeg_decoder.h"
#include "platform/picture_prefetch.h"

void TPicture::Assign(const TPicture& other) {
  FImage = other.FImage;
  FTransparent = other.FTransparent;
  Changed();
}

bool TPicture::LoadFromJpeg(const QByteArray& bytes) {
  FImage = DecodeJpeg(bytes);
  Changed();
  return HasGraphic();
}

bool TPicture::LoadFromFile(const QString& path) {
  if (std::optional<TPrefetchedPicture> prefetched = TakePrefetchedPicture(path)) {
    // An unreadable prefetched file fails the load without reading the file again.
    if (!prefetched->Opened) {
      Clear();
      return false;
    }
    FImage = prefetched->Image;
    Changed();
    return HasGraphic();
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Clear();
    return false;
  }
  return LoadFromJpeg(file.readAll());
}

void TPicture::Clear() {
  FImage = QImage();
  Changed();
}

void TPicture::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  Changed();
}
