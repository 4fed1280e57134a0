// Component names as forms use them.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QObject>
#include <QString>

namespace BoardSetup {

/// Component names compare without regard to ASCII letter case, as the platform's
/// component names always have; other characters must match exactly.
BOARDSETUP_EXPORT bool SameComponentName(const QString& a, const QString& b);

/// True when some object under Owner (at any depth, the owner itself not counted) has
/// the given name.
BOARDSETUP_EXPORT bool HasComponentNamed(const QObject* Owner, const QString& Name);

/// Base followed by the smallest n from 1 for which Owner has no component of that name.
BOARDSETUP_EXPORT QString UniqueComponentName(const QObject* Owner, const QString& Base);

}  // namespace BoardSetup
