// Colours as 0x00BBGGRR values, with the system colours.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QColor>
#include <cstdint>

namespace BoardSetup {

// Colours are 0x00BBGGRR (red in the low byte). Values with the top bit set name a
// system colour that is resolved through the application palette when drawn.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnFace = clSystemColor | 15;

constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}
constexpr std::uint8_t RedOf(TColor c) { return c & 0xFF; }
constexpr std::uint8_t GreenOf(TColor c) { return (c >> 8) & 0xFF; }
constexpr std::uint8_t BlueOf(TColor c) { return (c >> 16) & 0xFF; }

/// Resolves system colours and returns the plain 0x00BBGGRR value.
BOARDSETUP_EXPORT TColor ColorToRGB(TColor c);
BOARDSETUP_EXPORT QColor ToQColor(TColor c);
BOARDSETUP_EXPORT TColor FromQColor(const QColor& c);

/// The contrast ratio of two colours as the accessibility guidelines define it: from 1 (the
/// same luminance) to 21 (black and white). Text needs at least 3 to be legible when large
/// or bold.
BOARDSETUP_EXPORT double ContrastRatio(const QColor& a, const QColor& b);

}  // namespace BoardSetup
