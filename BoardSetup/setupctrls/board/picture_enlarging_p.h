// Enlarging a rectangle of the photograph as Qt's smooth scale of the whole picture has it, for
// the board image; inside the component library, not installed.

#pragma once

class QImage;
class QRect;
class QSize;

namespace BoardSetup {

// Whether `source` is a 32-bit RGB picture that `deviceSize` enlarges on both axes: the only
// case EnlargePart serves.
bool EnlargesBothWays(const QImage& source, const QSize& deviceSize);

// Writes the part `part` of the source enlarged to `whole` into `target`, whose (0, 0) is the
// part's corner; the target holds at least the part. Large parts are shared out in bands of
// rows to free threads of Qt's pool.
void EnlargePart(const QImage& source, const QSize& whole, const QRect& part, QImage& target);

}  // namespace BoardSetup
