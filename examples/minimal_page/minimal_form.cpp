#include "examples/minimal_page/minimal_form.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/declare.h"
#include "BoardSetup/platform/events.h"
#include "BoardSetup/setupctrls/board/accessibility.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

using namespace BoardSetup;

// The picture is compiled into this static library; its resources are registered only
// when asked for.
static void RegisterPicture() { Q_INIT_RESOURCE(minimal_page); }

TMinimalForm::TMinimalForm(QWidget* parent) : QMainWindow(parent) {
  InstallAccessibility();
  // The board reads its picture from the resources while the page is built.
  RegisterPicture();
  setupUi(this);
  WireEvents();
  Guarded(this, [this] { FormCreate(this); });
}

void TMinimalForm::WireEvents() {
  WireCommand(Exit1, this, &TMinimalForm::Exit1Click);
  WireCommand(Howtousethisprogram1, this, &TMinimalForm::Howtousethisprogram1Click);
  // The jumper's click is guarded by the jumper; the list's is guarded here.
  TermJMP->SetOnClick([this](QObject* sender) { TermJMPClick(sender); });
  connect(termCOMBO, &QComboBox::activated, this,
          [this] { Guarded(termCOMBO, [this] { termCOMBOChange(termCOMBO); }); });
}

void TMinimalForm::FormCreate(QObject* /*Sender*/) {
  // The supporter builds its header and windows at the first idle moment, once the
  // window is up.
  TSetupSupporter* supporter = SetSup->Supporter();
  Application().SetOnIdle([supporter](QObject* sender, bool& done) { supporter->FirstIdle(sender, done); },
                          supporter);
  // The jumper is drawn open; the list starts on the matching entry. Setting the
  // index from code raises no change event.
  termCOMBO->setCurrentIndex(kNotTerminated);
}

void TMinimalForm::Exit1Click(QObject* /*Sender*/) { close(); }

void TMinimalForm::Howtousethisprogram1Click(QObject* /*Sender*/) {
  // Before the first idle moment there is no help window yet.
  if (QWidget* form = SetSup->Supporter()->HelpForm()) form->setVisible(true);
}

// The jumper has already toggled when its click event fires.
void TMinimalForm::TermJMPClick(QObject* /*Sender*/) {
  termCOMBO->setCurrentIndex(TermJMP->Closed() ? kTerminated : kNotTerminated);
}

void TMinimalForm::termCOMBOChange(QObject* /*Sender*/) {
  TermJMP->SetClosed(termCOMBO->currentIndex() == kTerminated);
}

void TMinimalForm::closeEvent(QCloseEvent* event) {
  event->accept();
  QCoreApplication::quit();
}
