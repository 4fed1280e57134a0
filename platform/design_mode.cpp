// Design mode: the mark a form designer's integration puts on a component.

#include "platform/design_mode.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kDesigningProperty = "_setup_designing";

}  // namespace

void SetDesigning(QObject* component, bool designing) {
  if (component == nullptr) return;
  // Clearing removes the property rather than storing false, so an unmarked component carries
  // none.
  component->setProperty(kDesigningProperty, designing ? QVariant(true) : QVariant());
}

bool IsDesigning(const QObject* component) {
  return component != nullptr && component->property(kDesigningProperty).toBool();
}

bool IsLoading(const QObject* component) {
  const auto* widget = qobject_cast<const QWidget*>(component);
  if (widget == nullptr) return false;
  // A widget counts as loading until its top-level window is visible; a non-widget or null never
  // does.
  return !widget->window()->isVisible();
}
