// Design mode: the mark a form designer's integration puts on a component.

#include "BoardSetup/platform/design_mode.h"

#include <QSet>
#include <QWidget>

namespace BoardSetup {

namespace {

// The components a form designer holds. The mark lives beside the object, never in one of
// its properties: a property would show in the designer's property editor, be saved with the
// page and come back in every program built from it.
QSet<const QObject*>& Designed() {
  static QSet<const QObject*> designed;
  return designed;
}

}  // namespace

void SetDesigning(QObject* component, bool designing) {
  if (component == nullptr) return;
  if (!designing) {
    Designed().remove(component);
    return;
  }
  if (Designed().contains(component)) return;
  Designed().insert(component);
  QObject::connect(component, &QObject::destroyed, [component] { Designed().remove(component); });
}

bool IsDesigning(const QObject* component) { return component != nullptr && Designed().contains(component); }

bool IsLoading(const QObject* component) {
  const auto* widget = qobject_cast<const QWidget*>(component);
  if (widget == nullptr) return false;
  return !widget->window()->isVisible();
}

}  // namespace BoardSetup
