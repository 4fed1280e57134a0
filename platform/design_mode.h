// Design mode: whether a form designer is editing a component.

#pragma once

#include <QObject>

// Design mode: a component is in design mode while a form designer edits it. The designer
// integration marks each component it creates; the running program never does, so a
// component at run time is never in design mode.
void SetDesigning(QObject* component, bool designing);
bool IsDesigning(const QObject* component);

// A component in design mode is still being loaded from its stored form until its window is
// first shown: settings that arrive then are the stored page, not the user's editing.
bool IsLoading(const QObject* component);
