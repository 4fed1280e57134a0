// TBoardScroller: scrolling a zoomed board that is larger than the window.

#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <functional>

#include <QScrollArea>
class QWidget;
namespace BoardSetup {
class TBoardImage;
}  // namespace BoardSetup

// Moves a zoomed board that is larger than the window: the client area scrolls in the main
// window's scroll area, the wheel scrolls it (sideways with Shift), the middle button or Space
// with the left button drags it, and a zoom can keep one point of the photograph where it is.
// Popups shown beside the board are placed again whenever the board moves on the screen.
// The scroll area takes the focus with Tab or a click on an empty place, shows a frame then,
// and scrolls with the arrows, Page Up, Page Down, Home (top left) and End (bottom right).
class TBoardScroller : public QObject {
  Q_OBJECT

 public:
  TBoardScroller(QScrollArea* area, BoardSetup::TBoardImage* board, QObject* parent);

  QScrollArea* Area() const { return static_cast<QScrollArea*>(FArea.data()); }
  bool Panning() const { return FPanning; }
  // Whether the focus frame is on the screen: the area has the focus, and it came from the
  // keyboard or a click (the focus the window hands it on opening shows no frame).
  bool FocusFrameShown() const;

  // Runs `change` (a zoom) and scrolls so that the point of the photograph that was at
  // `viewportPoint` before is there again; an invalid point keeps the middle of the view.
  void KeepPointDuring(QPoint viewportPoint, const std::function<void()>& change);
  // Scrolls by whole pixels, as far as the scroll bars go.
  void ScrollBy(QPoint delta);
  // Gives the client area the room the board takes, so the scroll bars reach all of it.
  void FitClientToBoard();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Watch(QObject* object);
  bool Wheel(QEvent* event);
  bool Mouse(QEvent* event);
  void FollowPopupsSoon();
  void FollowPopups();
  bool Key(QEvent* event);
  void FocusChanged(QEvent* event);
  void PlaceFocusFrame();

  // Kept as a widget: the filter still sees events of the area while it is being destroyed, when
  // it is no longer a scroll area; the scroll area's own calls go through Area().
  QPointer<QWidget> FArea;
  QPointer<BoardSetup::TBoardImage> FBoard;
  bool FSpaceHeld = false;
  bool FPanning = false;
  QPoint FPanLast;
  // Wheel turns smaller than one notch add up until they make one.
  QPoint FWheelRemainder;
  QTimer FFollowTimer;
  QPointer<QWidget> FFocusFrame;
  bool FFocusEarned = false;
};
