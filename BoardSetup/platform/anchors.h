// Anchors: which edges of its parent a control keeps its distance to.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QFlags>
#include <QWidget>

namespace BoardSetup {

// Which edges of its parent a control keeps its distance to when the parent resizes. The
// flags have a meta-object of their own, so that a form designer offers them by name; the
// using-declarations make them names of BoardSetup itself.
namespace SetupPlatform {
Q_NAMESPACE_EXPORT(BOARDSETUP_EXPORT)
enum TAnchorKind { akLeft = 0x1, akTop = 0x2, akRight = 0x4, akBottom = 0x8 };
Q_DECLARE_FLAGS(TAnchors, TAnchorKind)
Q_FLAG_NS(TAnchors)
}  // namespace SetupPlatform
}  // namespace BoardSetup

Q_DECLARE_OPERATORS_FOR_FLAGS(BoardSetup::SetupPlatform::TAnchors)

namespace BoardSetup {

using SetupPlatform::TAnchorKind;
using SetupPlatform::TAnchors;
using enum SetupPlatform::TAnchorKind;

/// Gives a child its anchors, taking its present distances to the parent's edges (and,
/// with neither a left nor a right anchor, its relative horizontal centre; likewise
/// vertically) as the ones to keep from now on. The parent does the rest on every resize.
BOARDSETUP_EXPORT void SetAnchors(QWidget* control, TAnchors anchors);
BOARDSETUP_EXPORT TAnchors Anchors(const QWidget* control);
// Puts the parent's anchored children where its present size puts them now; a window that is
// not shown yet hears of no resize until it shows.
void ArrangeAnchored(QWidget* parent);

// The parent's client size as the anchoring sees it (its own size).
inline QSize ClientSize(const QWidget* parent) { return parent->size(); }

}  // namespace BoardSetup
