// The declared tab order of a form's controls.

#pragma once

#include "BoardSetup/boardsetup_export.h"

class QWidget;

namespace BoardSetup {

/// Declared tab order: the direct children of Parent that carry a "TabOrder" property come
/// first in the keyboard's focus order, by that value; the others follow in the order they
/// had.
BOARDSETUP_EXPORT void ApplyTabOrder(QWidget* Parent);

/// The first control inside Container that the Tab key would reach: visible, enabled and
/// taking the focus from the keyboard. Null when there is none.
BOARDSETUP_EXPORT QWidget* FirstTabStop(QWidget* Container);

}  // namespace BoardSetup
