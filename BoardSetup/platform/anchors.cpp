// Anchors: the distances each anchored control keeps, and moving it when its parent resizes.

#include "BoardSetup/platform/anchors.h"

#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>

namespace BoardSetup {

namespace {

// Distances kept for one control: left, top, right, bottom, and the relative centre.
struct Margins {
  int left = 0, top = 0, right = 0, bottom = 0;
  double centreX = 0.5, centreY = 0.5;
};

struct Anchoring {
  TAnchors anchors;
  Margins margins;
};

// The anchored controls, kept beside them rather than in properties of theirs: a form
// designer would list such properties in its property editor and save them with the page.
QHash<const QWidget*, Anchoring>& Anchored() {
  static QHash<const QWidget*, Anchoring> anchored;
  return anchored;
}

class AnchorFilter : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) {
      if (auto* parent = qobject_cast<QWidget*>(watched)) Arrange(parent);
    }
    return false;
  }

  static void Arrange(QWidget* parent) {
    const QSize size = ClientSize(parent);
    for (QObject* child : parent->children()) {
      auto* w = qobject_cast<QWidget*>(child);
      if (w == nullptr || w->isWindow()) continue;
      const auto found = Anchored().constFind(w);
      if (found == Anchored().constEnd()) continue;
      const TAnchors a = found->anchors;
      const Margins m = found->margins;
      QRect r = w->geometry();
      if (a.testFlag(akLeft) && a.testFlag(akRight)) {
        r.setLeft(m.left);
        r.setWidth(qMax(0, size.width() - m.left - m.right));
      } else if (a.testFlag(akRight)) {
        r.moveLeft(size.width() - m.right - r.width());
      } else if (!a.testFlag(akLeft)) {
        r.moveLeft(static_cast<int>(m.centreX * size.width() - r.width() / 2.0));
      }
      if (a.testFlag(akTop) && a.testFlag(akBottom)) {
        r.setTop(m.top);
        r.setHeight(qMax(0, size.height() - m.top - m.bottom));
      } else if (a.testFlag(akBottom)) {
        r.moveTop(size.height() - m.bottom - r.height());
      } else if (!a.testFlag(akTop)) {
        r.moveTop(static_cast<int>(m.centreY * size.height() - r.height() / 2.0));
      }
      if (r != w->geometry()) w->setGeometry(r);
    }
  }
};

}  // namespace

void SetAnchors(QWidget* control, TAnchors anchors) {
  QWidget* parent = control->parentWidget();
  if (!Anchored().contains(control)) {
    QObject::connect(control, &QObject::destroyed, [control] { Anchored().remove(control); });
  }
  Anchored()[control].anchors = anchors;
  if (parent == nullptr) return;
  const QSize size = ClientSize(parent);
  const QRect r = control->geometry();
  Margins m;
  m.left = r.left();
  m.top = r.top();
  m.right = size.width() - (r.left() + r.width());
  m.bottom = size.height() - (r.top() + r.height());
  m.centreX = size.width() > 0 ? (r.left() + r.width() / 2.0) / size.width() : 0.5;
  m.centreY = size.height() > 0 ? (r.top() + r.height() / 2.0) / size.height() : 0.5;
  Anchored()[control].margins = m;
  // The filter has no meta-object of its own, so findChild<AnchorFilter*> would take any
  // child for one; look for it by its dynamic type instead.
  const QObjectList& siblings = parent->children();
  const bool hasFilter = std::any_of(siblings.begin(), siblings.end(), [](QObject* child) {
    return dynamic_cast<AnchorFilter*>(child) != nullptr;
  });
  if (!hasFilter) parent->installEventFilter(new AnchorFilter(parent));
}

TAnchors Anchors(const QWidget* control) {
  const auto found = Anchored().constFind(control);
  return found != Anchored().constEnd() ? found->anchors : TAnchors(akLeft | akTop);
}

void ArrangeAnchored(QWidget* parent) {
  if (parent != nullptr) AnchorFilter::Arrange(parent);
}

}  // namespace BoardSetup
