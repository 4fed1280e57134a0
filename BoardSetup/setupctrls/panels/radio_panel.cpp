// TRadioPanel: its properties, frame drawing, radio group of jumpers and change event.

#include "BoardSetup/setupctrls/panels/radio_panel.h"

#include <QPainter>
#include <QPointer>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/common/control_align.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"

namespace BoardSetup {

struct TRadioPanel::Private {
  bool FRadioEnabled = false;
  TRadioPanelChangeEvent FOnRadioChange;
  QStringList FLines;
  int FMemoHeight = kDefaultMemoHeight;
  TNotifyEvent FOnActivate;
  TNotifyEvent FOnDeactivate;
  TAnchors FFinalAnchors = akLeft | akTop;
  bool FInPopup = false;
  TColor FColor = clBtnFace;
  TBevelCut FBevelOuter = bvNone;
  TBevelCut FBevelInner = bvNone;
  int FBevelWidth = 1;
  int FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  TAlign FAlign = alNone;
  bool FDesignHidden = false;
};

TRadioPanel::TRadioPanel(QWidget* parent) : TJumperHost(parent), d(std::make_unique<Private>()) {
  SetAnchors(this, akLeft | akTop);
  resize(194, 100);
  // Hidden until its popup takes it in and shows it.
  setVisible(false);
}

TRadioPanel::~TRadioPanel() = default;

void TRadioPanel::SetFinalAnchors(TAnchors value) {
  // Inside the popup the setting is live; before that it waits for the hand-over.
  if (d->FInPopup && Anchors(this) != value) SetAnchors(this, value);
  if (value == d->FFinalAnchors) return;
  d->FFinalAnchors = value;
  emit finalAnchorsChanged(value);
}

void TRadioPanel::SetColor(TColor value) {
  if (value == d->FColor) return;
  d->FColor = value;
  update();
}

void TRadioPanel::SetBevelOuter(TBevelCut value) {
  if (value == d->FBevelOuter) return;
  d->FBevelOuter = value;
  update();
  emit bevelOuterChanged(d->FBevelOuter);
}

void TRadioPanel::SetBevelInner(TBevelCut value) {
  if (value == d->FBevelInner) return;
  d->FBevelInner = value;
  update();
  emit bevelInnerChanged(d->FBevelInner);
}

void TRadioPanel::SetBevelWidth(int value) {
  value = qMax(1, value);
  if (value == d->FBevelWidth) return;
  d->FBevelWidth = value;
  update();
  emit bevelWidthChanged(d->FBevelWidth);
}

void TRadioPanel::SetBorderWidth(int value) {
  value = qMax(0, value);
  if (value == d->FBorderWidth) return;
  d->FBorderWidth = value;
  update();
  emit borderWidthChanged(d->FBorderWidth);
}

void TRadioPanel::SetBorderStyle(TBorderStyle value) {
  if (value == d->FBorderStyle) return;
  d->FBorderStyle = value;
  update();
  emit borderStyleChanged(d->FBorderStyle);
}

void TRadioPanel::SetAlign(TAlign value) {
  if (value == d->FAlign) return;
  d->FAlign = value;
  ApplyAlign(this, value);
  emit alignChanged(d->FAlign);
}

QRect TRadioPanel::FaceRect() const {
  QRect face = rect();
  if (d->FBorderStyle == bsSingle) face.adjust(1, 1, -1, -1);
  if (d->FBevelOuter != bvNone) face.adjust(d->FBevelWidth, d->FBevelWidth, -d->FBevelWidth, -d->FBevelWidth);
  face.adjust(d->FBorderWidth, d->FBorderWidth, -d->FBorderWidth, -d->FBorderWidth);
  if (d->FBevelInner != bvNone) face.adjust(d->FBevelWidth, d->FBevelWidth, -d->FBevelWidth, -d->FBevelWidth);
  return face;
}

void TRadioPanel::TwoJumperClicked(TTwoJumper* jumper) {
  if (d->FRadioEnabled) SelectJumper(jumper);
}

void TRadioPanel::SelectJumper(TTwoJumper* jumper) {
  bool changed = false;
  // Setting Closed never adds or removes children, but a slot of a jumper's closedChanged may
  // destroy jumpers or the panel: work on a snapshot that notices.
  const QPointer<TRadioPanel> self(this);
  QList<QPointer<TTwoJumper>> jumpers;
  for (QObject* kid : children()) {
    if (!IsExactClass(kid, "BoardSetup::TTwoJumper")) continue;
    if (auto* child = qobject_cast<TTwoJumper*>(kid)) jumpers.append(child);
  }
  for (const QPointer<TTwoJumper>& child : jumpers) {
    if (child == nullptr) continue;
    const bool closed = child == jumper;
    if (child->Closed() != closed) changed = true;
    child->SetClosed(closed);
    if (!self) return;
  }
  if (!changed) return;
  emit radioChanged(jumper);
  if (self) Fire(d->FOnRadioChange, jumper);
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
  if (designing && !d->FDesignHidden) {
    // The panel would hide itself here, being hidden at run time; in a designer it stays
    // shown, so that it can still be selected and its controls laid out. Its dashed
    // outline marks it as a panel that only its popup shows.
    d->FDesignHidden = true;
  }
  // A plain face: the colour, the border and the bevels, never a caption.
  QPainter painter(this);
  const QColor face = ToQColor(d->FColor);
  painter.fillRect(rect(), face);
  QRect r = rect();
  if (d->FBorderStyle == bsSingle) {
    painter.setPen(palette().color(QPalette::Shadow));
    painter.drawRect(r.adjusted(0, 0, -1, -1));
    r.adjust(1, 1, -1, -1);
  }
  if (d->FBevelOuter != bvNone) Frame3D(painter, r, d->FBevelOuter, d->FBevelWidth, palette(), face);
  r.adjust(d->FBorderWidth, d->FBorderWidth, -d->FBorderWidth, -d->FBorderWidth);
  if (d->FBevelInner != bvNone) Frame3D(painter, r, d->FBevelInner, d->FBevelWidth, palette(), face);
  if (designing) {
    painter.setPen(QPen(ToQColor(clBlack), 0, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

bool TRadioPanel::RadioEnabled() const { return d->FRadioEnabled; }
void TRadioPanel::SetRadioEnabled(bool value) {
  if (value == d->FRadioEnabled) return;
  d->FRadioEnabled = value;
  emit radioEnabledChanged(value);
}
const QStringList& TRadioPanel::Lines() const { return d->FLines; }
void TRadioPanel::SetLines(const QStringList& lines) {
  if (lines == d->FLines) return;
  d->FLines = lines;
  emit linesChanged(d->FLines);
}
int TRadioPanel::MemoHeight() const { return d->FMemoHeight; }
void TRadioPanel::SetMemoHeight(int value) {
  if (value == d->FMemoHeight) return;
  d->FMemoHeight = value;
  emit memoHeightChanged(value);
}
TAnchors TRadioPanel::FinalAnchors() const { return d->FFinalAnchors; }
TColor TRadioPanel::Color() const { return d->FColor; }
TBevelCut TRadioPanel::BevelOuter() const { return d->FBevelOuter; }
TBevelCut TRadioPanel::BevelInner() const { return d->FBevelInner; }
int TRadioPanel::BevelWidth() const { return d->FBevelWidth; }
int TRadioPanel::BorderWidth() const { return d->FBorderWidth; }
TBorderStyle TRadioPanel::BorderStyle() const { return d->FBorderStyle; }
TAlign TRadioPanel::Align() const { return d->FAlign; }
bool TRadioPanel::DesignHidden() const { return d->FDesignHidden; }
const TRadioPanelChangeEvent& TRadioPanel::OnRadioChange() const { return d->FOnRadioChange; }
void TRadioPanel::SetOnRadioChange(TRadioPanelChangeEvent event) { d->FOnRadioChange = std::move(event); }
const TNotifyEvent& TRadioPanel::OnActivate() const { return d->FOnActivate; }
void TRadioPanel::SetOnActivate(TNotifyEvent event) { d->FOnActivate = std::move(event); }
const TNotifyEvent& TRadioPanel::OnDeactivate() const { return d->FOnDeactivate; }
void TRadioPanel::SetOnDeactivate(TNotifyEvent event) { d->FOnDeactivate = std::move(event); }
bool TRadioPanel::InPopup() const { return d->FInPopup; }
void TRadioPanel::MarkInPopup() { d->FInPopup = true; }
TColor TRadioPanel::JumperBackground() const { return d->FColor; }

}  // namespace BoardSetup
