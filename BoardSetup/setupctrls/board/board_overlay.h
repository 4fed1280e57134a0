// TBoardOverlay, the face by which the board photograph knows the circles over it, and the
// message that starts the guided tour.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QEvent>
#include <QWidget>

namespace BoardSetup {

// The private message that starts the guided tour at the board's first circle.
constexpr QEvent::Type WM_STARTTOUR = static_cast<QEvent::Type>(0x04A2);

/// What the board knows of the controls that paint over its photograph and hear the mouse
/// there (the highlight circles): they zoom with the board, build their looks from its pixels
/// and can start the guided tour. The board reaches its circles through this face only.
class BOARDSETUP_EXPORT TBoardOverlay : public QWidget {
  Q_OBJECT

 public:
  explicit TBoardOverlay(QWidget* parent = nullptr) : QWidget(parent) {}

  // The board was zoomed: what the overlay drew from the board is stale.
  virtual void LooksOutdated() = 0;
  // The guided tour starts here: as if the mouse came over the overlay, clicked and left.
  virtual void StartTourHere() = 0;
};

}  // namespace BoardSetup
