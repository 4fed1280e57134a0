// TTwoJumper: its measures, its cap's state and click, and its work drawing.

#include "BoardSetup/setupctrls/panels/two_jumper.h"

#include <QPointer>
#include <algorithm>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/rounding.h"

namespace BoardSetup {

// Measures places two pins in a work image L long and T thick, and ComposeWork draws either a full
// cap or a rounded base under them. Click toggles the cap and then, only when the parent's class
// is exactly TRadioPanel, lets that panel apply its radio rule before the click fires. For L 35
// and T 16: a 10, px 11, r min(10/3 = 3, 4) = 3, cy 8.
TTwoJumper::TMeasures TTwoJumper::Measures(int L, int T) {
  TMeasures m;
  m.a = nearest(L / 3.5);
  m.px = m.a + 1;
  m.r = std::min(m.a / 3, nearest(T / 4.0));
  m.cy = T / 2;
  return m;
}

struct TTwoJumper::Private {
  bool FClosed = false;
};

TTwoJumper::TTwoJumper(QWidget* parent)
    : TJumperFrame(parent, kDefaultWidth, kDefaultHeight), d(std::make_unique<Private>()) {}

TTwoJumper::~TTwoJumper() = default;

void TTwoJumper::SetClosed(bool value) {
  if (value == d->FClosed) return;
  d->FClosed = value;
  NotifyStateChanged();
  emit closedChanged(d->FClosed);
}

void TTwoJumper::Click() {
  // The toggle is written directly, so a click emits no closedChanged, only NotifyStateChanged.
  d->FClosed = !d->FClosed;
  NotifyStateChanged();
  QPointer<TTwoJumper> self(this);
  // The test is on the exact class name, so a class derived from the panel does not get
  // TwoJumperClicked.
  if (IsExactClass(parentWidget(), "BoardSetup::TRadioPanel")) {
    if (auto* panel = qobject_cast<TJumperHost*>(parentWidget())) panel->TwoJumperClicked(this);
  }
  // The panel's change handler may have destroyed this jumper.
  if (self) FireClick();
}

void TTwoJumper::ComposeWork(TCanvas& canvas, int L, int T) const {
  const bool single = BorderStyle() == bsSingle;
  canvas.Pen.Style = psSolid;
  if (d->FClosed) {
    // The cap covers the whole drawing.
    canvas.Pen.Color = single ? clBlack : JumperColor();
    canvas.Brush.Color = JumperColor();
    // The closed cap fills the whole image; an open jumper shows the rounded base inset by one
    // pixel.
    canvas.Rectangle(0, 0, L, T);
  } else {
    canvas.Pen.Color = single ? clBlack : BaseColor();
    canvas.Brush.Color = BaseColor();
    canvas.RoundRect(1, 1, L - 1, T - 1, T / 2, T / 2);
  }

  const TMeasures m = Measures(L, T);
  // The pins go on last with no outline, so they show over the cap as well.
  canvas.Pen.Style = psClear;
  canvas.Brush.Color = PinColor();
  canvas.Ellipse(m.px - m.r, m.cy - m.r, m.px + m.r, m.cy + m.r);
  canvas.Ellipse(L - m.px - m.r, m.cy - m.r, L - m.px + m.r, m.cy + m.r);
}

bool TTwoJumper::Closed() const { return d->FClosed; }

}  // namespace BoardSetup
