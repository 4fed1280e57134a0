// What a TBoardImage holds: its properties, the scaled picture and its zoom. Shared by the
// board's source files only; not installed.

#pragma once

#include <QHash>
#include <QImage>
#include <QMenuBar>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <future>

#include "BoardSetup/platform/mouse_events.h"
#include "BoardSetup/platform/picture.h"
#include "BoardSetup/setupctrls/board/board_image.h"

namespace BoardSetup {

struct TBoardImage::Private {
  TPicture FPicture;
  bool FStretch = false;
  bool FCenter = false;
  bool FTransparent = false;
  bool FPaintingPicture = false;
  double FAspectRatio = 1.0;
  bool FScale = true;
  QPointer<QMenuBar> FMenu;
  bool FCenterOnForm = true;
  bool FPositionSaved = false;
  // Not owned; a circle that goes away leaves the tour without a start.
  QPointer<TBoardOverlay> FFirst;
  int FDesignLeft = 0;
  int FDesignTop = 0;
  bool FAutoSize = true;
  bool FOpaque = false;
  QImage FScaled;  // the picture scaled to the destination size, shared by screen and circles
  // The part of the picture scaled to FScaledWhole that FScaled holds (all of it but on a
  // board zoomed well past the view), and the memory a part is written into.
  QRect FScaledPart;
  QSize FScaledWhole;
  QImage FScaledStore;
  // A scale under way on a worker thread: its size and the picture it was made from.
  std::shared_future<QImage> FScaling;
  QSize FScalingSize;
  qint64 FScalingSource = 0;
  TAlign FAlign = alNone;
  QString FFirstName;
  QString FMenuBarName;
  QString FPictureFile;
  bool FAdjustingSize = false;
  bool FLeftPressed = false;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  double FZoom = 1.0;
  QSize FUnzoomedSize;
  // The declared bounds of the children that zoom moves, taken when the zoom first leaves 1
  // or when a circle is first shown on a zoomed board. Keys are only compared, never followed:
  // a child leaves the table when it is removed.
  QHash<const QObject*, QRect> FUnzoomedChildren;
};

}  // namespace BoardSetup
