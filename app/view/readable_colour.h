// Colours the program gives its own texts, made readable on the palette they are shown in.

#pragma once

#include <QColor>

// The least contrast a text needs against its background to be read with ease.
constexpr double kReadableContrast = 4.5;

// `colour` where it stands out enough against `background`; otherwise the same colour taken
// lighter (on a dark background) or darker (on a light one) as far as it takes.
QColor ReadableOn(const QColor& colour, const QColor& background, double contrast = kReadableContrast);
