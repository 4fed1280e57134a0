// The declared tab order of a form's controls.

#pragma once

class QWidget;

// Declared tab order: the direct children of Parent that carry a "TabOrder" property come
// first in the keyboard's focus order, by that value; the others follow in the order they
// had.
void ApplyTabOrder(QWidget* Parent);

// The first control inside Container that the Tab key would reach: visible, enabled and
// taking the focus from the keyboard. Null when there is none.
QWidget* FirstTabStop(QWidget* Container);
