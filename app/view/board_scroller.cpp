// TBoardScroller: the wheel, dragging with the middle button or Space, a point kept in place
// while the board changes, and popups that follow the board.

#include "app/view/board_scroller.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

#include "BoardSetup/platform/events.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"

using namespace BoardSetup;

namespace {

// One notch of a mouse wheel, in eighths of a degree, and the pixels it scrolls.
constexpr int kWheelNotch = 120;
constexpr int kPixelsPerNotch = 60;
constexpr int kFocusFrameWidth = 2;

// The frame around the board's view while the area has the keyboard focus: drawn over the view,
// in the palette's highlight colour, letting every click through.
class TFocusFrame : public QWidget {
 public:
  explicit TFocusFrame(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BoardFocusFrame"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QRect outline = rect().adjusted(0, 0, -1, -1);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 1));
    for (int i = 0; i < kFocusFrameWidth; ++i) painter.drawRect(outline.adjusted(i, i, -i, -i));
  }
};

}  // namespace

TBoardScroller::TBoardScroller(QScrollArea* area, TBoardImage* board, QObject* parent)
    : QObject(parent), FArea(area), FBoard(board) {
  FFollowTimer.setSingleShot(true);
  FFollowTimer.setInterval(0);
  connect(&FFollowTimer, &QTimer::timeout, this, [this] { Guarded(this, [this] { FollowPopups(); }); });
  if (FArea == nullptr) return;
  connect(Area()->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowPopupsSoon(); });
  connect(Area()->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowPopupsSoon(); });
  // Tab reaches the board, and so do the scrolling keys; a click on the board itself (its
  // circles pin their popups) leaves the focus where it is.
  Area()->setFocusPolicy(Qt::TabFocus);
  FFocusFrame = new TFocusFrame(FArea);
  Watch(FArea);
  Watch(Area()->viewport());
  if (Area()->widget() != nullptr) Watch(Area()->widget());
  Watch(FArea->window());
  if (FBoard != nullptr) {
    Watch(FBoard);
    for (QWidget* child : FBoard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) Watch(child);
  }
}

void TBoardScroller::Watch(QObject* object) { object->installEventFilter(this); }

void TBoardScroller::FitClientToBoard() {
  if (FArea == nullptr || FBoard == nullptr) return;
  QWidget* client = Area()->widget();
  if (client == nullptr || FBoard->parentWidget() != client) return;
  // The board's far corner, where the board lies inside the client area; a board that the
  // middle of the window puts partly outside on the left or top is not reached by scrolling.
  const QRect board = FBoard->geometry();
  const QSize needed(std::max(board.right() + 1, 0), std::max(board.bottom() + 1, 0));
  if (client->minimumSize() == needed) return;
  client->setMinimumSize(needed);
  // Resizing now lets the area set its scroll bars before anyone reads them.
  client->resize(Area()->viewport()->size().expandedTo(needed));
}

void TBoardScroller::ScrollBy(QPoint delta) {
  if (FArea == nullptr) return;
  QScrollBar* h = Area()->horizontalScrollBar();
  QScrollBar* v = Area()->verticalScrollBar();
  h->setValue(h->value() + delta.x());
  v->setValue(v->value() + delta.y());
}

void TBoardScroller::KeepPointDuring(QPoint viewportPoint, const std::function<void()>& change) {
  if (FArea == nullptr || FBoard == nullptr) {
    change();
    return;
  }
  QWidget* viewport = Area()->viewport();
  if (viewportPoint.x() < 0 || viewportPoint.y() < 0) viewportPoint = viewport->rect().center();
  // The point's place on the photograph, as a fraction of the board.
  const QSize before = FBoard->size();
  const QPointF onBoard = FBoard->mapFrom(viewport, viewportPoint);
  const QPointF fraction(before.width() > 0 ? onBoard.x() / before.width() : 0.5,
                         before.height() > 0 ? onBoard.y() / before.height() : 0.5);
  change();
  FitClientToBoard();
  const QSize after = FBoard->size();
  const QPoint inClient =
      FBoard->pos() + QPoint(static_cast<int>(std::lround(fraction.x() * after.width())),
                             static_cast<int>(std::lround(fraction.y() * after.height())));
  Area()->horizontalScrollBar()->setValue(inClient.x() - viewportPoint.x());
  Area()->verticalScrollBar()->setValue(inClient.y() - viewportPoint.y());
}

bool TBoardScroller::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FArea) {
    switch (event->type()) {
      case QEvent::KeyPress:
        if (Key(event)) return true;
        break;
      case QEvent::FocusIn:
      case QEvent::FocusOut: FocusChanged(event); break;
      case QEvent::Resize:
      case QEvent::LayoutRequest: PlaceFocusFrame(); break;
      default: break;
    }
    return QObject::eventFilter(watched, event);
  }
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      if (watched == FArea->window()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && !key->isAutoRepeat())
          FSpaceHeld = event->type() == QEvent::KeyPress;
      }
      break;
    case QEvent::WindowDeactivate:
      if (watched == FArea->window()) FSpaceHeld = false;
      break;
    case QEvent::Wheel:
      if (watched != FArea->window() && Wheel(event)) return true;
      break;
    case QEvent::MouseButtonPress:
      // An empty place of the page takes the board's view into the keyboard's reach; a press
      // that the board or a label passed on to the page is none.
      if (watched == Area()->widget() && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
          Area()->widget()->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()) == nullptr)
        Area()->setFocus(Qt::MouseFocusReason);
      [[fallthrough]];
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (watched != FArea->window() && Mouse(event)) return true;
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (watched == Area()->viewport()) PlaceFocusFrame();
      if (watched == FBoard) {
        FitClientToBoard();
        FollowPopupsSoon();
      } else if (watched == FArea->window() && event->type() == QEvent::Move) {
        FollowPopupsSoon();
      }
      break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

bool TBoardScroller::Wheel(QEvent* event) {
  auto* wheel = static_cast<QWheelEvent*>(event);
  // Ctrl with the wheel zooms; that is the View menu's.
  if (wheel->modifiers() & Qt::ControlModifier) return false;
  QPoint delta = wheel->pixelDelta();
  if (delta.isNull()) {
    FWheelRemainder += wheel->angleDelta();
    delta = FWheelRemainder * kPixelsPerNotch / kWheelNotch;
    FWheelRemainder -= delta * kWheelNotch / kPixelsPerNotch;
  }
  // Shift turns the wheel sideways; a wheel that turns sideways by itself does so anyway.
  if (wheel->modifiers() & Qt::ShiftModifier) delta = QPoint(delta.y() != 0 ? delta.y() : delta.x(), 0);
  ScrollBy(-delta);
  wheel->accept();
  return true;
}

bool TBoardScroller::Mouse(QEvent* event) {
  auto* mouse = static_cast<QMouseEvent*>(event);
  const QPoint global = mouse->globalPosition().toPoint();
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::MiddleButton || (mouse->button() == Qt::LeftButton && FSpaceHeld)) {
        FPanning = true;
        FPanLast = global;
        QApplication::setOverrideCursor(Qt::ClosedHandCursor);
        return true;
      }
      return FPanning;
    case QEvent::MouseMove:
      if (!FPanning) return false;
      ScrollBy(FPanLast - global);
      FPanLast = global;
      return true;
    case QEvent::MouseButtonRelease:
      if (!FPanning) return false;
      if (mouse->buttons() & (Qt::MiddleButton | Qt::LeftButton)) return true;
      FPanning = false;
      QApplication::restoreOverrideCursor();
      return true;
    default: return false;
  }
}

void TBoardScroller::FollowPopupsSoon() { FFollowTimer.start(); }

void TBoardScroller::FollowPopups() {
  if (FBoard == nullptr) return;
  for (auto* highlight : FBoard->findChildren<TBoardHighlight*>(Qt::FindDirectChildrenOnly)) {
    TPopupForm* popup = highlight->Popup();
    if (popup != nullptr && popup->isVisible() && popup->Highlight() == highlight) highlight->PlacePopup();
  }
}

bool TBoardScroller::Key(QEvent* event) {
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  // The keyboard in use on the board shows the frame: Tab that finds no other place to go, and
  // the scrolling keys. Tab that moves on takes the frame along with the focus.
  switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      FFocusEarned = true;
      PlaceFocusFrame();
      break;
    default: break;
  }
  // The arrows and the page keys are the scroll area's own; it knows no corner keys.
  QScrollBar* h = Area()->horizontalScrollBar();
  QScrollBar* v = Area()->verticalScrollBar();
  switch (key->key()) {
    case Qt::Key_Home:
      h->setValue(h->minimum());
      v->setValue(v->minimum());
      return true;
    case Qt::Key_End:
      h->setValue(h->maximum());
      v->setValue(v->maximum());
      return true;
    default: return false;
  }
}

void TBoardScroller::FocusChanged(QEvent* event) {
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  if (event->type() == QEvent::FocusIn) {
    // The keyboard or a click earns the frame; coming back to the window or from a menu keeps
    // what was shown; the window's own choice of a first focus shows none.
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::MouseFocusReason ||
        reason == Qt::ShortcutFocusReason) {
      FFocusEarned = true;
    } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      FFocusEarned = false;
    }
  } else if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
    FFocusEarned = false;
  }
  PlaceFocusFrame();
}

bool TBoardScroller::FocusFrameShown() const { return FFocusFrame != nullptr && FFocusFrame->isVisible(); }

void TBoardScroller::PlaceFocusFrame() {
  if (FFocusFrame == nullptr || FArea == nullptr) return;
  FFocusFrame->setGeometry(Area()->viewport()->geometry());
  const bool shown = FFocusEarned && FArea->hasFocus();
  if (shown) FFocusFrame->raise();
  FFocusFrame->setVisible(shown);
}
