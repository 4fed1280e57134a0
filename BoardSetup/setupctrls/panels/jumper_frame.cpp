// TJumperFrame: the shared properties, the drawing composed at the device ratio, and its paint.

#include "BoardSetup/setupctrls/panels/jumper_frame.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "BoardSetup/platform/class_name.h"

namespace BoardSetup {

namespace {

// Everything a composed drawing depends on; the state stamp stands for the subclass's own state.
// Colours as drawn, so that a system colour follows the palette.
struct TComposedFor {
  int L = -1;
  int T = -1;
  double ratio = 0.0;
  TOrientationType orientation = otUp;
  QRgb base = 0;
  QRgb pin = 0;
  QRgb cap = 0;
  QRgb background = 0;
  TBorderStyle border = bsSingle;
  quint64 state = 0;

  bool operator==(const TComposedFor&) const = default;
};

}  // namespace

struct TJumperFrame::Private {
  TOrientationType FOrientation = otUp;
  // What the output image was last composed for: a paint that asks for the same drawing (the
  // popup shown again, a focus frame, an exposure) copies it instead of composing it anew.
  TComposedFor FComposed;
  quint64 FStateStamp = 0;
  QImage FOutBitmap{0, 0, QImage::Format_RGB32};
  QImage FWorkBitmap{0, 0, QImage::Format_RGB32};
  TCanvas FWorkCanvas{&FWorkBitmap};
  bool FSwapPending = false;
  bool FHasPainted = false;
  TColor FBaseColor = kJumperBaseColor;
  TColor FJumperColor = kJumperCapColor;
  TColor FPinColor = kJumperPinColor;
  TBorderStyle FBorderStyle = bsSingle;
  TNotifyEvent FOnClick;
  bool FLeftPressed = false;
  bool FShowFocus = false;
};

TJumperFrame::TJumperFrame(QWidget* parent, int width, int height)
    : QWidget(parent), d(std::make_unique<Private>()) {
  resize(width, height);
  // Reached with Tab and toggled with Space; a click with the mouse leaves the focus where
  // it was, so the drawing keeps its looks.
  setFocusPolicy(Qt::TabFocus);
}

TJumperFrame::~TJumperFrame() = default;

void TJumperFrame::SetOrientation(TOrientationType value) {
  if (value == d->FOrientation) return;
  // A second crossing before the next paint undoes the first, so the size that the
  // pending exchange would give is always the one the drawing needs.
  if (IsVertical(value) != IsVertical(d->FOrientation)) d->FSwapPending = !d->FSwapPending;
  d->FOrientation = value;
  update();
  emit orientationChanged(d->FOrientation);
}

void TJumperFrame::SetBaseColor(TColor value) {
  if (value == d->FBaseColor) return;
  d->FBaseColor = value;
  update();
  emit baseColorChanged(ToQColor(d->FBaseColor));
}

void TJumperFrame::SetPinColor(TColor value) {
  if (value == d->FPinColor) return;
  d->FPinColor = value;
  update();
  emit pinColorChanged(ToQColor(d->FPinColor));
}

void TJumperFrame::SetJumperColor(TColor value) {
  if (value == d->FJumperColor) return;
  d->FJumperColor = value;
  update();
  emit jumperColorChanged(ToQColor(d->FJumperColor));
}

void TJumperFrame::SetBorderStyle(TBorderStyle value) {
  if (value == d->FBorderStyle) return;
  d->FBorderStyle = value;
  update();
  emit borderStyleChanged(d->FBorderStyle);
}

void TJumperFrame::FireClick() {
  QPointer<TJumperFrame> self(this);
  emit clicked();
  if (self) Fire(d->FOnClick, this);
}

TColor TJumperFrame::BackgroundColor() const {
  const QWidget* parent = parentWidget();
  if (IsExactClass(parent, "BoardSetup::TRadioPanel")) {
    if (const auto* panel = qobject_cast<const TJumperHost*>(parent)) return panel->JumperBackground();
  }
  return clBtnFace;
}

namespace {

// Device pixels of a length at a device pixel ratio, rounded as the canvas rounds box edges.
int DeviceLength(int length, double ratio) {
  return ratio == 1.0 ? length : static_cast<int>(std::floor(length * ratio + 0.5));
}

}  // namespace

void TJumperFrame::ComposeOutput(int L, int T, double ratio, TCanvas& canvas, QImage& out) const {
  QImage& work = *canvas.Image();
  // The header is drawn at the device resolution rather than enlarged from a one-to-one
  // image, so its edges stay sharp on a scaled screen.
  const int workL = DeviceLength(L, ratio);
  const int workT = DeviceLength(T, ratio);
  if (work.size() != QSize(workL, workT))
    work = QImage(std::max(workL, 0), std::max(workT, 0), QImage::Format_RGB32);
  canvas.SetScale(ratio);

  const TCanvas::TPen savedPen = canvas.Pen;
  const TCanvas::TBrush savedBrush = canvas.Brush;
  const TColor background = BackgroundColor();
  canvas.Brush.Color = background;
  canvas.Pen.Color = background;
  canvas.Brush.Style = bsSolid;
  canvas.Pen.Style = psSolid;
  canvas.Rectangle(0, 0, L, T);
  ComposeWork(canvas, L, T);
  canvas.Pen = savedPen;
  canvas.Brush = savedBrush;

  const bool vertical = IsVertical(d->FOrientation);
  const QSize outSize = vertical ? QSize(workT, workL) : QSize(workL, workT);
  if (out.size() != outSize) out = QImage(outSize.expandedTo(QSize(0, 0)), QImage::Format_RGB32);
  out.setDevicePixelRatio(ratio);
  L = workL;
  T = workT;
  if (L <= 0 || T <= 0) return;

  for (int y = 0; y < T; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(work.constScanLine(y));
    switch (d->FOrientation) {
      case otUp: std::memcpy(out.scanLine(y), row, sizeof(QRgb) * L); break;
      case otDown: {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(T - 1 - y));
        for (int x = 0; x < L; ++x) line[L - 1 - x] = row[x];
        break;
      }
      case otLeft:
        // The row's left end comes out at the bottom.
        for (int x = 0; x < L; ++x) reinterpret_cast<QRgb*>(out.scanLine(L - 1 - x))[y] = row[x];
        break;
      case otRight:
        // The row's left end comes out at the top.
        for (int x = 0; x < L; ++x) reinterpret_cast<QRgb*>(out.scanLine(x))[T - 1 - y] = row[x];
        break;
    }
  }
}

QImage TJumperFrame::Drawing(double ratio) const {
  QImage work(0, 0, QImage::Format_RGB32);
  TCanvas canvas(&work);
  QImage out(0, 0, QImage::Format_RGB32);
  const bool vertical = IsVertical(d->FOrientation);
  ComposeOutput(vertical ? height() : width(), vertical ? width() : height(), ratio, canvas, out);
  return out;
}

void TJumperFrame::paintEvent(QPaintEvent* /*event*/) {
  const bool vertical = IsVertical(d->FOrientation);
  const double ratio = devicePixelRatioF();
  const TComposedFor wanted{vertical ? height() : width(),
                            vertical ? width() : height(),
                            ratio,
                            d->FOrientation,
                            ToQColor(d->FBaseColor).rgba(),
                            ToQColor(d->FPinColor).rgba(),
                            ToQColor(d->FJumperColor).rgba(),
                            ToQColor(BackgroundColor()).rgba(),
                            d->FBorderStyle,
                            d->FStateStamp};
  if (!(wanted == d->FComposed)) {
    ComposeOutput(wanted.L, wanted.T, ratio, d->FWorkCanvas, d->FOutBitmap);
    d->FComposed = wanted;
  }

  if (d->FSwapPending) {
    d->FSwapPending = false;
    // Before the first paint the declared size already fits the declared orientation.
    if (d->FHasPainted) {
      const QSize old = size();
      resize(old.height(), old.width());
    }
  }

  // The exchange above leaves this paint with an image of the other shape; the repaint
  // that the new size brings draws the final one, so copy only what overlaps.
  const QRect source = QRect(0, 0, DeviceLength(width(), ratio), DeviceLength(height(), ratio))
                           .intersected(d->FOutBitmap.rect());
  if (!source.isEmpty()) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), d->FOutBitmap, source);
  }
  // Over the drawing, never into the image that the tests and the popup read: a dotted
  // frame, as the keyboard focus shows on the platform's own small controls.
  if (hasFocus() && d->FShowFocus) {
    QPainter painter(this);
    QPen pen(ToQColor(clBlack));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  d->FHasPainted = true;
}

void TJumperFrame::keyPressEvent(QKeyEvent* event) {
  // Space is the keyboard's click, as on a check box.
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
    event->accept();
    if (!event->isAutoRepeat()) Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TJumperFrame::focusInEvent(QFocusEvent* event) {
  // The frame shows where the keyboard brought the focus, as on the platform's own
  // controls; a window that merely becomes active leaves the drawing as it is.
  d->FShowFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
  QWidget::focusInEvent(event);
  update();
}

void TJumperFrame::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

void TJumperFrame::NotifyStateChanged() {
  ++d->FStateStamp;
  update();
  // Screen readers hear the new state, which the control's name tells.
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent stateEvent(this, changed);
    QAccessible::updateAccessibility(&stateEvent);
    QAccessibleEvent nameEvent(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&nameEvent);
  }
}

void TJumperFrame::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  d->FLeftPressed = true;
  event->accept();
}

void TJumperFrame::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const bool click = d->FLeftPressed && rect().contains(event->position().toPoint());
  d->FLeftPressed = false;
  event->accept();
  if (click) Click();
}

TOrientationType TJumperFrame::Orientation() const { return d->FOrientation; }
TColor TJumperFrame::BaseColor() const { return d->FBaseColor; }
TColor TJumperFrame::PinColor() const { return d->FPinColor; }
TColor TJumperFrame::JumperColor() const { return d->FJumperColor; }
QColor TJumperFrame::BaseQColor() const { return ToQColor(d->FBaseColor); }
QColor TJumperFrame::PinQColor() const { return ToQColor(d->FPinColor); }
QColor TJumperFrame::JumperQColor() const { return ToQColor(d->FJumperColor); }
TBorderStyle TJumperFrame::BorderStyle() const { return d->FBorderStyle; }
const TNotifyEvent& TJumperFrame::OnClick() const { return d->FOnClick; }
void TJumperFrame::SetOnClick(TNotifyEvent event) { d->FOnClick = std::move(event); }
const QImage& TJumperFrame::OutputImage() const { return d->FOutBitmap; }
bool TJumperFrame::HasPainted() const { return d->FHasPainted; }

}  // namespace BoardSetup
