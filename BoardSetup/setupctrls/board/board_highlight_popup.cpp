// TBoardHighlight's popup: made on first use with the option panel moved into it, shown again
// later, and placed where the panel was designed or beside the circle on a zoomed board.

#include "BoardSetup/setupctrls/board/board_highlight.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "BoardSetup/platform/class_name.h"
#include "BoardSetup/platform/client_area.h"
#include "BoardSetup/platform/tab_order.h"
#include "BoardSetup/setupctrls/board/board_highlight_p.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_panel_p.h"

namespace BoardSetup {

namespace {

constexpr int kNoPanelMemoHeight = 58;
// Client height of a popup besides its panel and memo: the gaps, the buttons and the status bar.
constexpr int kPopupHeightBelowPanel = 32 + TPopupForm::kStatusHeight;
constexpr QSize kNoPanelOuterSize(194, 141);
// A popup without a panel opens this far below the board image.
constexpr int kNoPanelGap = 38;
// Between a circle and a popup placed beside it.
constexpr int kPopupGap = 6;

// Where a popup beside a circle may go: the screen's work area, and within the height of a main
// window the band between its menu bar and its status line, so that neither is ever covered.
// A popup shown as a panel stays inside the main window, in that same band.
QRect PopupRoom(const QWidget* circle, const QScreen* screen) {
  QRect area = screen->availableGeometry();
  const auto* main = qobject_cast<const QMainWindow*>(circle->window());
  const QWidget* central = main != nullptr ? main->centralWidget() : nullptr;
  if (PopupsArePanels()) {
    if (central == nullptr || !central->isVisible()) central = circle->window();
    return QRect(central->mapToGlobal(QPoint(0, 0)), central->size());
  }
  if (central == nullptr || !central->isVisible()) return area;
  const QRect band(central->mapToGlobal(QPoint(0, 0)), central->size());
  const QRect limited(area.left(), std::max(area.top(), band.top()), area.width(),
                      std::min(area.bottom(), band.bottom()) - std::max(area.top(), band.top()) + 1);
  return limited.height() > 0 ? limited : area;
}

}  // namespace

void TBoardHighlight::ShowPopup() {
  if (d->FPopup != nullptr) {
    if (!d->FPopup->isVisible()) d->FPinned = false;
    ShowPlacedPopup();
    return;
  }
  ResolveRadioPanel(true);
  // A form of this caption and kind means the group's popup exists already (or some other
  // form claims the place). Only forms that carry a Tag count: menus' drop-downs, tool tips
  // and other windows without one have an empty caption, and reading their missing Tag as
  // 0 would make them claim the place of every untitled information circle.
  const int tag = static_cast<int>(d->FHighlightType);
  for (const QWidget* window : QApplication::topLevelWidgets()) {
    if (window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) continue;
    const QVariant windowTag = window->property("Tag");
    if (!windowTag.isValid()) continue;
    if (window->windowTitle() == d->FPopupCaption && windowTag.toInt() == tag) return;
  }
  // Popups shown as panels are no windows: they are looked for in the circle's main window.
  if (PopupsArePanels()) {
    for (const TPopupForm* panel : window()->findChildren<TPopupForm*>()) {
      if (panel->windowTitle() == d->FPopupCaption && panel->Tag() == tag) return;
    }
  }
  CreatePopupWindow();
}

void TBoardHighlight::CreatePopupWindow() {
  d->FPopup = new TPopupForm(this, this);
  TPopupForm* popup = d->FPopup;
  d->FPinned = false;

  int memoHeight = kNoPanelMemoHeight;
  TRadioPanel* panel = d->FRadioPanel;
  if (panel != nullptr) {
    memoHeight = panel->MemoHeight();
    popup->SetOnActivate(panel->OnActivate());
    popup->SetOnDeactivate(panel->OnDeactivate());
    d->FPanelDesign = panel->pos();
    d->FPopupHasPanel = true;
    popup->resize(panel->width(), panel->height() + memoHeight + kPopupHeightBelowPanel);
    // The panel moves in for good; it is never handed back.
    panel->setParent(popup);
    // Moving to another window rebuilds the keyboard's focus order in creation order; the
    // controls' declared order holds in the popup as it did on the page.
    ApplyTabOrder(panel);
    panel->move(0, 0);
    panel->setVisible(true);
    SetAnchors(panel, panel->FinalAnchors());
    panel->MarkInPopup();
  } else {
    popup->SetOuterSize(kNoPanelOuterSize);
    popup->SetFixedOuterSize(kNoPanelOuterSize);
  }

  popup->setWindowTitle(d->FPopupCaption);
  popup->SetOuterSize(
      popup->OuterSize().expandedTo(QSize(TPopupForm::kMinOuterWidth, TPopupForm::kMinOuterHeight)));
  popup->FitTitle();
  popup->setMinimumSize(popup->size());
  popup->SetTag(static_cast<int>(d->FHighlightType));

  popup->SetOnClose([this](QObject* Sender, TCloseAction& Action) { PopupClose(Sender, Action); });
  popup->CreateControls(memoHeight, panel != nullptr ? panel->Lines() : QStringList());
  PlacePopup();
  popup->ShowAndActivate();
  // The panel hands the focus to its first control that takes it; a panel with none (text
  // only) leaves it to the popup's own first control, so the focus never rests on a
  // control the user cannot see.
  QWidget* focus = panel != nullptr ? FirstTabStop(panel) : nullptr;
  if (focus == nullptr && panel != nullptr) focus = FirstTabStop(popup);
  if (focus == nullptr) focus = popup->DoneButton();
  focus->setFocus(Qt::OtherFocusReason);
}

void TBoardHighlight::ShowPlacedPopup() {
  if (d->FPopup == nullptr) return;
  // A place is never kept from an earlier showing: the board may have moved or grown since.
  if (!d->FPopup->isVisible()) PlacePopup();
  d->FPopup->ShowAndActivate();
}

void TBoardHighlight::PlacePopup() {
  if (d->FPopup != nullptr) d->FPopup->Place(PopupPlace());
}

QPoint TBoardHighlight::PopupPlace() const {
  const QWidget* board = parentWidget();
  const bool actualSize =
      board == nullptr || !IsExactClass(board, "BoardSetup::TBoardImage") ||
      (static_cast<const TBoardImage*>(board)->Zoom() == 1.0 && !IsScrolled(board->parentWidget()));
  if (!actualSize) return PopupPlaceBesideCircle();
  if (!PopupsArePanels() || d->FPopup == nullptr || QGuiApplication::primaryScreen() == nullptr)
    return DesignedPopupPlace();
  // A panel stays in its main window, which may be smaller than the page was designed for: where
  // its designed place is not wholly in the window, or over the circle, it goes beside the circle.
  const QRect designed(DesignedPopupPlace(), d->FPopup->OuterSize());
  const bool fits = PopupRoom(this, QGuiApplication::primaryScreen()).contains(designed) &&
                    !designed.intersects(QRect(mapToGlobal(QPoint(0, 0)), size()));
  return fits ? designed.topLeft() : PopupPlaceBesideCircle();
}

QPoint TBoardHighlight::DesignedPopupPlace() const {
  // Where the panel was designed on the main window, moved by as much as the board has
  // moved since; without a panel, just below the board. Client positions of the main
  // window serve as screen positions unchanged.
  QPoint offset(0, 0);
  QPoint boardPos(0, 0);
  int boardHeight = 0;
  if (const QWidget* board = parentWidget()) {
    boardPos = board->pos();
    boardHeight = board->height();
    if (IsExactClass(board, "BoardSetup::TBoardImage")) {
      const auto* boardImage = static_cast<const TBoardImage*>(board);
      offset = QPoint(boardImage->DesignLeft(), boardImage->DesignTop()) - d->FPanelDesign;
      // On a zoomed board the panel's designed place is zoomed with the board, about its
      // centre: the distance from the board's corner grows by the zoom.
      if (boardImage->Zoom() != 1.0) offset = (QPointF(offset) * boardImage->Zoom()).toPoint();
    }
  }
  if (!d->FPopupHasPanel) offset = QPoint(0, -(boardHeight + kNoPanelGap));
  // A popup shown as a panel goes where it was designed on the page itself.
  const QWidget* page = parentWidget() != nullptr ? parentWidget()->parentWidget() : nullptr;
  if (PopupsArePanels() && page != nullptr) return page->mapToGlobal(boardPos - offset);
  return boardPos - offset;
}

QPoint TBoardHighlight::PopupPlaceBesideCircle() const {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (d->FPopup == nullptr || screen == nullptr) return DesignedPopupPlace();
  const QRect area = PopupRoom(this, screen);
  const QRect circle(mapToGlobal(QPoint(0, 0)), size());
  const QSize outer = d->FPopup->OuterSize();
  struct TSide {
    int Room;   // beside the circle, in the direction of this side
    int Need;   // what the popup takes in that direction
    QPoint At;  // the popup's outer top-left there
  };
  const auto alongY = [&](int y) {
    return std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
  };
  const auto alongX = [&](int x) {
    return std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
  };
  const int middleY = alongY(circle.center().y() - outer.height() / 2);
  const int middleX = alongX(circle.center().x() - outer.width() / 2);
  const TSide sides[] = {
      {area.right() - circle.right(), outer.width() + kPopupGap, {circle.right() + 1 + kPopupGap, middleY}},
      {circle.left() - area.left(),
       outer.width() + kPopupGap,
       {circle.left() - kPopupGap - outer.width(), middleY}},
      {area.bottom() - circle.bottom(),
       outer.height() + kPopupGap,
       {middleX, circle.bottom() + 1 + kPopupGap}},
      {circle.top() - area.top(),
       outer.height() + kPopupGap,
       {middleX, circle.top() - kPopupGap - outer.height()}},
  };
  // The side with the most room among those the popup fits on; where it fits on none, the one
  // it lacks least on, kept on the screen.
  const TSide* best = nullptr;
  for (const TSide& side : sides) {
    if (side.Room >= side.Need && (best == nullptr || best->Room < best->Need || side.Room > best->Room))
      best = &side;
  }
  if (best == nullptr) {
    for (const TSide& side : sides) {
      if (best == nullptr || side.Room - side.Need > best->Room - best->Need) best = &side;
    }
  }
  return QPoint(alongX(best->At.x()), alongY(best->At.y()));
}

}  // namespace BoardSetup
