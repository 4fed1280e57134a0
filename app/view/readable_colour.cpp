// A text colour brought towards white or black, in small steps, until it can be read.

#include "app/view/readable_colour.h"

#include "BoardSetup/platform/colour.h"

using BoardSetup::ContrastRatio;

QColor ReadableOn(const QColor& colour, const QColor& background, double contrast) {
  if (ContrastRatio(colour, background) >= contrast) return colour;
  const QColor white(Qt::white);
  const QColor black(Qt::black);
  // Towards the end of the scale that lies farther from the background, keeping the hue as long
  // as the contrast allows.
  const QColor towards = ContrastRatio(white, background) >= ContrastRatio(black, background) ? white : black;
  constexpr int kSteps = 50;
  for (int step = 1; step <= kSteps; ++step) {
    const double t = static_cast<double>(step) / kSteps;
    const QColor mixed =
        QColor::fromRgbF(static_cast<float>(colour.redF() + (towards.redF() - colour.redF()) * t),
                         static_cast<float>(colour.greenF() + (towards.greenF() - colour.greenF()) * t),
                         static_cast<float>(colour.blueF() + (towards.blueF() - colour.blueF()) * t));
    if (ContrastRatio(mixed, background) >= contrast) return mixed;
  }
  return towards;
}
