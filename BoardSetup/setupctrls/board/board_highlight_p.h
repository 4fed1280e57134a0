// What a TBoardHighlight holds: its looks, its popup, its menu entry and the page's events.
// Shared by the circle's source files only; not installed.

#pragma once

#include <QImage>
#include <QMenuBar>
#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>

#include "BoardSetup/platform/mouse_events.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/board/ring.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"

namespace BoardSetup {

struct TBoardHighlight::Private {
  // The looks are a cache: the glint and bright ones are built on first use, also through
  // the const accessors.
  QImage FNormalImage;
  QImage FGlintImage;
  QImage FBrightImage;
  // The board under the circle as it was when the looks were made, and where in it the ring
  // goes (the ring's device size and the margin around it).
  QImage FUnderneath;
  QSize FRingSize;
  int FLookMargin = 0;
  TRingLook FLookRing{};
  unsigned FLooksBuilt = 0;
  float FNormalStrength = 0.0f;
  float FGlintStrength = 0.0f;
  float FBrightStrength = 0.0f;
  TColor FRingColor = clBlack;
  // Starts at htOptions so that the constructor's assignment of htSettings takes effect.
  THighlightType FHighlightType = htOptions;
  bool FHot = false;
  QPointer<TPopupForm> FPopup;
  // Where the option panel was placed on the page, taken when it moved into the popup.
  QPoint FPanelDesign;
  bool FPopupHasPanel = false;
  QString FTitle;
  QString FPopupCaption;
  QString FMenuName;
  QPointer<QMenuBar> FMainMenu;
  bool FFirstPaintDone = false;
  bool FCreatePopup = true;
  bool FPinned = false;
  QPointer<TRadioPanel> FRadioPanel;
  bool FPopupActive = false;
  // Zoom or a move to a screen of another scale makes the looks stale.
  bool FLooksOutdated = false;
  double FLooksRatio = 1.0;
  QPoint FLookGridPosition;
  QString FRadioPanelName;
  bool FQuietLink = false;
  bool FLinkingByName = false;
  TNotifyEvent FOnClick;
  TMouseEvent FOnMouseDown;
  TMouseMoveEvent FOnMouseMove;
  TMouseEvent FOnMouseUp;
  bool FMousePressed = false;
};

}  // namespace BoardSetup
