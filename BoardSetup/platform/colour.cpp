// Colours: conversion to and from Qt's, system colours through the palette, and the contrast
// between two colours.

#include "BoardSetup/platform/colour.h"

#include <QGuiApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace BoardSetup {

TColor ColorToRGB(TColor c) {
  // A plain colour only loses its top byte, e.g. 0x12345678 gives 0x00345678; of the system
  // colours only clBtnFace and clWindowText get their own palette role, and every other one
  // resolves to the Window colour.
  if ((c & clSystemColor) == 0) return c & 0x00FFFFFF;
  const QPalette palette = QGuiApplication::palette();
  switch (c) {
    case clBtnFace: return FromQColor(palette.color(QPalette::Button));
    case clWindowText: return FromQColor(palette.color(QPalette::WindowText));
    default: return FromQColor(palette.color(QPalette::Window));
  }
}

QColor ToQColor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb));
}

TColor FromQColor(const QColor& c) { return RGBColor(c.red(), c.green(), c.blue()); }

namespace {

double Linear(double channel) {
  // The sRGB curve from a 0..1 channel to linear light, e.g. 0.5 gives (0.555 / 1.055)^2.4, about
  // 0.214.
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& c) {
  // The weights sum to 1, so white has luminance 1 and black 0.
  return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = RelativeLuminance(a);
  const double lb = RelativeLuminance(b);
  // The 0.05 offsets keep this finite and bounded: black against white gives 1.05 / 0.05 = 21, and
  // the order of the arguments does not matter.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace BoardSetup
