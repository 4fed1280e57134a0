// TViewZoom: the View menu and the board's zoom, with the zoom steps and the fit.

#pragma once

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTimer>

#include "app/view/board_scroller.h"

namespace BoardSetup {
class TBoardImage;
class TSetupSupporter;
}  // namespace BoardSetup

// The zoom levels that Zoom In and Zoom Out step through, as factors of the declared size.
inline constexpr double kZoomSteps[] = {0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                        1.25, 1.5,  1.75, 2.0, 2.5, 3.0, 4.0};

// The first step above (direction +1) or below (-1) the zoom; the largest or smallest step
// when there is none.
double NextZoomStep(double zoom, int direction);

// The largest zoom at which a board of the given declared size, centred in a window of the
// given outer size as the board centres itself, lies wholly in the client area below the
// header (headerBottom is the first client row under it). The board's size at a zoom is its
// declared size times the zoom, rounded; the result lies in the board's zoom range.
double FitZoom(QSize unzoomedBoard, QSize outer, QSize client, int headerBottom);

// The view the settings store remembers: Fit to Window, or a zoom. A zoom that is missing,
// damaged or outside the board's range reads as 1, the declared view.
struct TRememberedView {
  bool Fit = false;
  double Zoom = 1.0;
};
TRememberedView RememberedView();

// The main window's View menu: Zoom In, Zoom Out, Actual Size and Fit to Window, and
// Ctrl with the mouse wheel over the board. The zoom and the fit choice are remembered in the
// settings store; fitting follows the window's size.
class TViewZoom : public QObject {
  Q_OBJECT

 public:
  // Adds the View menu to the menu bar right after the first menu (File) and sets the
  // remembered view (read from the settings store unless the caller has read it already). The
  // client is the widget the board is centred on.
  TViewZoom(QMenuBar* menuBar, QWidget* client, BoardSetup::TBoardImage* board, QObject* parent,
            const TRememberedView& view = RememberedView());
  // Writes a choice not yet remembered.
  ~TViewZoom() override;

  // Zooms keep the middle of the view, or the point under the mouse, where it is.
  void SetScroller(TBoardScroller* scroller) { FScroller = scroller; }

  QMenu* Menu() const { return FMenu; }
  QAction* ZoomInAction() const { return FZoomIn; }
  QAction* ZoomOutAction() const { return FZoomOut; }
  QAction* ActualSizeAction() const { return FActualSize; }
  QAction* FitToWindowAction() const { return FFitToWindow; }

  void ZoomIn() { StepZoom(+1); }
  void ZoomOut() { StepZoom(-1); }
  void ActualSize();
  void SetFitToWindow(bool fit);
  bool FitToWindow() const { return FFitToWindow->isChecked(); }

  // The first client row below the header; the supporter's header label, once it is built,
  // or the height it will have.
  int HeaderBottom() const;
  // The supporter whose header the fitted board stays below.
  void SetSupporter(BoardSetup::TSetupSupporter* supporter);

 signals:
  // Remembering the view failed; the error names the file and the reason.
  void rememberFailed(const QString& error);
  // The board's zoom or the fit choice changed.
  void zoomChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // A step about a point of the view (the middle for an invalid point).
  void StepZoom(int direction, QPoint viewportPoint = QPoint(-1, -1));
  // The size the client area shows, without scroll bars.
  QSize VisibleClientSize() const;
  // Sets the zoom the user chose: fitting ends and the zoom is remembered.
  void ChooseZoom(double zoom);
  void ApplyFit();
  // Remembering writes the settings file safely, which waits for the disk: it is done a
  // moment after the last change (and when the window goes), not at every step.
  void ScheduleRemember();
  void Remember();

  QPointer<QWidget> FClient;
  QPointer<QWidget> FWindow;
  QPointer<BoardSetup::TBoardImage> FBoard;
  QPointer<TBoardScroller> FScroller;
  QPointer<BoardSetup::TSetupSupporter> FSupporter;
  QMenu* FMenu = nullptr;
  QAction* FZoomIn = nullptr;
  QAction* FZoomOut = nullptr;
  QAction* FActualSize = nullptr;
  QAction* FFitToWindow = nullptr;
  // Wheel turns smaller than one notch add up until they make one.
  int FWheelRemainder = 0;
  QTimer FRememberTimer;
  // What is to be remembered, taken when it changed: when the window goes, the board and the
  // menu may already be gone.
  double FRememberZoom = 1.0;
  bool FRememberFit = false;
};
