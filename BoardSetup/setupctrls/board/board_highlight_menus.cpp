// The board menus: each circle lists itself under the menu of its kind, the check mark
// shows which popups are pinned, and the popups' Previous and Next walk the entries.

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/component_names.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_highlight_p.h"

namespace BoardSetup {

namespace {

struct TMenuKind {
  const char* caption;
  const char* name;
  QStringList before;  // the new menu goes in front of the first of these
};

const TMenuKind& MenuKindFor(THighlightType type) {
  static const TMenuKind kOptions{"&Options", "Options", {QStringLiteral("&Help")}};
  static const TMenuKind kSettings{
      "&Settings",
      "Settings",
      {QStringLiteral("&Calibration"), QStringLiteral("&Options"), QStringLiteral("&Help")}};
  static const TMenuKind kCalibration{
      "&Calibration", "Calibration", {QStringLiteral("&Options"), QStringLiteral("&Help")}};
  switch (type) {
    case htOptions: return kOptions;
    case htCalibration: return kCalibration;
    case htSettings: break;
  }
  return kSettings;
}

// Entries remember the circle whose MenuItemClick is their click event; the pointer
// clears itself when that circle goes.
constexpr const char* kEntryHighlight = "_setup_entry_highlight";

TBoardHighlight* EntryHighlight(const QAction* entry) {
  return entry->property(kEntryHighlight).value<QPointer<TBoardHighlight>>();
}

// Component name of an entry whose title has no identifier in it.
const QString kUnnamedEntryBase = QStringLiteral("Item");

}  // namespace

QAction* TBoardHighlight::FindMenuEntry(QMenu** menu) const {
  if (d->FMainMenu == nullptr) return nullptr;
  const QString caption = QString::fromLatin1(MenuKindFor(d->FHighlightType).caption);
  const QList<QAction*> topItems = d->FMainMenu->actions();
  for (QAction* top : topItems) {
    if (top->text() != caption || top->menu() == nullptr) continue;
    const QList<QAction*> items = top->menu()->actions();
    for (QAction* item : items) {
      if (item->isSeparator() || item->text() != d->FTitle) continue;
      if (menu != nullptr) *menu = top->menu();
      return item;
    }
  }
  return nullptr;
}

QMenu* TBoardHighlight::EntryMenu() const {
  QMenu* menu = nullptr;
  FindMenuEntry(&menu);
  return menu;
}

void TBoardHighlight::AddToMenu() {
  if (d->FMainMenu == nullptr) return;
  const TMenuKind& kind = MenuKindFor(d->FHighlightType);
  const QString caption = QString::fromLatin1(kind.caption);
  // Menu items belong to the menu's owner, the main window, and are named within it.
  QWidget* owner = d->FMainMenu->window();

  const auto addEntry = [&](QMenu* menu) {
    if (d->FTitle.isEmpty()) return;
    auto* entry = new QAction(d->FTitle, owner);
    entry->setObjectName(
        UniqueComponentName(owner, d->FMenuName.isEmpty() ? kUnnamedEntryBase : d->FMenuName));
    entry->setCheckable(true);
    entry->setProperty(kEntryHighlight, QVariant::fromValue(QPointer<TBoardHighlight>(this)));
    connect(entry, &QAction::triggered, this, [this, entry](bool checked) {
      // The action has just flipped its own mark; the mark follows the popup instead.
      entry->setChecked(!checked);
      Guarded(entry, [&] { MenuItemClick(entry); });
    });
    menu->addAction(entry);
    // Told from the event loop: the circle joins the menu while it paints, and a page's slot
    // that destroyed it there would leave the paint to a widget that is gone.
    QMetaObject::invokeMethod(
        this,
        [this, added = QPointer<QMenu>(menu)] {
          if (added) emit menuEntryAdded(added);
        },
        Qt::QueuedConnection);
  };

  const QList<QAction*> topItems = d->FMainMenu->actions();
  for (QAction* top : topItems) {
    if (top->text() != caption || top->menu() == nullptr) continue;
    const QList<QAction*> items = top->menu()->actions();
    for (const QAction* item : items) {
      if (!item->isSeparator() && item->text() == d->FTitle) return;  // listed already (a linked circle)
    }
    addEntry(top->menu());
    return;
  }

  auto* menu = new QMenu(caption, owner);
  menu->setObjectName(UniqueComponentName(owner, QString::fromLatin1(kind.name)));
  QAction* before = nullptr;
  for (QAction* top : topItems) {
    if (kind.before.contains(top->text())) {
      before = top;
      break;
    }
  }
  d->FMainMenu->insertMenu(before, menu);
  addEntry(menu);
}

void TBoardHighlight::SetMenuChecked(bool Value) {
  if (QAction* entry = FindMenuEntry()) entry->setChecked(Value);
}

void TBoardHighlight::MenuItemClick(QObject* Sender) {
  const auto* item = IsExactClass(Sender, "QAction") ? static_cast<const QAction*>(Sender) : nullptr;
  if (item != nullptr && item->isChecked()) {
    // The popup is pinned: the checked entry closes it, wherever in the group it lives.
    if (d->FPopup != nullptr) {
      d->FPopup->close();
    } else {
      for (TBoardHighlight* linked : LinkedHighlights()) {
        if (linked->d->FPopup != nullptr) linked->MenuItemClick(Sender);
      }
    }
    return;
  }
  // Showing and closing the popup reach the page, which may destroy the circle.
  const QPointer<TBoardHighlight> self(this);
  CMMouseEnter(0);
  if (self) PinPopup();
  if (self) CMMouseLeave(0);
}

void TBoardHighlight::Navigate(int step) {
  if (d->FMainMenu == nullptr) return;
  QMenu* menu = nullptr;
  QAction* entry = FindMenuEntry(&menu);
  if (entry == nullptr) return;
  const QList<QAction*> items = menu->actions();
  const qsizetype m = items.size();
  const qsizetype j = items.indexOf(entry);
  // The page's close handler may destroy the circle: then there is nowhere to go from.
  const QPointer<TBoardHighlight> self(this);
  if (d->FPopup != nullptr) d->FPopup->close();
  if (!self) return;
  // Items that open no circle (separators, items the form declares itself, entries of a
  // circle that is gone) are stepped over; at worst the walk comes round to this entry.
  for (qsizetype k = 1; k <= m; ++k) {
    const qsizetype index = ((j + step * k) % m + m) % m;
    if (TBoardHighlight* target = EntryHighlight(items.at(index))) {
      target->MenuItemClick(this);
      return;
    }
  }
}

void TBoardHighlight::PreviousClick(QObject* /*Sender*/) { Navigate(-1); }

void TBoardHighlight::NextClick(QObject* /*Sender*/) { Navigate(+1); }

void TBoardHighlight::DoneClick(QObject* /*Sender*/) {
  if (d->FPopup != nullptr) d->FPopup->close();
}

}  // namespace BoardSetup
