#pragma once

#include <QRect>

// A popup's outer rectangle beside a circle's: the gap between them on one side, and overlapping
// the circle along that side.
inline bool BesideWithGap(const QRect& popup, const QRect& circle, int gap) {
  const bool leftOrRight =
      (popup.left() == circle.right() + 1 + gap || popup.right() + 1 + gap == circle.left()) &&
      popup.top() <= circle.bottom() && popup.bottom() >= circle.top();
  const bool aboveOrBelow =
      (popup.top() == circle.bottom() + 1 + gap || popup.bottom() + 1 + gap == circle.top()) &&
      popup.left() <= circle.right() && popup.right() >= circle.left();
  return leftOrRight || aboveOrBelow;
}
