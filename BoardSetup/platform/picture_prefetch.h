// Picture prefetch: the photograph decoded while the window is built.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QImage>
#include <QString>
#include <optional>

namespace BoardSetup {

/// Decoding the photograph is the largest single piece of a window's start work that needs
/// nothing from the window. A prefetch reads and decodes a picture file on a worker thread
/// while the caller goes on building; the next TPicture::LoadFromFile of the same path takes
/// that result, waiting for it if it is not ready yet. A prefetch serves one load: the load
/// after it reads the file again.
BOARDSETUP_EXPORT void PrefetchPicture(const QString& path);

/// A picture file as read and decoded.
struct BOARDSETUP_EXPORT TPictureFile {
  bool Opened = false;  // the file could be read
  QImage Image;         // null when the bytes did not decode
};

/// Reads and decodes the file here and now: what a prefetch does on its worker thread.
BOARDSETUP_EXPORT TPictureFile ReadPictureFile(const QString& path);

/// Takes the prefetch of this path, if there is one, waiting for it to finish.
BOARDSETUP_EXPORT std::optional<TPictureFile> TakePrefetchedPicture(const QString& path);

}  // namespace BoardSetup
