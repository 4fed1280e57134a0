// Finding a form's client area, in a scroll area or not.

#include "BoardSetup/platform/client_area.h"

#include <QMainWindow>
#include <QScrollArea>

namespace BoardSetup {

namespace {

// Only a widget whose parent is a viewport inside a QScrollArea, and which is that area's own
// scrolling widget, yields the area; anything else, a null argument included, yields null.
const QScrollArea* ScrollAreaOf(const QWidget* clientArea) {
  const QWidget* viewport = clientArea != nullptr ? clientArea->parentWidget() : nullptr;
  const auto* area =
      qobject_cast<const QScrollArea*>(viewport != nullptr ? viewport->parentWidget() : nullptr);
  return area != nullptr && area->widget() == clientArea ? area : nullptr;
}

}  // namespace

// A central scroll area with no widget set yields the scroll area itself; a main window with no
// central widget, and any other form, yields the form.
QWidget* ClientAreaOf(QWidget* form) {
  if (auto* mainWindow = qobject_cast<QMainWindow*>(form)) {
    QWidget* central = mainWindow->centralWidget();
    if (auto* area = qobject_cast<QScrollArea*>(central); area != nullptr && area->widget() != nullptr)
      return area->widget();
    if (central != nullptr) return central;
  }
  return form;
}

bool IsMainClientArea(const QWidget* widget) {
  if (widget == nullptr) return false;
  // window() is the top-level window, so a widget inside a dialog or any other top-level that is
  // not a main window gives false.
  const auto* mainWindow = qobject_cast<const QMainWindow*>(widget->window());
  if (mainWindow == nullptr) return false;
  if (mainWindow->centralWidget() == widget) return true;
  const QScrollArea* area = ScrollAreaOf(widget);
  return area != nullptr && mainWindow->centralWidget() == area;
}

bool IsScrolled(const QWidget* clientArea) {
  // QScrollArea keeps its widget at the origin while unscrolled and moves it as it scrolls, so any
  // other position means it has been scrolled.
  return ScrollAreaOf(clientArea) != nullptr && clientArea->pos() != QPoint(0, 0);
}

}  // namespace BoardSetup
