// TViewZoom: the View menu's commands, the wheel, fitting the board, and remembering the view.

#include "app/view/view_zoom.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QScrollArea>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "BoardSetup/platform/events.h"
#include "BoardSetup/platform/window_frame.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "app/files/settings_store.h"
#include "app/view/board_scroller.h"

using namespace BoardSetup;

namespace {

constexpr auto kZoomKey = "View/Zoom";
constexpr auto kFitKey = "View/FitToWindow";
// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// Steps closer than this count as equal, so that a zoom read back from the settings file
// or reached by fitting does not stop Zoom In at the step it already shows.
constexpr double kStepTolerance = 1e-6;
// How long after the last change the zoom is written to the settings file.
constexpr int kRememberDelayMs = 1000;

int ZoomedLength(int length, double zoom) { return static_cast<int>(std::floor(length * zoom + 0.5)); }

}  // namespace

double NextZoomStep(double zoom, int direction) {
  if (direction > 0) {
    for (double step : kZoomSteps) {
      if (step > zoom + kStepTolerance) return step;
    }
    return std::max(zoom, std::end(kZoomSteps)[-1]);
  }
  for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it) {
    if (*it < zoom - kStepTolerance) return *it;
  }
  return std::min(zoom, kZoomSteps[0]);
}

double FitZoom(QSize unzoomedBoard, QSize outer, QSize client, int headerBottom) {
  if (unzoomedBoard.isEmpty()) return 1.0;
  auto fits = [&](double zoom) {
    const int w = ZoomedLength(unzoomedBoard.width(), zoom);
    const int h = ZoomedLength(unzoomedBoard.height(), zoom);
    // Where the board's centring puts it: the middle of the window's outer size.
    const int left = (outer.width() - w) / 2;
    const int top = (outer.height() - h) / 2;
    return left >= 0 && left + w <= client.width() && top >= headerBottom && top + h <= client.height();
  };
  double low = TBoardImage::kMinZoom;
  double high = TBoardImage::kMaxZoom;
  if (fits(high)) return high;
  if (!fits(low)) return low;
  // The board grows with the zoom, so the zooms that fit are one range from the smallest up.
  for (int i = 0; i < 40; ++i) {
    const double middle = (low + high) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

TRememberedView RememberedView() {
  const TSettingsFile store;
  TRememberedView view;
  view.Fit = store.Value(QString::fromLatin1(kFitKey)) == QStringLiteral("true");
  bool ok = false;
  const double zoom = store.Value(QString::fromLatin1(kZoomKey)).value_or(QStringLiteral("1")).toDouble(&ok);
  // Anything else (a hand-edited or damaged file) leaves the declared view.
  if (ok && std::isfinite(zoom) && zoom >= TBoardImage::kMinZoom && zoom <= TBoardImage::kMaxZoom)
    view.Zoom = zoom;
  return view;
}

TViewZoom::TViewZoom(QMenuBar* menuBar, QWidget* client, TBoardImage* board, QObject* parent,
                     const TRememberedView& view)
    : QObject(parent), FClient(client), FBoard(board) {
  FMenu = new QMenu(QStringLiteral("&View"), menuBar);
  FMenu->setObjectName(QStringLiteral("View1"));
  const QList<QAction*> menus = menuBar->actions();
  // Right after File, in front of whatever follows it.
  menuBar->insertMenu(menus.size() > 1 ? menus.at(1) : nullptr, FMenu);

  FZoomIn = FMenu->addAction(QStringLiteral("Zoom &In"));
  FZoomIn->setObjectName(QStringLiteral("ZoomIn1"));
  // Ctrl+= is the same key as Ctrl++ without Shift on most layouts.
  FZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  FZoomOut = FMenu->addAction(QStringLiteral("Zoom &Out"));
  FZoomOut->setObjectName(QStringLiteral("ZoomOut1"));
  FZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  FActualSize = FMenu->addAction(QStringLiteral("&Actual Size"));
  FActualSize->setObjectName(QStringLiteral("ActualSize1"));
  FActualSize->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  FMenu->addSeparator();
  FFitToWindow = FMenu->addAction(QStringLiteral("&Fit to Window"));
  FFitToWindow->setObjectName(QStringLiteral("FitToWindow1"));
  FFitToWindow->setCheckable(true);

  FRememberTimer.setSingleShot(true);
  FRememberTimer.setInterval(kRememberDelayMs);
  connect(&FRememberTimer, &QTimer::timeout, this, [this] { Guarded(this, [this] { Remember(); }); });

  connect(FZoomIn, &QAction::triggered, this, [this] { Guarded(this, [this] { ZoomIn(); }); });
  connect(FZoomOut, &QAction::triggered, this, [this] { Guarded(this, [this] { ZoomOut(); }); });
  connect(FActualSize, &QAction::triggered, this, [this] { Guarded(this, [this] { ActualSize(); }); });
  connect(FFitToWindow, &QAction::triggered, this,
          [this](bool checked) { Guarded(this, [this, checked] { SetFitToWindow(checked); }); });

  // The board centres itself on the window's outer size, which changes with the client area and
  // also when the window manager's frame arrives or changes (the window then moves).
  if (FClient != nullptr) {
    FClient->installEventFilter(this);
    if (FClient->parentWidget() != nullptr) FClient->parentWidget()->installEventFilter(this);
    FWindow = FClient->window();
    FWindow->installEventFilter(this);
  }
  // The wheel over a circle is the wheel over the board: the circles are watched as well, as
  // a wheel event they ignore does not always travel on to the board.
  if (FBoard != nullptr) {
    FBoard->installEventFilter(this);
    for (QWidget* child : FBoard->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      child->installEventFilter(this);
  }

  // The remembered view. The window is not on the screen yet: a fitted zoom follows once the
  // client area has its size.
  FFitToWindow->setChecked(view.Fit);
  if (view.Fit) {
    ApplyFit();
  } else if (FBoard != nullptr) {
    FBoard->SetZoom(view.Zoom);
  }
}

TViewZoom::~TViewZoom() {
  // The window that would show a failure is going; the failure goes to the log instead.
  if (FRememberTimer.isActive()) {
    blockSignals(true);
    Remember();
  }
}

void TViewZoom::StepZoom(int direction, QPoint viewportPoint) {
  if (FBoard == nullptr) return;
  const double zoom = NextZoomStep(FBoard->Zoom(), direction);
  if (FScroller == nullptr) {
    ChooseZoom(zoom);
    return;
  }
  FScroller->KeepPointDuring(viewportPoint, [this, zoom] { ChooseZoom(zoom); });
}

void TViewZoom::ActualSize() {
  if (FScroller == nullptr) {
    ChooseZoom(1.0);
    return;
  }
  FScroller->KeepPointDuring(QPoint(-1, -1), [this] { ChooseZoom(1.0); });
}

void TViewZoom::ChooseZoom(double zoom) {
  FFitToWindow->setChecked(false);
  if (FBoard != nullptr) FBoard->SetZoom(zoom);
  ScheduleRemember();
  emit zoomChanged();
}

QSize TViewZoom::VisibleClientSize() const {
  if (FClient == nullptr) return {};
  const QWidget* viewport = FClient->parentWidget();
  if (const auto* area =
          qobject_cast<const QScrollArea*>(viewport != nullptr ? viewport->parentWidget() : nullptr))
    return area->size();
  return FClient->size();
}

void TViewZoom::SetFitToWindow(bool fit) {
  FFitToWindow->setChecked(fit);
  if (fit) ApplyFit();
  ScheduleRemember();
  emit zoomChanged();
}

void TViewZoom::ScheduleRemember() {
  FRememberFit = FFitToWindow->isChecked();
  if (FBoard != nullptr) FRememberZoom = FBoard->Zoom();
  FRememberTimer.start();
}

void TViewZoom::SetSupporter(TSetupSupporter* supporter) { FSupporter = supporter; }

int TViewZoom::HeaderBottom() const {
  if (FSupporter != nullptr) {
    if (const QLabel* header = FSupporter->HeaderLabel()) return header->geometry().bottom() + 1;
  }
  // The supporter builds the header at the first idle moment, one line of its font high;
  // fitting before then leaves the same room, so the board does not move when it arrives.
  return QFontMetrics(TSetupSupporter::HeaderFont()).height();
}

void TViewZoom::ApplyFit() {
  if (FBoard == nullptr || FClient == nullptr || !FFitToWindow->isChecked()) return;
  const QWidget* window = FClient->window();
  const double zoom = FBoard->Zoom();
  FBoard->SetZoom(FitZoom(FBoard->UnzoomedSize(), OuterSize(window), VisibleClientSize(), HeaderBottom()));
  if (FBoard->Zoom() != zoom) emit zoomChanged();
}

void TViewZoom::Remember() {
  FRememberTimer.stop();
  QString error;
  // A file that could not be read at the start is left alone (the user was told then); the view
  // is not worth replacing a whole file for.
  const auto saved = TSettingsFile::Save(
      SettingsFilePath(),
      {{QString::fromLatin1(kFitKey), FRememberFit ? QStringLiteral("true") : QStringLiteral("false")},
       {QString::fromLatin1(kZoomKey), QString::number(FRememberZoom)}},
      TSettingsFile::TUnreadable::Keep, &error);
  if (saved != TSettingsFile::TSaved::Failed) return;
  if (signalsBlocked()) qWarning("%s", qPrintable(error));
  emit rememberFailed(error);
}

bool TViewZoom::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == FClient && event->type() == QEvent::Resize) ||
      (FClient != nullptr && watched == FClient->parentWidget() && event->type() == QEvent::Resize) ||
      (watched == FWindow && (event->type() == QEvent::Move || event->type() == QEvent::Show))) {
    ApplyFit();
  } else if (event->type() == QEvent::Wheel && FBoard != nullptr &&
             (watched == FBoard || watched->parent() == FBoard)) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    if (wheel->modifiers() & Qt::ControlModifier) {
      FWheelRemainder += wheel->angleDelta().y();
      while (std::abs(FWheelRemainder) >= kWheelNotch) {
        const int direction = FWheelRemainder > 0 ? +1 : -1;
        FWheelRemainder -= direction * kWheelNotch;
        // About the point under the mouse, in the scroll area's view.
        QPoint at(-1, -1);
        if (FScroller != nullptr && FScroller->Area() != nullptr)
          at = FScroller->Area()->viewport()->mapFromGlobal(wheel->globalPosition().toPoint());
        Guarded(this, [this, direction, at] { StepZoom(direction, at); });
      }
      wheel->accept();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}
