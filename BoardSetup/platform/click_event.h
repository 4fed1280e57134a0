// A button's click event as one replaceable handler.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QAbstractButton>

#include "BoardSetup/platform/events.h"

namespace BoardSetup {

/// A button's click event as one replaceable handler, as pages assign it: setting a new
/// handler replaces the old one, an empty handler leaves the button without one. The handler
/// runs guarded, with the button as sender.
BOARDSETUP_EXPORT void SetOnClick(QAbstractButton* button, TNotifyEvent event);
BOARDSETUP_EXPORT TNotifyEvent OnClick(const QAbstractButton* button);

}  // namespace BoardSetup
