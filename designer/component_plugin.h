// TComponentPlugin: one component as the form designer offers it.

#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <functional>

// One component as the form designer's widget box offers it: its class, header and
// group, its default look in a new form, and how to make one. A component made inside one of
// the designer's form windows is put in design mode; one made anywhere else (the designer's
// preview, a page loaded at run time) is an ordinary run-time component.
class TComponentPlugin : public QObject, public QDesignerCustomWidgetInterface {
  Q_OBJECT
  Q_INTERFACES(QDesignerCustomWidgetInterface)

 public:
  struct TDescription {
    QString ClassName;
    QString Header;
    QString ToolTip;
    QString WhatsThis;
    bool IsContainer = false;
    QString DomXml;
    std::function<QWidget*(QWidget* parent)> Create;
    // Puts a component made by Create in design mode; empty for the plain mark.
    std::function<void(QWidget* component)> Design;
  };

  TComponentPlugin(TDescription description, QObject* parent);

  QString name() const override { return FDescription.ClassName; }
  QString group() const override;
  QString toolTip() const override { return FDescription.ToolTip; }
  QString whatsThis() const override { return FDescription.WhatsThis; }
  QString includeFile() const override { return FDescription.Header; }
  QIcon icon() const override;
  bool isContainer() const override { return FDescription.IsContainer; }
  QString domXml() const override { return FDescription.DomXml; }
  bool isInitialized() const override { return FInitialized; }
  void initialize(QDesignerFormEditorInterface* core) override;
  QWidget* createWidget(QWidget* parent) override;

 private:
  TDescription FDescription;
  QDesignerFormEditorInterface* FCore = nullptr;
  bool FInitialized = false;
};
