// TRadioPanel: its properties, frame drawing, radio group of jumpers and change event.

#include "BoardSetup/setupctrls/panels/radio_panel.h"

#include <QPainter>
#include <QPointer>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/common/control_align.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"

namespace BoardSetup {

TRadioPanel::TRadioPanel(QWidget* parent) : TJumperHost(parent) {
  SetAnchors(this, akLeft | akTop);
  resize(194, 100);
  // Hidden until its popup takes it in and shows it.
  setVisible(false);
}

TRadioPanel::~TRadioPanel() = default;

void TRadioPanel::SetFinalAnchors(TAnchors value) {
  // Inside the popup the setting is live; before that it waits for the hand-over.
  if (FInPopup && Anchors(this) != value) SetAnchors(this, value);
  if (value == FFinalAnchors) return;
  FFinalAnchors = value;
  emit finalAnchorsChanged(value);
}

void TRadioPanel::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  update();
}

void TRadioPanel::SetBevelOuter(TBevelCut value) {
  if (value == FBevelOuter) return;
  FBevelOuter = value;
  update();
  emit bevelOuterChanged(FBevelOuter);
}

void TRadioPanel::SetBevelInner(TBevelCut value) {
  if (value == FBevelInner) return;
  FBevelInner = value;
  update();
  emit bevelInnerChanged(FBevelInner);
}

void TRadioPanel::SetBevelWidth(int value) {
  value = qMax(1, value);
  if (value == FBevelWidth) return;
  FBevelWidth = value;
  update();
  emit bevelWidthChanged(FBevelWidth);
}

void TRadioPanel::SetBorderWidth(int value) {
  value = qMax(0, value);
  if (value == FBorderWidth) return;
  FBorderWidth = value;
  update();
  emit borderWidthChanged(FBorderWidth);
}

void TRadioPanel::SetBorderStyle(TBorderStyle value) {
  if (value == FBorderStyle) return;
  FBorderStyle = value;
  update();
  emit borderStyleChanged(FBorderStyle);
}

void TRadioPanel::SetAlign(TAlign value) {
  if (value == FAlign) return;
  FAlign = value;
  ApplyAlign(this, value);
  emit alignChanged(FAlign);
}

QRect TRadioPanel::FaceRect() const {
  QRect face = rect();
  if (FBorderStyle == bsSingle) face.adjust(1, 1, -1, -1);
  if (FBevelOuter != bvNone) face.adjust(FBevelWidth, FBevelWidth, -FBevelWidth, -FBevelWidth);
  face.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
  if (FBevelInner != bvNone) face.adjust(FBevelWidth, FBevelWidth, -FBevelWidth, -FBevelWidth);
  return face;
}

void TRadioPanel::TwoJumperClicked(TTwoJumper* jumper) {
  if (FRadioEnabled) SelectJumper(jumper);
}

void TRadioPanel::SelectJumper(TTwoJumper* jumper) {
  bool changed = false;
  // Setting Closed never adds or removes children, but work on a snapshot all the same.
  const QObjectList kids = children();
  const qsizetype count = kids.size();
  for (qsizetype i = 0; i < count; ++i) {
    if (!IsExactClass(kids.at(i), "BoardSetup::TTwoJumper")) continue;
    auto* child = qobject_cast<TTwoJumper*>(kids.at(i));
    if (child == nullptr) continue;
    const bool closed = child == jumper;
    if (child->Closed() != closed) changed = true;
    child->SetClosed(closed);
  }
  if (!changed) return;
  QPointer<TRadioPanel> self(this);
  emit radioChanged(jumper);
  if (self) Fire(FOnRadioChange, jumper);
}

namespace {

// Draws `width` nested one-pixel frames, light above and left, dark below and right for a
// raised cut (the other way round for a lowered one), and shrinks `r` past them. A space
// cut is drawn in the face colour.
void Frame3D(QPainter& painter, QRect& r, TBevelCut cut, int width, const QPalette& palette,
             const QColor& face) {
  QColor topLeft = face;
  QColor bottomRight = face;
  if (cut == bvRaised) {
    topLeft = palette.color(QPalette::Light);
    bottomRight = palette.color(QPalette::Dark);
  } else if (cut == bvLowered) {
    topLeft = palette.color(QPalette::Dark);
    bottomRight = palette.color(QPalette::Light);
  }
  for (int i = 0; i < width && r.width() > 0 && r.height() > 0; ++i) {
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
  }
}

}  // namespace

void TRadioPanel::paintEvent(QPaintEvent* /*event*/) {
  const bool designing = IsDesigning(this);
  if (designing && !FDesignHidden) {
    // The panel would hide itself here, being hidden at run time; in a designer it stays
    // shown, so that it can still be selected and its controls laid out. Its dashed
    // outline marks it as a panel that only its popup shows.
    FDesignHidden = true;
  }
  // A plain face: the colour, the border and the bevels, never a caption.
  QPainter painter(this);
  const QColor face = ToQColor(FColor);
  painter.fillRect(rect(), face);
  QRect r = rect();
  if (FBorderStyle == bsSingle) {
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (FBevelOuter != bvNone) Frame3D(painter, r, FBevelOuter, FBevelWidth, palette(), face);
  r.adjust(FBorderWidth, FBorderWidth, -FBorderWidth, -FBorderWidth);
  if (FBevelInner != bvNone) Frame3D(painter, r, FBevelInner, FBevelWidth, palette(), face);
  if (designing) {
    painter.setPen(QPen(ToQColor(clBlack), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

}  // namespace BoardSetup
