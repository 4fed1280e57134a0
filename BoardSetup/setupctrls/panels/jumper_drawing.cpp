// The jumper drawings as vector shapes: the work box mapped to the target, and each header.

#include "BoardSetup/setupctrls/panels/jumper_drawing.h"

#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"

namespace BoardSetup {

namespace {

// Maps the work box (L long, T thick, row layout) onto the target, turned the way the
// screen turns its work image: otDown by half, otLeft with the row's left end at the
// bottom, otRight with it at the top.
QTransform WorkToTarget(const QRectF& target, qreal L, qreal T, TOrientationType orientation) {
  QTransform t;
  t.translate(target.left(), target.top());
  switch (orientation) {
    case otUp: t.scale(target.width() / L, target.height() / T); break;
    case otDown:
      t.translate(target.width(), target.height());
      t.rotate(180);
      t.scale(target.width() / L, target.height() / T);
      break;
    case otLeft:
      t.translate(0, target.height());
      t.rotate(-90);
      t.scale(target.height() / L, target.width() / T);
      break;
    case otRight:
      t.translate(target.width(), 0);
      t.rotate(90);
      t.scale(target.height() / L, target.width() / T);
      break;
  }
  return t;
}

// The screen's box (x1, y1, x2, y2) covers x1..x2-1 with its one-pixel rim inside; a
// vector outline one work unit wide sits on the same rim.
QRectF Rim(qreal x1, qreal y1, qreal x2, qreal y2) {
  return QRectF(x1 + 0.5, y1 + 0.5, x2 - x1 - 1, y2 - y1 - 1);
}

void SetOutline(QPainter& painter, TColor colour) {
  QPen pen(ToQColor(colour), 1.0);
  pen.setJoinStyle(Qt::MiterJoin);
  painter.setPen(pen);
}

void Background(QPainter& painter, const TJumperLook& look, qreal L, qreal T) {
  if (look.FillBackground) painter.fillRect(QRectF(0, 0, L, T), ToQColor(look.Background));
}

void RoundBase(QPainter& painter, const TJumperLook& look, qreal L, qreal T, TColor outline) {
  SetOutline(painter, outline);
  painter.setBrush(ToQColor(look.Base));
  // Corner ellipses T div 2 wide and high, as on screen: radii of a quarter of that.
  const qreal corner = int(T) / 2 / 2.0;
  painter.drawRoundedRect(Rim(1, 1, L - 1, T - 1), corner, corner);
}

void Pin(QPainter& painter, qreal cx, qreal cy, qreal r) { painter.drawEllipse(QPointF(cx, cy), r, r); }

}  // namespace

void PaintTwoJumper(QPainter& painter, const QRectF& target, bool closed, TOrientationType orientation,
                    const TJumperLook& look) {
  const int L = int(kTwoJumperWorkSize.width());
  const int T = int(kTwoJumperWorkSize.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setTransform(WorkToTarget(target, L, T, orientation), true);
  Background(painter, look, L, T);
  const bool single = look.Border == bsSingle;
  if (closed) {
    SetOutline(painter, single ? clBlack : look.Cap);
    painter.setBrush(ToQColor(look.Cap));
    painter.drawRect(Rim(0, 0, L, T));
  } else {
    RoundBase(painter, look, L, T, single ? clBlack : look.Base);
  }
  const TTwoJumper::TMeasures m = TTwoJumper::Measures(L, T);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(look.Pin));
  Pin(painter, m.px, m.cy, m.r);
  Pin(painter, L - m.px, m.cy, m.r);
  painter.restore();
}

void PaintThreeJumper(QPainter& painter, const QRectF& target, TJumperState state,
                      TOrientationType orientation, const TJumperLook& look) {
  const int L = int(kThreeJumperWorkSize.width());
  const int T = int(kThreeJumperWorkSize.height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setTransform(WorkToTarget(target, L, T, orientation), true);
  Background(painter, look, L, T);
  RoundBase(painter, look, L, T, look.Border == bsSingle ? clBlack : look.Base);

  const TThreeJumper::TMeasures m = TThreeJumper::Measures(L, T);
  // The cap keeps its black outline whatever the border style.
  SetOutline(painter, clBlack);
  painter.setBrush(ToQColor(look.Cap));
  if (state == jsLeft) painter.drawRect(Rim(0, 0, m.cx + m.h, T));
  if (state == jsRight) painter.drawRect(Rim(m.cx - m.h, 0, L, T));

  painter.setPen(Qt::NoPen);
  painter.setBrush(ToQColor(look.Pin));
  Pin(painter, m.px, m.cy, m.r);
  Pin(painter, m.cx, m.cy, m.r);
  Pin(painter, L - m.px, m.cy, m.r);
  painter.restore();
}

}  // namespace BoardSetup
