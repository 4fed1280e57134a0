// The jumper drawings as vector shapes, for paper and any painter.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QPainter>
#include <QRectF>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/setupctrls/common/setup_types.h"

namespace BoardSetup {

/// The jumper drawings as vector shapes, for paper and for any painter at any scale. The
/// shapes and measures are the on-screen drawings' own (the jumpers' Measures), laid out
/// in a work box of the given length and thickness and then scaled and turned into the
/// target rectangle; the screen keeps its pixel-exact path through the jumper controls.
struct BOARDSETUP_EXPORT TJumperLook {
  TColor Base = RGBColor(128, 128, 128);
  TColor Cap = RGBColor(128, 0, 0);
  TColor Pin = RGBColor(255, 255, 0);
  TBorderStyle Border = bsSingle;
  // The colour around the rounded base; a clear background leaves the paper showing.
  bool FillBackground = false;
  TColor Background = RGBColor(255, 255, 255);
};

// The work box of each drawing in its row layout: the controls' default sizes.
constexpr QSizeF kTwoJumperWorkSize(34, 18);
constexpr QSizeF kThreeJumperWorkSize(43, 18);

/// A two-pin header, capped when `closed`, filling `target` (which, for the column
/// layouts, is taller than wide).
BOARDSETUP_EXPORT void PaintTwoJumper(QPainter& painter, const QRectF& target, bool closed,
                                      TOrientationType orientation = otUp, const TJumperLook& look = {});

/// A three-pin header with its cap at `state`, filling `target`.
BOARDSETUP_EXPORT void PaintThreeJumper(QPainter& painter, const QRectF& target, TJumperState state,
                                        TOrientationType orientation = otUp, const TJumperLook& look = {});

}  // namespace BoardSetup
