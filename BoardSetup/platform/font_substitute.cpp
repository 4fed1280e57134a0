// The declared Windows faces resolved to installed ones by measuring them.

#include "BoardSetup/platform/font_substitute.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <algorithm>
#include <limits>

namespace BoardSetup {

namespace {

QFont FontOf(const QString& family, int pixelSize) {
  QFont font(family);
  font.setPixelSize(pixelSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

int WidestText(const QFont& font, const QStringList& texts) {
  const QFontMetrics metrics(font);
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  return widest;
}

}  // namespace

QStringList FontCandidates(const QString& Family) {
  if (Family.compare(QStringLiteral("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
    // Narrow sans faces first: the declared face is narrower than the common sans faces.
    return {QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("Liberation Sans Narrow"),
            QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
  }
  return {Family};
}

bool FontInstalled(const QString& Family) {
  return QFontDatabase::families().contains(Family, Qt::CaseInsensitive);
}

bool FontFits(const QFont& Font, const TFontFit& Fit) {
  if (QFontMetrics(Font).lineSpacing() > Fit.LineHeight) return false;
  return Fit.Width <= 0 || WidestText(Font, Fit.Texts) <= Fit.Width;
}

QFont SubstituteFont(const QString& Family, const TFontFit& Fit) {
  QFont best;
  int bestWidth = std::numeric_limits<int>::max();
  for (const QString& candidate : FontCandidates(Family)) {
    if (!FontInstalled(candidate)) continue;
    const QFont font = FontOf(candidate, Fit.PixelSize);
    // Only the face asked for counts; a substitute would be measured under a false name.
    if (QFontInfo(font).family().compare(candidate, Qt::CaseInsensitive) != 0) continue;
    if (FontFits(font, Fit)) return font;
    const int width = WidestText(font, Fit.Texts);
    if (QFontMetrics(font).lineSpacing() <= Fit.LineHeight && width < bestWidth) {
      best = font;
      bestWidth = width;
    }
  }
  if (bestWidth != std::numeric_limits<int>::max()) return best;
  return FontOf(Family, Fit.PixelSize);
}

QFont DefaultFormFont() {
  static const QFont font = SubstituteFont(QStringLiteral("MS Sans Serif"), TFontFit{});
  return font;
}

}  // namespace BoardSetup
