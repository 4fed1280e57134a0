// Design mode: whether a form designer is editing a component.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QObject>

namespace BoardSetup {

/// Design mode: a component is in design mode while a form designer edits it. The designer
/// plugin marks each component it creates inside one of the designer's form windows; nothing
/// else does: a page built by uic, loaded at run time or previewed in the designer runs in
/// run-time mode. The mark is not a property, so it is never saved with a page.
BOARDSETUP_EXPORT void SetDesigning(QObject* component, bool designing);
BOARDSETUP_EXPORT bool IsDesigning(const QObject* component);

/// A component in design mode is still being loaded from its stored form until its window is
/// first shown: settings that arrive then are the stored page, not the user's editing.
BOARDSETUP_EXPORT bool IsLoading(const QObject* component);

}  // namespace BoardSetup
