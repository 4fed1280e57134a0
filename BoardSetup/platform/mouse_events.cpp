// Mouse events: the button and shift state of Qt's events, and raising the page's handlers.

#include "BoardSetup/platform/mouse_events.h"

#include <optional>

#include "BoardSetup/platform/events.h"

namespace BoardSetup {

namespace {

// Maps Qt's button to the page's three; any other button, or Qt::NoButton as a move event carries,
// gives no value, and FireMouseButton then raises nothing.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
  switch (button) {
    case Qt::LeftButton: return mbLeft;
    case Qt::RightButton: return mbRight;
    case Qt::MiddleButton: return mbMiddle;
    default: return std::nullopt;
  }
}

}  // namespace

// Keys and buttons are read from the same event, so Ctrl held while the left button is down gives
// ssCtrl | ssLeft (0x4 | 0x8 = 0xC). On a release Qt's buttons() no longer holds the released
// button, so its flag is absent.
TShiftState ShiftStateOf(const QMouseEvent* event) {
  TShiftState shift;
  const Qt::KeyboardModifiers keys = event->modifiers();
  if (keys.testFlag(Qt::ShiftModifier)) shift |= ssShift;
  if (keys.testFlag(Qt::AltModifier)) shift |= ssAlt;
  if (keys.testFlag(Qt::ControlModifier)) shift |= ssCtrl;
  const Qt::MouseButtons buttons = event->buttons();
  if (buttons.testFlag(Qt::LeftButton)) shift |= ssLeft;
  if (buttons.testFlag(Qt::RightButton)) shift |= ssRight;
  if (buttons.testFlag(Qt::MiddleButton)) shift |= ssMiddle;
  return shift;
}

void FireMouseButton(const TMouseEvent& handler, QObject* sender, const QMouseEvent* event,
                     TShiftState extra) {
  if (!handler) return;
  const std::optional<TMouseButton> button = ButtonOf(event->button());
  if (!button) return;
  // Extra adds flags the Qt event cannot show here, such as ssDouble for the press of a double
  // click.
  const TShiftState shift = ShiftStateOf(event) | extra;
  // Qt gives a fractional position; toPoint rounds it to the nearest whole pixel.
  const QPoint at = event->position().toPoint();
  Guarded(sender, [&] { handler(sender, *button, shift, at.x(), at.y()); });
}

void FireMouseMove(const TMouseMoveEvent& handler, QObject* sender, const QMouseEvent* event) {
  if (!handler) return;
  const TShiftState shift = ShiftStateOf(event);
  const QPoint at = event->position().toPoint();
  Guarded(sender, [&] { handler(sender, shift, at.x(), at.y()); });
}

}  // namespace BoardSetup
