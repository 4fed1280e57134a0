// Aligning a control to an edge of its parent.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QWidget>

#include "BoardSetup/setupctrls/common/setup_types.h"

namespace BoardSetup {

/// Puts a control against the edge of its parent that `align` names, across the parent's
/// full width or height (alClient: over the whole client area), and keeps it there when the
/// parent resizes. alNone leaves the control where it is. Each aligned control takes its
/// edge on its own; aligned siblings do not stack.
BOARDSETUP_EXPORT void ApplyAlign(QWidget* control, TAlign align);

}  // namespace BoardSetup
