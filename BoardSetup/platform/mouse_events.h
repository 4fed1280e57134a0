// Mouse events of the page: buttons, shift state and the handler types.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QFlags>
#include <QMouseEvent>
#include <functional>

namespace BoardSetup {

// The mouse button an event is about.
enum TMouseButton { mbLeft, mbRight, mbMiddle };

// The modifier keys and mouse buttons held during a mouse event; ssDouble marks the press
// of a double click.
enum TShiftStateKind {
  ssShift = 0x1,
  ssAlt = 0x2,
  ssCtrl = 0x4,
  ssLeft = 0x8,
  ssRight = 0x10,
  ssMiddle = 0x20,
  ssDouble = 0x40
};
Q_DECLARE_FLAGS(TShiftState, TShiftStateKind)
}  // namespace BoardSetup

Q_DECLARE_OPERATORS_FOR_FLAGS(BoardSetup::TShiftState)

namespace BoardSetup {

// Press and release of a button at client position (X, Y).
using TMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
// The mouse moved to client position (X, Y).
using TMouseMoveEvent = std::function<void(QObject* Sender, TShiftState Shift, int X, int Y)>;

BOARDSETUP_EXPORT TShiftState ShiftStateOf(const QMouseEvent* event);

/// Calls a press or release event for a left, right or middle button, guarded; other
/// buttons raise nothing.
BOARDSETUP_EXPORT void FireMouseButton(const TMouseEvent& handler, QObject* sender, const QMouseEvent* event,
                                       TShiftState extra = {});
/// Calls a move event, guarded.
BOARDSETUP_EXPORT void FireMouseMove(const TMouseMoveEvent& handler, QObject* sender,
                                     const QMouseEvent* event);

}  // namespace BoardSetup
