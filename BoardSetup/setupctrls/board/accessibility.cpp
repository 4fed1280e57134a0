// Accessible names and descriptions of the drawn controls: circles, jumpers and panels.

#include "BoardSetup/setupctrls/board/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>

#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"

namespace BoardSetup {

namespace {

// The label that names a jumper: the page makes the jumper its label's buddy.
QString LabelOf(const QWidget* control) {
  // Only labels that are direct children of the same parent are searched. If none of them has this
  // control as its buddy, the object name is used.
  if (const QWidget* parent = control->parentWidget()) {
    for (const QLabel* label : parent->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (label->buddy() == control) return label->text();
    }
  }
  return control->objectName();
}

// A value that none of the cases names gives an empty string.
QString StateOf(TJumperState state) {
  switch (state) {
    case jsOpen: return QStringLiteral("no cap");
    case jsLeft: return QStringLiteral("cap on the left and middle pins");
    case jsRight: return QStringLiteral("cap on the middle and right pins");
  }
  return {};
}

// A value that none of the cases names gives an empty string.
QString KindOf(THighlightType type) {
  switch (type) {
    case htOptions: return QStringLiteral("Information circle");
    case htSettings: return QStringLiteral("Settings circle");
    case htCalibration: return QStringLiteral("Calibration circle");
  }
  return {};
}

// The static_cast is sound only because Factory creates this class solely for TBoardHighlight.
class CircleAccessible : public QAccessibleWidget {
 public:
  explicit CircleAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    // The title is the circle's name, and its kind is the description.
    const auto* circle = static_cast<const TBoardHighlight*>(widget());
    if (t == QAccessible::Name) return circle->Title();
    if (t == QAccessible::Description) return KindOf(circle->HighlightType());
    return QAccessibleWidget::text(t);
  }
};

// A two-state jumper is presented as a check box whose checked state follows Closed().
class TwoJumperAccessible : public QAccessibleWidget {
 public:
  explicit TwoJumperAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::CheckBox) {}
  QString text(QAccessible::Text t) const override {
    const auto* jumper = static_cast<const TTwoJumper*>(widget());
    const QString state = jumper->Closed() ? QStringLiteral("closed") : QStringLiteral("open");
    // The name carries the state, so a screen reader says both as the focus arrives.
    if (t == QAccessible::Name) return LabelOf(jumper) + QStringLiteral(", ") + state;
    if (t == QAccessible::Description) return state;
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<const TTwoJumper*>(widget())->Closed();
    return s;
  }
};

// A three-state jumper has no matching check state, so it is presented as a button. Its state is
// given only in the name and description.
class ThreeJumperAccessible : public QAccessibleWidget {
 public:
  explicit ThreeJumperAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
  QString text(QAccessible::Text t) const override {
    const auto* jumper = static_cast<const TThreeJumper*>(widget());
    if (t == QAccessible::Name)
      return LabelOf(jumper) + QStringLiteral(", ") + StateOf(jumper->JumperState());
    if (t == QAccessible::Description) return StateOf(jumper->JumperState());
    return QAccessibleWidget::text(t);
  }
};

// Qt calls this for each object it needs an interface for. Class names are compared with their
// namespace, as the meta-object reports them. Returning null leaves the object to Qt's other
// factories and to its default handling.
QAccessibleInterface* Factory(const QString& className, QObject* object) {
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  if (className == QLatin1String("BoardSetup::TBoardHighlight")) return new CircleAccessible(widget);
  if (className == QLatin1String("BoardSetup::TTwoJumper")) return new TwoJumperAccessible(widget);
  if (className == QLatin1String("BoardSetup::TThreeJumper")) return new ThreeJumperAccessible(widget);
  return nullptr;
}

}  // namespace

// The static flag keeps repeated calls from installing the factory more than once.
void InstallAccessibility() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  QAccessible::installFactory(Factory);
}

}  // namespace BoardSetup
