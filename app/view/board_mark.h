// TBoardMark: an outline the channel plan window draws over a channel's block on the photograph.

#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

namespace BoardSetup {
class TBoardImage;
}  // namespace BoardSetup

// An outline over one place of the board photograph, given in the photograph's own
// pixels, that follows the picture however the board image scales it. It lets the mouse
// through to the circles under it.
class TBoardMark : public QWidget {
  Q_OBJECT

 public:
  explicit TBoardMark(BoardSetup::TBoardImage* board);

  // The marked place in photograph pixels; an empty rectangle hides the mark.
  QRect PhotoRect() const { return FPhotoRect; }
  void SetPhotoRect(const QRect& value);

  // Whether the marked channel has no mode: then the outline is dashed and red, and says so to
  // assistive technology, as every other place says "Not set".
  bool NotSet() const { return FNotSet; }
  void SetNotSet(bool value);

  // Where the mark is drawn on the board image, in its coordinates.
  QRect MarkedRect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Follow();

  QPointer<BoardSetup::TBoardImage> FBoard;
  QRect FPhotoRect;
  bool FNotSet = false;
};
