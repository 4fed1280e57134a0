// TComponentPlugin: one component's group, icon and creation in design mode.

#include "designer/component_plugin.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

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

void TComponentPlugin::initialize(QDesignerFormEditorInterface* /*core*/) { FInitialized = true; }

QWidget* TComponentPlugin::createWidget(QWidget* parent) { return FDescription.Create(parent); }
