// TComponentPlugin: one component's group, icon and creation in design mode.

#include "designer/component_plugin.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "BoardSetup/platform/design_mode.h"

using namespace BoardSetup;

TComponentPlugin::TComponentPlugin(TDescription description, QObject* parent)
    : QObject(parent), FDescription(std::move(description)) {}

QString TComponentPlugin::group() const { return QStringLiteral("Board Setup Components"); }

QIcon TComponentPlugin::icon() const {
  // A small tile with the class name's initial letters, so the components tell apart in
  // the widget box without image files.
  QPixmap tile(22, 22);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setPen(Qt::black);
  painter.setBrush(QColor(255, 255, 160));
  painter.drawEllipse(QRect(1, 1, 19, 19));
  QFont font = painter.font();
  font.setPixelSize(8);
  font.setBold(true);
  painter.setFont(font);
  QString initials;
  for (const QChar c : FDescription.ClassName.mid(1)) {
    if (c.isUpper()) initials += c;
  }
  painter.drawText(tile.rect(), Qt::AlignCenter, initials.left(2));
  return QIcon(tile);
}

void TComponentPlugin::initialize(QDesignerFormEditorInterface* core) {
  FCore = core;
  FInitialized = true;
}

namespace {

// Whether the widget lies inside one of the designer's form windows. The form window is known
// by its interface class's name, so the plugin needs none of the designer's libraries.
bool InFormWindow(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w->inherits("QDesignerFormWindowInterface")) return true;
  }
  return false;
}

}  // namespace

QWidget* TComponentPlugin::createWidget(QWidget* parent) {
  QWidget* component = FDescription.Create(parent);
  // Only the designer's own form editor initializes the plugin with its core, and only a
  // form window's widgets are being designed: the preview and run-time loaders make theirs
  // elsewhere.
  const bool designing = FCore != nullptr && InFormWindow(parent);
  if (component != nullptr && designing) {
    if (FDescription.Design) {
      FDescription.Design(component);
    } else {
      SetDesigning(component, true);
    }
    // A component that waits hidden at run time (the option panel until its popup takes it
    // in) stays in sight in the form, where it must be selected and laid out.
    component->setVisible(true);
  }
  return component;
}
