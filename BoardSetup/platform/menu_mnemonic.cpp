// Opening a main menu by Alt and its letter from any of the program's windows.

#include "BoardSetup/platform/menu_mnemonic.h"

#include <QAction>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "BoardSetup/platform/application.h"

namespace BoardSetup {

bool OpenMainMenuByMnemonic(const QKeyEvent* event) {
  if (event == nullptr || event->modifiers() != Qt::AltModifier) return false;
  auto* mainWindow = qobject_cast<QMainWindow*>(Application().MainForm());
  if (mainWindow == nullptr || !mainWindow->isVisible()) return false;
  auto* bar = qobject_cast<QMenuBar*>(mainWindow->menuWidget());
  if (bar == nullptr) return false;
  for (QAction* action : bar->actions()) {
    if (action->menu() == nullptr || !action->isVisible() || !action->isEnabled()) continue;
    const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
    if (mnemonic.isEmpty() || mnemonic[0].key() != static_cast<Qt::Key>(event->key())) continue;
    // The menu belongs to the main window, which takes the keyboard while it is open.
    mainWindow->activateWindow();
    bar->setActiveAction(action);
    return true;
  }
  return false;
}

}  // namespace BoardSetup
