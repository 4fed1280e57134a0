// TPicture: assigning, loading from JPEG bytes or a file, and the transparency of its graphic.

#include "BoardSetup/platform/picture.h"

#include <utility>

#include "BoardSetup/platform/jpeg_decoder.h"
#include "BoardSetup/platform/picture_prefetch.h"

namespace BoardSetup {

void TPicture::Assign(const TPicture& other) {
  FImage = other.FImage;
  FTransparent = other.FTransparent;
  Changed();
}

bool TPicture::LoadFromJpeg(const QByteArray& bytes) { return TakeImage(DecodeJpeg(bytes)); }

bool TPicture::LoadFromFile(const QString& path) {
  std::optional<TPictureFile> file = TakePrefetchedPicture(path);
  if (!file) file = ReadPictureFile(path);
  if (!file->Opened) {
    Clear();
    return false;
  }
  return TakeImage(std::move(file->Image));
}

bool TPicture::TakeImage(QImage image) {
  FImage = std::move(image);
  Changed();
  return HasGraphic();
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

}  // namespace BoardSetup
