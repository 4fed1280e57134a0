// TPicture: a picture holding at most one decoded graphic.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>

namespace BoardSetup {

/// A picture holding at most one graphic: the board photograph decoded from JPEG bytes.
/// Owners bind OnChange to hear of every change of the graphic or its transparency.
class BOARDSETUP_EXPORT TPicture {
 public:
  TPicture();
  // A copy takes the graphic, not the change handler.
  TPicture(const TPicture& other);
  TPicture& operator=(const TPicture& other) {
    Assign(other);
    return *this;
  }
  ~TPicture();

  std::function<void()> OnChange;

  // Copies the other picture's graphic (not its change handler) and notifies.
  void Assign(const TPicture& other);
  // Decodes JPEG bytes; bytes that do not decode leave the picture without a graphic.
  bool LoadFromJpeg(const QByteArray& bytes);
  // Reads and decodes the file, or takes what a prefetch of the path made of it.
  bool LoadFromFile(const QString& path);
  void Clear();

  bool HasGraphic() const;
  int Width() const;
  int Height() const;
  const QImage& Image() const;

  bool Transparent() const;
  void SetTransparent(bool value);

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
  // Takes the decoded graphic (null for none) and notifies; true when there is a graphic.
  bool TakeImage(QImage image);

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
