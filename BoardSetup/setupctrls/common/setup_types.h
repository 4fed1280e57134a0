// The enumerations the components publish.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QObject>
#include <cstdint>

namespace BoardSetup {

// The enumerations that the components publish. They live in one namespace with its own
// meta-object, so that a form designer's property editor offers them by name and a stored
// page can name their values; the using-declarations below make the values names of BoardSetup
// itself, so that the components (and a page that uses the namespace) name them without a prefix.
namespace SetupCtrls {
Q_NAMESPACE_EXPORT(BOARDSETUP_EXPORT)

// The kind of a circle: its ring colour, the menu it is listed in and its popup's Tag.
enum THighlightType { htOptions, htSettings, htCalibration };
Q_ENUM_NS(THighlightType)

// How a jumper drawing is turned: otUp and otDown lay the pins in a row, otLeft and
// otRight in a column.
enum TOrientationType : std::uint8_t { otUp, otDown, otLeft, otRight };
Q_ENUM_NS(TOrientationType)

// Black outline (bsSingle) or an outline in the fill colour (bsNone); for an option panel,
// a single line around it or none.
enum TBorderStyle : std::uint8_t { bsNone, bsSingle };
Q_ENUM_NS(TBorderStyle)

// Where the cap of a three-pin jumper sits, seen in the unturned drawing.
enum TJumperState : std::uint8_t { jsOpen, jsLeft, jsRight };
Q_ENUM_NS(TJumperState)

// The cut of a panel's inner or outer bevel.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
Q_ENUM_NS(TBevelCut)

// Which edge of its parent a control sticks to, taking the parent's full width or height
// along it (alClient: the whole client area left over).
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
Q_ENUM_NS(TAlign)

}  // namespace SetupCtrls

using SetupCtrls::TAlign;
using SetupCtrls::TBevelCut;
using SetupCtrls::TBorderStyle;
using SetupCtrls::THighlightType;
using SetupCtrls::TJumperState;
using SetupCtrls::TOrientationType;
using enum SetupCtrls::TAlign;
using enum SetupCtrls::TBevelCut;
using enum SetupCtrls::TBorderStyle;
using enum SetupCtrls::THighlightType;
using enum SetupCtrls::TJumperState;
using enum SetupCtrls::TOrientationType;

}  // namespace BoardSetup
