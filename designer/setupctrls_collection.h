// TSetupCtrlsCollection: the form designer plugin of the component set.

#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

// The component set as one form designer plugin: the board image, the highlight circle, the
// option panel, the two jumpers and the supporter's face. What it creates inside a designer's
// form window is in design mode; what it creates anywhere else is not.
class TSetupCtrlsCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
  Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

 public:
  explicit TSetupCtrlsCollection(QObject* parent = nullptr);

  QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return FWidgets; }

 private:
  QList<QDesignerCustomWidgetInterface*> FWidgets;
};
