// TPicture: assigning, loading from JPEG bytes or a file, and the transparency of its graphic.

#include "BoardSetup/platform/picture.h"

#include <utility>

#include "BoardSetup/platform/jpeg_decoder.h"
#include "BoardSetup/platform/picture_prefetch.h"

namespace BoardSetup {

// A null FImage means no graphic. FTransparent is kept apart from the image, so Clear and every
// load leave it as it was.
struct TPicture::Private {
  QImage FImage;
  bool FTransparent = false;
};

TPicture::TPicture() : d(std::make_unique<Private>()) {}

// Copying Private takes the image and the transparency; OnChange belongs to the outer object and
// stays empty.
TPicture::TPicture(const TPicture& other) : d(std::make_unique<Private>(*other.d)) {}

TPicture::~TPicture() = default;

// Notifies even when the other picture holds the same graphic.
void TPicture::Assign(const TPicture& other) {
  d->FImage = other.d->FImage;
  d->FTransparent = other.d->FTransparent;
  Changed();
}

bool TPicture::LoadFromJpeg(const QByteArray& bytes) { return TakeImage(DecodeJpeg(bytes)); }

bool TPicture::LoadFromFile(const QString& path) {
  // A prefetch of this path is taken at most once, since taking removes it; without one the file
  // is read and decoded here.
  std::optional<TPictureFile> file = TakePrefetchedPicture(path);
  if (!file) file = ReadPictureFile(path);
  // A file that cannot be opened clears the picture. A file that opens but does not decode still
  // reaches TakeImage with a null image and returns false.
  if (!file->Opened) {
    Clear();
    return false;
  }
  return TakeImage(std::move(file->Image));
}

bool TPicture::TakeImage(QImage image) {
  d->FImage = std::move(image);
  Changed();
  return HasGraphic();
}

void TPicture::Clear() {
  d->FImage = QImage();
  Changed();
}

// Unlike Assign, setting the same value again does not notify.
void TPicture::SetTransparent(bool value) {
  if (d->FTransparent == value) return;
  d->FTransparent = value;
  Changed();
}

bool TPicture::HasGraphic() const { return !d->FImage.isNull(); }
int TPicture::Width() const { return d->FImage.width(); }
int TPicture::Height() const { return d->FImage.height(); }
const QImage& TPicture::Image() const { return d->FImage; }
bool TPicture::Transparent() const { return d->FTransparent; }

}  // namespace BoardSetup
