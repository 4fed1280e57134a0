// Drop-down lists whose edit field is made when it is first needed.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QString>
#include <functional>

class QComboBox;
class QLineEdit;
class QObject;

namespace BoardSetup {

/// Makes the list editable when it is first shown, or at the first idle moment after the main
/// window's first paint, whichever comes first. Until then it has no edit field: making one lays
/// out its empty text in the application's default font, which loads that font for a list that
/// may sit hidden in a popup nobody has opened yet. The entries and the selection are the
/// list's own either way.
BOARDSETUP_EXPORT void MakeEditableWhenShown(QComboBox* comboBox);

/// The list's edit field; a list that waits to be made editable is made so now.
BOARDSETUP_EXPORT QLineEdit* EditField(QComboBox* comboBox);

/// True for a list that is editable or waits to be made so by MakeEditableWhenShown.
BOARDSETUP_EXPORT bool EditableWhenShown(const QComboBox* comboBox);

/// Calls use with the list's edit field: at once when it has one, else when it gets one through
/// MakeEditableWhenShown or EditField. Nothing is called once context has gone.
BOARDSETUP_EXPORT void WithEditField(QComboBox* comboBox, QObject* context,
                                     std::function<void(QLineEdit*)> use);

/// The text the edit field shows while it is empty, now or when the field is made.
BOARDSETUP_EXPORT void SetEditPlaceholder(QComboBox* comboBox, const QString& text);

}  // namespace BoardSetup
