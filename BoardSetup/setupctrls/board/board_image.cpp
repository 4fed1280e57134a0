// TBoardImage: its properties, the names of its first circle and menu bar, auto size, the
// mouse, and the guided tour's start. The picture and the paint are in board_image_picture.cpp,
// centring and zoom in board_image_place.cpp.

#include "BoardSetup/setupctrls/board/board_image.h"

#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/board/board_image_p.h"
#include "BoardSetup/setupctrls/common/control_align.h"

namespace BoardSetup {

namespace {

constexpr int kInitialSize = 105;

}  // namespace

TBoardImage::TBoardImage(QWidget* parent) : QWidget(parent), d(std::make_unique<Private>()) {
  d->FPicture.OnChange = [this] { PictureChanged(); };
  resize(kInitialSize, kInitialSize);
}

TBoardImage::~TBoardImage() { d->FPicture.OnChange = nullptr; }

void TBoardImage::SetScale(bool value) {
  if (d->FScale == value) return;
  d->FScale = value;
  PictureChanged();
  emit scaleChanged(d->FScale);
}

void TBoardImage::SetCenter(bool value) {
  if (d->FCenter == value) return;
  d->FCenter = value;
  PictureChanged();
  emit centerChanged(d->FCenter);
}

void TBoardImage::SetStretch(bool value) {
  if (d->FStretch == value) return;
  d->FStretch = value;
  PictureChanged();
  emit stretchChanged(d->FStretch);
}

void TBoardImage::SetTransparent(bool value) {
  if (d->FTransparent == value) return;
  d->FTransparent = value;
  PictureChanged();
  emit transparentChanged(d->FTransparent);
}

void TBoardImage::SetPicture(const TPicture& value) { d->FPicture.Assign(value); }

void TBoardImage::SetAlign(TAlign value) {
  if (d->FAlign == value) return;
  d->FAlign = value;
  ApplyAlign(this, value);
  emit alignChanged(d->FAlign);
}

void TBoardImage::SetFirstName(const QString& value) {
  if (d->FFirstName == value) return;
  d->FFirstName = value;
  d->FFirst = nullptr;
  ResolveNames();
  emit firstNameChanged(d->FFirstName);
}

void TBoardImage::SetMenuBarName(const QString& value) {
  if (d->FMenuBarName == value) return;
  d->FMenuBarName = value;
  d->FMenu = nullptr;
  ResolveNames();
  emit menuBarNameChanged(d->FMenuBarName);
}

void TBoardImage::SetPictureFile(const QString& value) {
  if (d->FPictureFile == value) return;
  d->FPictureFile = value;
  TPicture picture;
  if (!value.isEmpty()) picture.LoadFromFile(value);
  SetPicture(picture);
  emit pictureFileChanged(d->FPictureFile);
}

void TBoardImage::ResolveNames() {
  if (d->FFirst == nullptr && !d->FFirstName.isEmpty()) {
    for (QObject* child : children()) {
      if (child->objectName() == d->FFirstName && IsExactClass(child, "BoardSetup::TBoardHighlight")) {
        d->FFirst = qobject_cast<TBoardOverlay*>(child);
        break;
      }
    }
  }
  if (d->FMenu == nullptr && !d->FMenuBarName.isEmpty()) {
    d->FMenu = window()->findChild<QMenuBar*>(d->FMenuBarName);
  }
}

// A page built from a stored form names the first circle and the menu bar before they
// exist; by the time the board first shows, the whole page does.
void TBoardImage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  ResolveNames();
  // A board that centres itself goes to its place before its first paint when its window
  // shows with its size already known, so that the first paint is the one at that place; the
  // paint still checks the place, for a window that gets its size later.
  if (d->FCenterOnForm && !IsDesigning(this) && parentWidget() != nullptr) {
    SavePosition();
    move(CentredPosition(size()));
  }
}

void TBoardImage::SetOnMouseMove(TMouseMoveEvent event) {
  d->FOnMouseMove = std::move(event);
  setMouseTracking(static_cast<bool>(d->FOnMouseMove));
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) const {
  // Without a picture there is no size to follow. Collapsing to nothing would leave a
  // control that can be neither seen nor selected, so run time keeps the size as well.
  if (d->FPicture.Width() <= 0 || d->FPicture.Height() <= 0) return true;
  if (d->FAlign == alNone || d->FAlign == alLeft || d->FAlign == alRight) newWidth = d->FPicture.Width();
  if (d->FAlign == alNone || d->FAlign == alTop || d->FAlign == alBottom) newHeight = d->FPicture.Height();
  return true;
}

void TBoardImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!d->FAutoSize || d->FAdjustingSize) return;
  int w = width();
  int h = height();
  CanAutoSize(w, h);
  if (QSize(w, h) == size()) return;
  const QScopedValueRollback adjusting(d->FAdjustingSize, true);
  resize(w, h);
}

void TBoardImage::PictureChanged() {
  const int w = d->FPicture.Width();
  const int h = d->FPicture.Height();
  if (w > 0 && h > 0) d->FAspectRatio = static_cast<double>(static_cast<long double>(h) / w);
  if (d->FAutoSize && w > 0 && h > 0) setGeometry(x(), y(), w, h);
  d->FScaled = QImage();
  d->FScaledPart = QRect();
  if (d->FPicture.HasGraphic()) {
    d->FPicture.SetTransparent(d->FTransparent);
    d->FOpaque = !d->FPicture.Transparent() && (d->FStretch || (w >= width() && h >= height()));
    if (NotifyPaletteChange() && d->FPaintingPicture) repaint();
  } else {
    d->FOpaque = false;
  }
  setAttribute(Qt::WA_OpaquePaintEvent, d->FOpaque);
  if (!d->FPaintingPicture) update();
}

bool TBoardImage::NotifyPaletteChange() {
  // Pictures here are true colour: there is never a palette to realise.
  return false;
}

// The page's slots and handlers may destroy the board: each is followed by a look whether it
// still lives.
void TBoardImage::mousePressEvent(QMouseEvent* event) {
  const QPointer<TBoardImage> self(this);
  if (event->button() == Qt::LeftButton) d->FLeftPressed = true;
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
  if (!self) return;
  FireMouseButton(d->FOnMouseDown, this, event);
  if (!self) return;
  QWidget::mousePressEvent(event);
}

void TBoardImage::mouseMoveEvent(QMouseEvent* event) {
  const QPointer<TBoardImage> self(this);
  emit mouseMoved(event->modifiers(), event->position().toPoint());
  if (!self) return;
  FireMouseMove(d->FOnMouseMove, this, event);
  if (!self) return;
  QWidget::mouseMoveEvent(event);
}

void TBoardImage::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a left press and release over the board; the release of a double click's
  // second press is no click.
  const bool clicked =
      event->button() == Qt::LeftButton && d->FLeftPressed && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) d->FLeftPressed = false;
  const QPointer<TBoardImage> self(this);
  if (clicked) {
    emit this->clicked();
    if (!self) return;
    Fire(d->FOnClick, this);
    if (!self) return;
  }
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
  if (!self) return;
  FireMouseButton(d->FOnMouseUp, this, event);
  if (!self) return;
  QWidget::mouseReleaseEvent(event);
}

void TBoardImage::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPointer<TBoardImage> self(this);
  if (event->button() == Qt::LeftButton) {
    d->FLeftPressed = false;
    emit doubleClicked();
    if (!self) return;
    Fire(d->FOnDblClick, this);
    if (!self) return;
  }
  // Not passed on: the base class would take the second press for a plain one.
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
  if (!self) return;
  FireMouseButton(d->FOnMouseDown, this, event, ssDouble);
}

bool TBoardImage::event(QEvent* event) {
  if (event->type() == WM_STARTTOUR) {
    StartTour();
    return true;
  }
  return QWidget::event(event);
}

TBoardOverlay* TBoardImage::First() const { return d->FFirst; }

// Assigning the circle directly replaces a circle named by FirstName.
void TBoardImage::SetFirst(TBoardOverlay* value) {
  d->FFirst = value;
  d->FFirstName.clear();
}

void TBoardImage::StartTour() {
  ResolveNames();
  if (d->FFirst != nullptr) d->FFirst->StartTourHere();
}

// The accessors of the properties, the events and the state.

QMenuBar* TBoardImage::Menu() const { return d->FMenu; }
void TBoardImage::SetMenu(QMenuBar* value) {
  d->FMenu = value;
  d->FMenuBarName.clear();
}
const TPicture& TBoardImage::Picture() const { return d->FPicture; }
const QString& TBoardImage::FirstName() const { return d->FFirstName; }
const QString& TBoardImage::MenuBarName() const { return d->FMenuBarName; }
const QString& TBoardImage::PictureFile() const { return d->FPictureFile; }
const TNotifyEvent& TBoardImage::OnClick() const { return d->FOnClick; }
void TBoardImage::SetOnClick(TNotifyEvent event) { d->FOnClick = std::move(event); }
const TNotifyEvent& TBoardImage::OnDblClick() const { return d->FOnDblClick; }
void TBoardImage::SetOnDblClick(TNotifyEvent event) { d->FOnDblClick = std::move(event); }
const TMouseEvent& TBoardImage::OnMouseDown() const { return d->FOnMouseDown; }
void TBoardImage::SetOnMouseDown(TMouseEvent event) { d->FOnMouseDown = std::move(event); }
const TMouseMoveEvent& TBoardImage::OnMouseMove() const { return d->FOnMouseMove; }
const TMouseEvent& TBoardImage::OnMouseUp() const { return d->FOnMouseUp; }
void TBoardImage::SetOnMouseUp(TMouseEvent event) { d->FOnMouseUp = std::move(event); }
QSize TBoardImage::UnzoomedSize() const { return d->FZoom == 1.0 ? size() : d->FUnzoomedSize; }

bool TBoardImage::CenterOnForm() const { return d->FCenterOnForm; }
void TBoardImage::SetCenterOnForm(bool value) {
  if (value == d->FCenterOnForm) return;
  d->FCenterOnForm = value;
  emit centerOnFormChanged(value);
}
bool TBoardImage::Scale() const { return d->FScale; }
bool TBoardImage::AutoSize() const { return d->FAutoSize; }
void TBoardImage::SetAutoSize(bool value) {
  if (value == d->FAutoSize) return;
  d->FAutoSize = value;
  emit autoSizeChanged(value);
}
bool TBoardImage::Center() const { return d->FCenter; }
bool TBoardImage::Stretch() const { return d->FStretch; }
bool TBoardImage::Transparent() const { return d->FTransparent; }
TAlign TBoardImage::Align() const { return d->FAlign; }
int TBoardImage::DesignLeft() const { return d->FDesignLeft; }
int TBoardImage::DesignTop() const { return d->FDesignTop; }
bool TBoardImage::PositionSaved() const { return d->FPositionSaved; }
double TBoardImage::AspectRatio() const { return d->FAspectRatio; }
bool TBoardImage::Opaque() const { return d->FOpaque; }
double TBoardImage::Zoom() const { return d->FZoom; }

}  // namespace BoardSetup
