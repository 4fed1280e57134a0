// Labels sized to their caption when they are first seen.

#pragma once

#include "BoardSetup/boardsetup_export.h"

class QLabel;

namespace BoardSetup {

/// Sizes the label to its caption in the font it shows: at once when it is visible, else when
/// it is first shown or at the first idle moment after the main window's first paint, whichever
/// comes first. Measuring a caption lays its text out; a label in a panel that sits hidden in
/// a popup nobody has opened yet need not be measured before the window is on the screen.
BOARDSETUP_EXPORT void SizeToCaptionWhenShown(QLabel* label);

}  // namespace BoardSetup
