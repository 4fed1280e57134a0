// TBoardImage: its properties, the names of its first circle and menu bar, auto size, the
// mouse, and the guided tour's start. The picture and the paint are in board_image_picture.cpp,
// centring and zoom in board_image_place.cpp.

#include "BoardSetup/setupctrls/board/board_image.h"

#include <QMouseEvent>
#include <QResizeEvent>
#include <QScopedValueRollback>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/common/control_align.h"

namespace BoardSetup {

namespace {

constexpr int kInitialSize = 105;

}  // namespace

TBoardImage::TBoardImage(QWidget* parent) : QWidget(parent) {
  FPicture.OnChange = [this] { PictureChanged(); };
  resize(kInitialSize, kInitialSize);
}

TBoardImage::~TBoardImage() { FPicture.OnChange = nullptr; }

void TBoardImage::SetScale(bool value) {
  if (FScale == value) return;
  FScale = value;
  PictureChanged();
  emit scaleChanged(FScale);
}

void TBoardImage::SetCenter(bool value) {
  if (FCenter == value) return;
  FCenter = value;
  PictureChanged();
  emit centerChanged(FCenter);
}

void TBoardImage::SetStretch(bool value) {
  if (FStretch == value) return;
  FStretch = value;
  PictureChanged();
  emit stretchChanged(FStretch);
}

void TBoardImage::SetTransparent(bool value) {
  if (FTransparent == value) return;
  FTransparent = value;
  PictureChanged();
  emit transparentChanged(FTransparent);
}

void TBoardImage::SetPicture(const TPicture& value) { FPicture.Assign(value); }

void TBoardImage::SetAlign(TAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  ApplyAlign(this, value);
  emit alignChanged(FAlign);
}

void TBoardImage::SetFirstName(const QString& value) {
  if (FFirstName == value) return;
  FFirstName = value;
  FFirst = nullptr;
  ResolveNames();
  emit firstNameChanged(FFirstName);
}

void TBoardImage::SetMenuBarName(const QString& value) {
  if (FMenuBarName == value) return;
  FMenuBarName = value;
  FMenu = nullptr;
  ResolveNames();
  emit menuBarNameChanged(FMenuBarName);
}

void TBoardImage::SetPictureFile(const QString& value) {
  if (FPictureFile == value) return;
  FPictureFile = value;
  TPicture picture;
  if (!value.isEmpty()) picture.LoadFromFile(value);
  SetPicture(picture);
  emit pictureFileChanged(FPictureFile);
}

void TBoardImage::ResolveNames() {
  if (FFirst == nullptr && !FFirstName.isEmpty()) {
    for (QObject* child : children()) {
      if (child->objectName() == FFirstName && IsExactClass(child, "BoardSetup::TBoardHighlight")) {
        FFirst = qobject_cast<TBoardOverlay*>(child);
        break;
      }
    }
  }
  if (FMenu == nullptr && !FMenuBarName.isEmpty()) {
    FMenu = window()->findChild<QMenuBar*>(FMenuBarName);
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
  if (FCenterOnForm && !IsDesigning(this) && parentWidget() != nullptr) {
    SavePosition();
    move(CentredPosition(size()));
  }
}

void TBoardImage::SetOnMouseMove(TMouseMoveEvent event) {
  FOnMouseMove = std::move(event);
  setMouseTracking(static_cast<bool>(FOnMouseMove));
}

bool TBoardImage::CanAutoSize(int& newWidth, int& newHeight) const {
  // Without a picture there is no size to follow. Collapsing to nothing would leave a
  // control that can be neither seen nor selected, so run time keeps the size as well.
  if (FPicture.Width() <= 0 || FPicture.Height() <= 0) return true;
  if (FAlign == alNone || FAlign == alLeft || FAlign == alRight) newWidth = FPicture.Width();
  if (FAlign == alNone || FAlign == alTop || FAlign == alBottom) newHeight = FPicture.Height();
  return true;
}

void TBoardImage::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!FAutoSize || FAdjustingSize) return;
  int w = width();
  int h = height();
  CanAutoSize(w, h);
  if (QSize(w, h) == size()) return;
  const QScopedValueRollback adjusting(FAdjustingSize, true);
  resize(w, h);
}

void TBoardImage::PictureChanged() {
  const int w = FPicture.Width();
  const int h = FPicture.Height();
  if (w > 0 && h > 0) FAspectRatio = static_cast<double>(static_cast<long double>(h) / w);
  if (FAutoSize && w > 0 && h > 0) setGeometry(x(), y(), w, h);
  FScaled = QImage();
  FScaledPart = QRect();
  if (FPicture.HasGraphic()) {
    FPicture.SetTransparent(FTransparent);
    FOpaque = !FPicture.Transparent() && (FStretch || (w >= width() && h >= height()));
    if (NotifyPaletteChange() && FPaintingPicture) repaint();
  } else {
    FOpaque = false;
  }
  setAttribute(Qt::WA_OpaquePaintEvent, FOpaque);
  if (!FPaintingPicture) update();
}

bool TBoardImage::NotifyPaletteChange() {
  // Pictures here are true colour: there is never a palette to realise.
  return false;
}

void TBoardImage::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FLeftPressed = true;
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
  FireMouseButton(FOnMouseDown, this, event);
  QWidget::mousePressEvent(event);
}

void TBoardImage::mouseMoveEvent(QMouseEvent* event) {
  emit mouseMoved(event->modifiers(), event->position().toPoint());
  FireMouseMove(FOnMouseMove, this, event);
  QWidget::mouseMoveEvent(event);
}

void TBoardImage::mouseReleaseEvent(QMouseEvent* event) {
  // A click is a left press and release over the board; the release of a double click's
  // second press is no click.
  const bool clicked =
      event->button() == Qt::LeftButton && FLeftPressed && rect().contains(event->position().toPoint());
  if (event->button() == Qt::LeftButton) FLeftPressed = false;
  if (clicked) {
    emit this->clicked();
    Fire(FOnClick, this);
  }
  emit mouseReleased(event->button(), event->modifiers(), event->position().toPoint());
  FireMouseButton(FOnMouseUp, this, event);
  QWidget::mouseReleaseEvent(event);
}

void TBoardImage::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    FLeftPressed = false;
    emit doubleClicked();
    Fire(FOnDblClick, this);
  }
  // Not passed on: the base class would take the second press for a plain one.
  emit mousePressed(event->button(), event->modifiers(), event->position().toPoint());
  FireMouseButton(FOnMouseDown, this, event, ssDouble);
}

bool TBoardImage::event(QEvent* event) {
  if (event->type() == WM_STARTTOUR) {
    StartTour();
    return true;
  }
  return QWidget::event(event);
}

TBoardOverlay* TBoardImage::First() const { return FFirst; }

// Assigning the circle directly replaces a circle named by FirstName.
void TBoardImage::SetFirst(TBoardOverlay* value) {
  FFirst = value;
  FFirstName.clear();
}

void TBoardImage::StartTour() {
  ResolveNames();
  if (FFirst != nullptr) FFirst->StartTourHere();
}

}  // namespace BoardSetup
