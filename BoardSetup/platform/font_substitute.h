// The declared Windows faces and the installed faces that keep a form's layout.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QFont>
#include <QString>
#include <QStringList>

namespace BoardSetup {

// The Windows faces that forms declare are not installed here, and the face fontconfig puts
// in their place may be wider or taller than the boxes the forms were laid out for. These
// helpers pick, by measurement, an installed face that keeps the declared metrics.

/// What a face must do to stand in for a declared one.
struct BOARDSETUP_EXPORT TFontFit {
  int PixelSize = 11;   // the declared character height
  int LineHeight = 13;  // the declared text height: the line each box was sized for
  QStringList Texts;    // texts that must fit on one line...
  int Width = 0;        // ...within this many pixels (0: no such texts)
};

/// Installed faces that may stand in for Family, best first (for "MS Sans Serif", condensed
/// or narrow sans faces).
BOARDSETUP_EXPORT QStringList FontCandidates(const QString& Family);

/// Whether Font keeps Fit: its line is no taller than the declared one and every text fits.
BOARDSETUP_EXPORT bool FontFits(const QFont& Font, const TFontFit& Fit);

/// The first installed candidate for Family that keeps Fit; where none does, the candidate
/// with the declared line whose widest text is narrowest, and failing that the family as
/// fontconfig resolves it. The result asks for the face by name and never falls back
/// elsewhere on its own.
BOARDSETUP_EXPORT QFont SubstituteFont(const QString& Family, const TFontFit& Fit);

/// Whether a face of this family name is installed (not merely substituted).
BOARDSETUP_EXPORT bool FontInstalled(const QString& Family);

/// The font every form starts with unless it declares its own: the 8-point "MS Sans Serif"
/// (11 pixels on a 13-pixel line), resolved as above. Resolved once.
BOARDSETUP_EXPORT QFont DefaultFormFont();

}  // namespace BoardSetup
