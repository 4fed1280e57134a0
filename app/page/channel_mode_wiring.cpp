// The main window's mode list and jumper drawings wired to the channel mode rules: the handlers
// that keep them in step.
// Setting the list's index from code raises no change event, so no handler triggers
// another.

#include "app/page/main_form.h"

using namespace BoardSetup;

namespace {

// The entry the user has selected: none while the edit field holds typed text that is
// not the current entry's.
int SelectedEntry(const QComboBox* list) {
  const int index = list->currentIndex();
  if (index >= 0 && list->currentText() != list->itemText(index)) return -1;
  return index;
}

}  // namespace

// Each choice is the plan's too: it sets the selected channel's mode.
void TMainForm::modeCOMBOChange(QObject* /*Sender*/) {
  const int entry = SelectedEntry(modeCOMBO);
  ApplyMode(ModeJumpers(), entry);
  PopupModeChosen(entry);
}

void TMainForm::modeJMPClick(QObject* /*Sender*/) {
  modeCOMBO->setCurrentIndex(JumperClicked(ModeJumpers(), mjModeJMP));
  PopupModeChosen(modeCOMBO->currentIndex());
}

void TMainForm::ModeTxClick(QObject* /*Sender*/) {
  modeCOMBO->setCurrentIndex(JumperClicked(ModeJumpers(), mjModeTx));
  PopupModeChosen(modeCOMBO->currentIndex());
}

void TMainForm::ModeRxClick(QObject* /*Sender*/) {
  modeCOMBO->setCurrentIndex(JumperClicked(ModeJumpers(), mjModeRx));
  PopupModeChosen(modeCOMBO->currentIndex());
}

void TMainForm::TxRxPlusClick(QObject* /*Sender*/) {
  modeCOMBO->setCurrentIndex(JumperClicked(ModeJumpers(), mjTxRxPlus));
  PopupModeChosen(modeCOMBO->currentIndex());
}

void TMainForm::TxRxMinusClick(QObject* /*Sender*/) {
  modeCOMBO->setCurrentIndex(JumperClicked(ModeJumpers(), mjTxRxMinus));
  PopupModeChosen(modeCOMBO->currentIndex());
}

void TMainForm::TermClick(QObject* /*Sender*/) {
  modeCOMBO->setCurrentIndex(JumperClicked(ModeJumpers(), mjTerm));
  PopupModeChosen(modeCOMBO->currentIndex());
}
