// TBoardImage: the photograph scaled and drawn, centring, auto size, zoom, the mouse and the
// guided tour's start.

#include "setupctrls/board_image.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QThreadPool>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/class_name.h"
#include "platform/client_area.h"
#include "platform/colour.h"
#include "platform/design_mode.h"
#include "platform/rounding.h"
#include "setupctrls/control_align.h"

namespace {

constexpr int kInitialSize = 105;

// The size the centring measures against: a form's outer size, caption, frame and menu
// bar included. The board sits on the main window's client area, whose outer size is
// the window's.
QSize OuterSizeOfParent(const QWidget* parent) {
  const QWidget* window = parent->window();
  if (parent == window || IsMainClientArea(parent)) return window->frameGeometry().size();
  return parent->size();
}

// In a client area that scrolls, a board too large for the middle of the window starts at the
// area's left edge and below the header label, and the area scrolls to the rest.
QPoint KeptInScrollingClient(const QWidget* parent, QPoint position) {
  const auto* mainWindow = qobject_cast<const QMainWindow*>(parent->window());
  if (!IsMainClientArea(parent) || mainWindow->centralWidget() == parent) return position;
  int top = 0;
  if (const auto* header =
          parent->findChild<const QWidget*>(QStringLiteral("HeaderLabel"), Qt::FindDirectChildrenOnly);
      header != nullptr && !header->isHidden()) {
    top = header->geometry().bottom() + 1;
  }
  return QPoint(std::max(position.x(), 0), std::max(position.y(), top));
}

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
      if (child->objectName() == FFirstName && IsExactClass(child, "TBoardHighlight")) {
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

QRect TBoardImage::DestinationRect() const {
  if (FStretch) return rect();
  if (FCenter) {
    // Truncating division: a picture wider than the control is cut on both sides.
    return QRect((width() - FPicture.Width()) / 2, (height() - FPicture.Height()) / 2, FPicture.Width(),
                 FPicture.Height());
  }
  return QRect(0, 0, FPicture.Width(), FPicture.Height());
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

QSize TBoardImage::DevicePictureSize(const QSize& logical, double ratio) {
  if (ratio == std::floor(ratio)) return logical * ratio;
  // Between the device pixels of a fractional ratio the destination may start anywhere in a
  // pixel: one more column and row make sure the picture reaches every pixel it touches.
  return QSize(static_cast<int>(std::ceil(logical.width() * ratio)) + 1,
               static_cast<int>(std::ceil(logical.height() * ratio)) + 1);
}

namespace {

// Straight from the decoded pixels to the device size, so the screen gets every pixel the
// photograph has to give at that size and nothing is enlarged twice.
QImage ScaledTo(const QImage& source, const QSize& deviceSize) {
  return deviceSize == source.size()
             ? source
             : source.scaled(deviceSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

const QImage& TBoardImage::DevicePicture(const QSize& deviceSize) {
  if (FScaled.size() != deviceSize || FScaled.isNull()) {
    const QImage& source = FPicture.Image();
    const bool prepared =
        FScaling.valid() && FScalingSize == deviceSize && FScalingSource == source.cacheKey();
    FScaled = prepared ? FScaling.get() : ScaledTo(source, deviceSize);
    FScaling = {};
  }
  return FScaled;
}

void TBoardImage::PrepareDevicePicture() {
  if (!FPicture.HasGraphic()) return;
  const QRect dest = DestinationRect();
  if (dest.isEmpty()) return;
  const QSize deviceSize = DevicePictureSize(dest.size(), devicePixelRatioF());
  const QImage& source = FPicture.Image();
  if ((FScaled.size() == deviceSize && !FScaled.isNull()) || deviceSize == source.size()) return;
  if (FScaling.valid() && FScalingSize == deviceSize && FScalingSource == source.cacheKey()) return;
  // On a thread of Qt's pool, which scales there on that one thread and leaves the other
  // cores to the window being built. A scale that is not wanted any more runs out unwaited.
  auto promise = std::make_shared<std::promise<QImage>>();
  FScaling = promise->get_future().share();
  QThreadPool::globalInstance()->start([promise, source, deviceSize] {
    try {
      promise->set_value(ScaledTo(source, deviceSize));
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  FScalingSize = deviceSize;
  FScalingSource = source.cacheKey();
}

QPoint TBoardImage::DeviceGridPosition(const QPoint& local, double ratio) const {
  if (ratio == 1.0) return local;
  const QPoint corner = mapTo(window(), QPoint(0, 0));
  auto grid = [ratio](int corner, int value) {
    return static_cast<int>(std::floor((corner + value) * ratio) - std::floor(corner * ratio));
  };
  return QPoint(grid(corner.x(), local.x()), grid(corner.y(), local.y()));
}

QPointF TBoardImage::GridPointToLocal(const QPoint& gridPosition, double ratio) const {
  if (ratio == 1.0) return QPointF(gridPosition);
  const QPoint corner = mapTo(window(), QPoint(0, 0));
  auto local = [ratio](int corner, int grid) { return (std::floor(corner * ratio) + grid) / ratio - corner; };
  return QPointF(local(corner.x(), gridPosition.x()), local(corner.y(), gridPosition.y()));
}

void TBoardImage::RenderBackground(QImage& target, const QRect& area) {
  RenderDeviceBackground(target, DeviceGridPosition(area.topLeft(), target.devicePixelRatio()));
}

void TBoardImage::RenderDeviceBackground(QImage& target, const QPoint& gridPosition) {
  target.fill(ToQColor(clBtnFace));
  if (!FPicture.HasGraphic()) return;
  const QRect dest = DestinationRect();
  if (dest.isEmpty()) return;
  const double ratio = target.devicePixelRatio();
  const QImage& picture = DevicePicture(DevicePictureSize(dest.size(), ratio));
  // A plain copy of whole device pixels: the target's pixels are the very ones the screen
  // shows at the same place of the grid.
  const QRect placed(DeviceGridPosition(dest.topLeft(), ratio) - gridPosition, picture.size());
  const QRect overlap = placed.intersected(target.rect());
  if (overlap.isEmpty() || target.depth() != 32 || picture.depth() != 32) return;
  for (int y = overlap.top(); y <= overlap.bottom(); ++y) {
    const auto* from =
        reinterpret_cast<const QRgb*>(picture.constScanLine(y - placed.y())) + (overlap.x() - placed.x());
    std::memcpy(reinterpret_cast<QRgb*>(target.scanLine(y)) + overlap.x(), from,
                sizeof(QRgb) * static_cast<std::size_t>(overlap.width()));
  }
}

QRect TBoardImage::ZoomedRect(const QRect& unzoomed, double zoom) {
  auto scaled = [zoom](int v) { return static_cast<int>(std::floor(v * zoom + 0.5)); };
  // Edges are scaled, not sizes, so that neighbours stay neighbours.
  const int left = scaled(unzoomed.x());
  const int top = scaled(unzoomed.y());
  return QRect(left, top, scaled(unzoomed.x() + unzoomed.width()) - left,
               scaled(unzoomed.y() + unzoomed.height()) - top);
}

QRect TBoardImage::UnzoomedGeometry(const QWidget* child) const {
  if (FZoom == 1.0) return child->geometry();
  return FUnzoomedChildren.value(child, child->geometry());
}

void TBoardImage::SetZoom(double value) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, kMinZoom, kMaxZoom);
  if (value == FZoom) return;
  // The declared position is the one the page placed the board at, whatever zoom comes first.
  SavePosition();
  if (FZoom == 1.0) {
    FUnzoomedSize = size();
    FUnzoomedChildren.clear();
    for (QObject* child : children()) {
      if (auto* overlay = qobject_cast<TBoardOverlay*>(child))
        FUnzoomedChildren.insert(child, overlay->geometry());
    }
  }
  FZoom = value;

  const QSize newSize = ZoomedRect(QRect(QPoint(0, 0), FUnzoomedSize), FZoom).size();
  // About the centre. A board that centres itself goes straight to the place its next paint
  // would move it to, so that the zoom costs one repaint, not two.
  const QPoint centreShift((width() - newSize.width()) / 2, (height() - newSize.height()) / 2);
  const bool centres = FCenterOnForm && !IsDesigning(this) && parentWidget() != nullptr;
  setGeometry(QRect(centres ? CentredPosition(newSize) : pos() + centreShift, newSize));
  // Through the present children: the table holds no pointer that is followed.
  for (QObject* object : children()) {
    auto* child = qobject_cast<QWidget*>(object);
    const auto unzoomed = FUnzoomedChildren.constFind(object);
    if (child == nullptr || unzoomed == FUnzoomedChildren.constEnd()) continue;
    child->setGeometry(ZoomedRect(*unzoomed, FZoom));
    if (auto* overlay = qobject_cast<TBoardOverlay*>(child)) overlay->LooksOutdated();
  }
  update();
}

void TBoardImage::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // A child that goes leaves the table; one removed while it is destroyed is no more than
  // an address here, so it is only used as the key.
  if (event->removed()) FUnzoomedChildren.remove(event->child());
  // A circle placed on a zoomed board got its declared bounds: it zooms with the others
  // from its first showing on.
  if (event->polished() && FZoom != 1.0 && !FUnzoomedChildren.contains(event->child())) {
    if (auto* overlay = qobject_cast<TBoardOverlay*>(event->child())) {
      FUnzoomedChildren.insert(overlay, overlay->geometry());
      overlay->setGeometry(ZoomedRect(overlay->geometry(), FZoom));
      overlay->LooksOutdated();
    }
  }
}

void TBoardImage::SavePosition() {
  if (FPositionSaved) return;
  FDesignLeft = x();
  FDesignTop = y();
  FPositionSaved = true;
}

QPoint TBoardImage::CentredPosition(const QSize& size) const {
  const QSize outer = OuterSizeOfParent(parentWidget());
  return KeptInScrollingClient(
      parentWidget(), QPoint((outer.width() - size.width()) / 2, (outer.height() - size.height()) / 2));
}

void TBoardImage::paintEvent(QPaintEvent* /*event*/) {
  ResolveNames();
  SavePosition();
  const bool designing = IsDesigning(this);
  if (designing && !FPicture.HasGraphic() && !FPictureFile.isEmpty()) {
    // A designer may register the page's resources only after it has built the page, so a
    // resource picture that was not there yet is looked for again.
    TPicture picture;
    if (picture.LoadFromFile(FPictureFile)) {
      SetPicture(picture);
      update();
      return;
    }
  }
  if (FCenterOnForm && !designing && parentWidget() != nullptr) {
    const QPoint centre = CentredPosition(size());
    if (centre != pos()) {
      // Draw nothing at the old place: one more full paint at the new place follows,
      // which then finds the position unchanged.
      move(centre);
      update();
      return;
    }
  }

  if (designing && FScale && FPicture.HasGraphic()) {
    // In a designer the board keeps the proportions of its picture while it is sized. Without
    // its picture (a file that is not there) the stored size stands: opening a page must
    // never change it.
    const int scaled = nearest(width() * FAspectRatio);
    if (scaled != height()) {
      resize(width(), scaled);
      update();
      return;
    }
  }

  QPainter painter(this);
  const QRect dest = DestinationRect();
  if (!FOpaque || !dest.contains(rect())) painter.fillRect(rect(), ToQColor(clBtnFace));
  if (designing) PaintDesignFrame(painter);
  const QScopedValueRollback painting(FPaintingPicture, true);
  if (!FPicture.HasGraphic() || dest.isEmpty()) return;
  // Drawn in device pixels, one picture pixel to one screen pixel, from the grid pixel that
  // holds the destination's corner.
  const double ratio = devicePixelRatioF();
  DevicePicture(DevicePictureSize(dest.size(), ratio));
  // The cached picture is this control's own; marking its ratio copies no pixels.
  FScaled.setDevicePixelRatio(ratio);
  painter.drawImage(GridPointToLocal(DeviceGridPosition(dest.topLeft(), ratio), ratio), FScaled);
}

// The dashed outline that shows the board's extent in a designer, where no picture is.
void TBoardImage::PaintDesignFrame(QPainter& painter) {
  painter.save();
  painter.setPen(QPen(ToQColor(clBlack), 0, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(QRect(0, 0, width() - 1, height() - 1));
  painter.restore();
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
