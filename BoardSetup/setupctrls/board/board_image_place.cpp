// Where TBoardImage sits: centred on its window (kept in a scrolling client area), the position
// the page gave it, and the zoom that enlarges it and its circles about its centre.

#include "BoardSetup/setupctrls/board/board_image.h"

#include <QMainWindow>
#include <algorithm>
#include <cmath>

#include "BoardSetup/platform/client_area.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/platform/window_frame.h"
#include "BoardSetup/setupctrls/board/board_image_p.h"

namespace BoardSetup {

namespace {

// The size the centring measures against: a form's outer size, caption, frame and menu
// bar included. The board sits on the main window's client area, whose outer size is
// the window's.
QSize OuterSizeOfParent(const QWidget* parent) {
  const QWidget* window = parent->window();
  if (parent == window || IsMainClientArea(parent)) return OuterSize(window);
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

QRect TBoardImage::ZoomedRect(const QRect& unzoomed, double zoom) {
  auto scaled = [zoom](int v) { return static_cast<int>(std::floor(v * zoom + 0.5)); };
  // Edges are scaled, not sizes, so that neighbours stay neighbours.
  const int left = scaled(unzoomed.x());
  const int top = scaled(unzoomed.y());
  return QRect(left, top, scaled(unzoomed.x() + unzoomed.width()) - left,
               scaled(unzoomed.y() + unzoomed.height()) - top);
}

QRect TBoardImage::UnzoomedGeometry(const QWidget* child) const {
  if (d->FZoom == 1.0) return child->geometry();
  return d->FUnzoomedChildren.value(child, child->geometry());
}

void TBoardImage::SetZoom(double value) {
  if (!std::isfinite(value)) return;
  value = std::clamp(value, kMinZoom, kMaxZoom);
  if (value == d->FZoom) return;
  // The declared position is the one the page placed the board at, whatever zoom comes first.
  SavePosition();
  if (d->FZoom == 1.0) {
    d->FUnzoomedSize = size();
    d->FUnzoomedChildren.clear();
    for (QObject* child : children()) {
      if (auto* overlay = qobject_cast<TBoardOverlay*>(child))
        d->FUnzoomedChildren.insert(child, overlay->geometry());
    }
  }
  d->FZoom = value;

  const QSize newSize = ZoomedRect(QRect(QPoint(0, 0), d->FUnzoomedSize), d->FZoom).size();
  // About the centre. A board that centres itself goes straight to the place its next paint
  // would move it to, so that the zoom costs one repaint, not two.
  const QPoint centreShift((width() - newSize.width()) / 2, (height() - newSize.height()) / 2);
  const bool centres = d->FCenterOnForm && !IsDesigning(this) && parentWidget() != nullptr;
  setGeometry(QRect(centres ? CentredPosition(newSize) : pos() + centreShift, newSize));
  // Through the present children: the table holds no pointer that is followed.
  for (QObject* object : children()) {
    auto* child = qobject_cast<QWidget*>(object);
    const auto unzoomed = d->FUnzoomedChildren.constFind(object);
    if (child == nullptr || unzoomed == d->FUnzoomedChildren.constEnd()) continue;
    child->setGeometry(ZoomedRect(*unzoomed, d->FZoom));
    if (auto* overlay = qobject_cast<TBoardOverlay*>(child)) overlay->LooksOutdated();
  }
  update();
}

void TBoardImage::childEvent(QChildEvent* event) {
  QWidget::childEvent(event);
  // A child that goes leaves the table; one removed while it is destroyed is no more than
  // an address here, so it is only used as the key.
  if (event->removed()) d->FUnzoomedChildren.remove(event->child());
  // A circle placed on a zoomed board got its declared bounds: it zooms with the others
  // from its first showing on.
  if (event->polished() && d->FZoom != 1.0 && !d->FUnzoomedChildren.contains(event->child())) {
    if (auto* overlay = qobject_cast<TBoardOverlay*>(event->child())) {
      d->FUnzoomedChildren.insert(overlay, overlay->geometry());
      overlay->setGeometry(ZoomedRect(overlay->geometry(), d->FZoom));
      overlay->LooksOutdated();
    }
  }
}

void TBoardImage::SavePosition() {
  if (d->FPositionSaved) return;
  d->FDesignLeft = x();
  d->FDesignTop = y();
  d->FPositionSaved = true;
}

QPoint TBoardImage::CentredPosition(const QSize& size) const {
  const QSize outer = OuterSizeOfParent(parentWidget());
  return KeptInScrollingClient(
      parentWidget(), QPoint((outer.width() - size.width()) / 2, (outer.height() - size.height()) / 2));
}

}  // namespace BoardSetup
