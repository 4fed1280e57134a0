// Small windows with a title and a close box, kept from being minimised, and the window
// manager's late work looked at again.

#include "BoardSetup/platform/window_frame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/events.h"

namespace BoardSetup {

namespace {

// The guard is a child of the window, so it is deleted together with the window.
class TMinimiseGuard : public QObject {
 public:
  TMinimiseGuard(QWidget* window, std::function<void()> close)
      : QObject(window), FWindow(window), FClose(std::move(close)) {
    window->installEventFilter(this);
  }

  // The event is still passed on, so the window's own handling of the state change is unaffected.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == FWindow && event->type() == QEvent::WindowStateChange && FWindow->isMinimized()) {
      // Undone from the queue: the window manager is still carrying out the minimise.
      QTimer::singleShot(0, this, [this] { Undo(); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // FWindow becomes null if the window was destroyed before the queued call ran.
  void Undo() {
    if (FWindow == nullptr) return;
    FWindow->setWindowState(FWindow->windowState() & ~Qt::WindowMinimized);
    if (FClose) Guarded(FWindow, [&] { FClose(); });
    // The main window may have been iconified as part of the same group, so it is restored and
    // shown again as well.
    QWidget* mainForm = Application().MainForm();
    if (mainForm != nullptr && mainForm != FWindow && mainForm->isMinimized()) {
      mainForm->setWindowState(mainForm->windowState() & ~Qt::WindowMinimized);
      mainForm->show();
    }
  }

  QPointer<QWidget> FWindow;
  std::function<void()> FClose;
};

}  // namespace

Qt::WindowFlags TitleAndCloseBoxFlags(Qt::WindowType type) {
  return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
         Qt::WindowStaysOnTopHint;
}

void CloseInsteadOfMinimise(QWidget* window, std::function<void()> Close) {
  if (window != nullptr) new TMinimiseGuard(window, std::move(Close));
}

// Each call schedules at most one look. If `looksLeft` starts at 3 and every look calls back here,
// `look` runs at most three times, each one interval after the call that scheduled it.
void LookAgainLater(QObject* context, int& looksLeft, std::function<void()> look) {
  if (looksLeft <= 0) return;
  --looksLeft;
  QTimer::singleShot(kWindowManagerLookInterval, context, std::move(look));
}

// Example: geometry at (10,30) sized 200x100 inside a frame at (5,5) sized 210x130 gives margins
// of 5, 25, 5 and 5, so the result is 210x130. A 1x1 frame at (10,30) gives a right margin of 10 -
// 209, which is clamped to 0, so the result is 200x100.
QSize OuterSize(const QRect& Geometry, const QRect& FrameGeometry) {
  const QMargins frame(std::max(Geometry.left() - FrameGeometry.left(), 0),
                       std::max(Geometry.top() - FrameGeometry.top(), 0),
                       std::max(FrameGeometry.right() - Geometry.right(), 0),
                       std::max(FrameGeometry.bottom() - Geometry.bottom(), 0));
  return Geometry.size().grownBy(frame);
}

// The window must not be null.
QSize OuterSize(const QWidget* window) { return OuterSize(window->geometry(), window->frameGeometry()); }

}  // namespace BoardSetup
