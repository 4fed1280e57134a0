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

  // Where the mark is drawn on the board image, in its coordinates.
  QRect MarkedRect() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Follow();

  QPointer<BoardSetup::TBoardImage> FBoard;
  QRect FPhotoRect;
};
