// Declared tab order: which controls take the focus, ordering them, and the first stop.

#include "BoardSetup/platform/tab_order.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace BoardSetup {

namespace {

bool TakesTabFocus(const QWidget* widget, const QWidget* container) {
  return widget->isVisibleTo(container->window()) && widget->isEnabled() &&
         (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && widget->focusProxy() == nullptr;
}

}  // namespace

void ApplyTabOrder(QWidget* Parent) {
  if (Parent == nullptr) return;
  QList<QWidget*> ordered;
  QList<QWidget*> others;
  for (QObject* child : Parent->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    (widget->property("TabOrder").isValid() ? ordered : others).append(widget);
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const QWidget* a, const QWidget* b) {
    return a->property("TabOrder").toInt() < b->property("TabOrder").toInt();
  });
  const QList<QWidget*> chain = ordered + others;
  // Each control in turn goes right after the one before it, the first right after the
  // parent, which takes part in the order for as long as this takes.
  const Qt::FocusPolicy policy = Parent->focusPolicy();
  if (policy == Qt::NoFocus) Parent->setFocusPolicy(Qt::TabFocus);
  QWidget* previous = Parent;
  for (QWidget* widget : chain) {
    if (widget->focusPolicy() == Qt::NoFocus) continue;
    QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
  Parent->setFocusPolicy(policy);
}

QWidget* FirstTabStop(QWidget* Container) {
  if (Container == nullptr) return nullptr;
  // The focus chain runs through the whole window; the first of Container's own
  // descendants along it is the first one Tab reaches.
  QWidget* widget = Container->nextInFocusChain();
  while (widget != nullptr && widget != Container) {
    if (Container->isAncestorOf(widget) && TakesTabFocus(widget, Container)) return widget;
    widget = widget->nextInFocusChain();
  }
  return nullptr;
}

}  // namespace BoardSetup
