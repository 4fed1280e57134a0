#pragma once

#include <QImage>
#include <QString>
#include <optional>

// Decoding the photograph is the largest single piece of a window's start work that needs
// nothing from the window. A prefetch reads and decodes a picture file on a worker thread
// while the caller goes on building; the next TPicture::LoadFromFile of the same path takes
// that result, waiting for it if it is not ready yet. A prefetch serves one load: the load
// after it reads the file again.
void PrefetchPicture(const QString& path);

// The outcome of a prefetched read and decode.
struct TPrefetchedPicture {
  bool Opened = false;  // the file could be read
  QImage Image;         // null when the bytes did not decode
};

// Takes the prefetch of this path, if there is one, waiting for it to finish.
std::optional<TPrefetchedPicture> TakePrefetchedPicture(const QString& path);
