// The main menus by Alt and their letter, from any window.

#pragma once

#include "BoardSetup/boardsetup_export.h"

class QKeyEvent;

namespace BoardSetup {

/// Alt and a menu's underlined letter open that menu of the main window's menu bar, also
/// from the program's other windows (popups, help), which have no menu bar of their own.
/// Returns whether the key opened a menu.
BOARDSETUP_EXPORT bool OpenMainMenuByMnemonic(const QKeyEvent* event);

}  // namespace BoardSetup
