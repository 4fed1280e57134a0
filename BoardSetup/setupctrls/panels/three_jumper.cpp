// TThreeJumper: its measures, its cap's state and click, and its work drawing.

#include "BoardSetup/setupctrls/panels/three_jumper.h"

#include <QPointer>
#include <algorithm>

#include "BoardSetup/platform/rounding.h"

namespace BoardSetup {

// Measures places the pins and cap from the work image's length L and thickness T, and ComposeWork
// draws the base, the cap and three pins from it. Private holds the cap state and the AllowOpen
// flag. SetJumperState silently refuses jsOpen while AllowOpen is off. SetAllowOpen moves an open
// cap to jsLeft before it reports the flag. Click steps the cap open, left, right, then open again
// (or left), and fires the click only if the jumper still exists. For L 43 and T 18: a 9, px 10, r
// min(3, 4) = 3, cy 9, cx 21, h 6.
TThreeJumper::TMeasures TThreeJumper::Measures(int L, int T) {
  TMeasures m;
  m.a = nearest((L - 2) / 4.5);
  m.px = m.a + 1;
  m.r = std::min(m.a / 3, nearest((T - 2) / 4.0));
  m.cy = T / 2;
  m.cx = L / 2;
  m.h = (m.cx - m.px + 2) / 2;
  return m;
}

struct TThreeJumper::Private {
  TJumperState FJumperState = jsOpen;
  bool FAllowOpen = true;
};

TThreeJumper::TThreeJumper(QWidget* parent)
    : TJumperFrame(parent, kDefaultWidth, kDefaultHeight), d(std::make_unique<Private>()) {}

TThreeJumper::~TThreeJumper() = default;

void TThreeJumper::SetJumperState(TJumperState value) {
  if (value == d->FJumperState) return;
  // A refused open emits nothing and leaves the cap where it is.
  if (value == jsOpen && !d->FAllowOpen) return;
  d->FJumperState = value;
  NotifyStateChanged();
  emit jumperStateChanged(d->FJumperState);
}

void TThreeJumper::SetAllowOpen(bool value) {
  if (value == d->FAllowOpen) return;
  d->FAllowOpen = value;
  // This runs through SetJumperState, so jumperStateChanged fires for the forced move before
  // allowOpenChanged does.
  if (!d->FAllowOpen && d->FJumperState == jsOpen) SetJumperState(jsLeft);
  NotifyStateChanged();
  emit allowOpenChanged(d->FAllowOpen);
}

void TThreeJumper::Click() {
  // A slot of jumperStateChanged may destroy the jumper.
  const QPointer<TThreeJumper> self(this);
  switch (d->FJumperState) {
    case jsOpen: SetJumperState(jsLeft); break;
    case jsLeft: SetJumperState(jsRight); break;
    // With open refused, the cap wraps from right straight back to left.
    case jsRight: SetJumperState(d->FAllowOpen ? jsOpen : jsLeft); break;
  }
  if (self) FireClick();
}

void TThreeJumper::ComposeWork(TCanvas& canvas, int L, int T) const {
  const TMeasures m = Measures(L, T);

  canvas.Pen.Style = psSolid;
  canvas.Pen.Color = BorderStyle() == bsSingle ? clBlack : BaseColor();
  canvas.Brush.Color = BaseColor();
  // The outline is black only for bsSingle; otherwise it takes the base colour and does not show.
  canvas.RoundRect(1, 1, L - 1, T - 1, T / 2, T / 2);

  // The cap keeps its black outline whatever the border style.
  canvas.Pen.Color = clBlack;
  canvas.Brush.Color = JumperColor();
  // A left cap runs from the left edge to h past the middle pin; a right cap mirrors it from the
  // right edge.
  if (d->FJumperState == jsLeft) canvas.Rectangle(0, 0, m.cx + m.h, T);
  if (d->FJumperState == jsRight) canvas.Rectangle(m.cx - m.h, 0, L, T);

  // The pins are drawn last and without an outline, so they show on top of the cap.
  canvas.Pen.Style = psClear;
  canvas.Brush.Color = PinColor();
  canvas.Ellipse(m.px - m.r, m.cy - m.r, m.px + m.r, m.cy + m.r);
  canvas.Ellipse(m.cx - m.r, m.cy - m.r, m.cx + m.r, m.cy + m.r);
  canvas.Ellipse(L - m.px - m.r, m.cy - m.r, L - m.px + m.r, m.cy + m.r);
}

TJumperState TThreeJumper::JumperState() const { return d->FJumperState; }
bool TThreeJumper::AllowOpen() const { return d->FAllowOpen; }

}  // namespace BoardSetup
