// Drop-down lists whose edit field always names an entry.

#pragma once

#include "BoardSetup/boardsetup_export.h"

class QComboBox;

namespace BoardSetup {

/// A drop-down list with an edit field whose field always ends up naming one of its entries:
/// on Enter, or when the list loses the focus, text equal to an entry (ignoring case) selects
/// that entry as a choice of the user would; any other text gives way to the entry that is
/// selected. While the user types, nothing else happens.
BOARDSETUP_EXPORT void KeepEditFieldOnEntries(QComboBox* comboBox);

/// Every entry of the list drawn ItemHeight pixels high when the list is open. A hidden list
/// takes its item delegate when it is first shown.
BOARDSETUP_EXPORT void SetItemHeight(QComboBox* comboBox, int ItemHeight);

}  // namespace BoardSetup
