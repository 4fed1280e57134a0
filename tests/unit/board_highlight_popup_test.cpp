/*
 * Drives two linked board circles and their one shared popup through a table of user actions made
 * with real cursor moves, clicks and menu triggers. After each action it checks hot, shown,
 * pinned, entered, the menu check, click and hide counts, and the chosen look. TransitionPage
 * builds the circles, and its Perform applies one act followed by Settle. The parameterised test
 * replays the `before` acts, starts counting popup hides, performs the act under test, then polls
 * until the expected state holds. Further tests cover re-pinning a hidden popup, circles without
 * popups, the order of mouse callbacks, deleting a circle whose popup is open, and popup sizes
 * taken from the real frame.
 */
#include "BoardSetup/setupctrls/board/board_highlight.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>
#include <vector>

#include "support/highlight_page.h"

using namespace BoardSetup;

namespace {

// --- The transition table, driven by real mouse moves --------------------------------------

enum class Act {
  // Each act is one user step that Perform maps to a cursor move, a click, a menu trigger, a tour
  // event, the popup's Done button or close, or window activation. BackOntoA moves the cursor just
  // as EnterA does; it names the return from the popup onto the circle.
  EnterA,
  EnterB,
  IntoPopup,
  Elsewhere,
  Outside,
  ClickA,
  ClickB,
  MenuEntry,
  Tour,
  Done,
  CloseBox,
  BackOntoA,
  ActivateMain
};

// The state the page must reach after the act. Hot and look must hold for A and B at once, because
// linked circles light together.
struct Expect {
  bool hot;
  bool shown;
  int pinned;  // -1: either
  bool entered;
  bool checked;
  // OnClick calls made by the act alone, counted from the value taken just before it.
  int clicks;
  // Hide events of the popup that already existed before the act; a popup first created by the act
  // is not watched, so this stays 0 then.
  int hides;
  TLook look;
};

// `before` brings the page into the starting state, `act` is the step under test, and `name`
// becomes the gtest case name.
struct TransitionCase {
  const char* name;
  std::vector<Act> before;
  Act act;
  Expect expect;
};

// The offscreen platform sends an Enter to the window under the pointer whenever another
// window hides, even when the pointer never left it. A real window system does not; this
// filter drops such repeats so that the tests see the enters a user's pointer makes.
class PointerModel : public QObject {
 public:
  explicit PointerModel(QWindow* window) { window->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Enter) {
      // Swallowing the repeat means a circle never gets a second enter without a leave between
      // them.
      if (FInside) return true;
      FInside = true;
    } else if (event->type() == QEvent::Leave) {
      // Resetting here lets the next real Enter through.
      FInside = false;
    }
    return false;
  }

 private:
  bool FInside = false;
};

// Two linked circles A and B sharing a panel, and three that differ from them by one
// character, by letter case and by type.
struct TransitionPage : Page {
  // A and B have equal title and type, so they are linked and share one popup and panel.
  TBoardHighlight* a = Circle("Mode Settings", htSettings, {10, 10, 65, 65});
  TBoardHighlight* b = Circle("Mode Settings", htSettings, {110, 10, 65, 65});
  // Each stranger differs from A by exactly one thing: one character missing, letter case, or
  // type. No act may make any of them hot.
  std::vector<TBoardHighlight*> strangers{Circle("Mode Setting", htSettings, {10, 110, 40, 40}),
                                          Circle("Mode settings", htSettings, {110, 110, 40, 40}),
                                          Circle("Mode Settings", htOptions, {200, 110, 40, 40})};
  // Counts the OnClick calls of A and B together.
  int clicks = 0;

  TransitionPage() {
    TRadioPanel* panel = Panel();
    a->SetRadioPanel(panel);
    b->SetRadioPanel(panel);
    a->SetOnClick([this](QObject*) { ++clicks; });
    b->SetOnClick([this](QObject*) { ++clicks; });
    board->SetFirst(a);
    // Forces a native window so that windowHandle() is non-null when the filter is installed on
    // the next line.
    form->winId();
    pointer = std::make_unique<PointerModel>(form->windowHandle());
  }

  std::unique_ptr<PointerModel> pointer;

  // Linked circles keep at most one popup between them, so this finds its holder. When neither
  // circle has a popup it returns A, and Popup() is then null.
  TBoardHighlight* Owner() const { return b->Popup() != nullptr ? b : a; }
  TPopupForm* Popup() const { return Owner()->Popup(); }

  // Looks up the "Mode Settings" item under the "&Settings" top menu; the checks dereference the
  // result without testing it for null.
  QAction* Entry() const {
    for (QAction* top : menu->actions()) {
      if (top->text() != "&Settings") continue;
      for (QAction* item : top->menu()->actions()) {
        if (item->text() == "Mode Settings") return item;
      }
    }
    return nullptr;
  }

  void Perform(Act act) {
    switch (act) {
      case Act::EnterA: QCursor::setPos(Global(a)); break;
      case Act::EnterB: QCursor::setPos(Global(b)); break;
      // Needs an open popup; the cursor lands at the centre of its outer frame.
      case Act::IntoPopup: QCursor::setPos(Popup()->frameGeometry().center()); break;
      // Board point (270, 40) lies right of A (x 10–75) and B (x 110–175), and above the
      // strangers, which start at y 110. So it is on the board but on no circle.
      case Act::Elsewhere: QCursor::setPos(board->mapToGlobal(QPoint(270, 40))); break;
      case Act::Outside: QCursor::setPos(kNowhere); break;
      // Moves no cursor; the table uses ClickA only after EnterA, so the pointer is already on A.
      case Act::ClickA: QTest::mouseClick(a, Qt::LeftButton); break;
      case Act::ClickB:
        // The mouse goes there first, as a user's would.
        QCursor::setPos(Global(b));
        Settle();
        QTest::mouseClick(b, Qt::LeftButton);
        break;
      case Act::MenuEntry: Entry()->trigger(); break;
      case Act::Tour: {
        // The tour event is delivered synchronously to the board.
        QEvent tour(WM_STARTTOUR);
        QCoreApplication::sendEvent(board, &tour);
        break;
      }
      // Done and CloseBox both require an open popup.
      case Act::Done: Popup()->DoneButton()->click(); break;
      case Act::CloseBox: Popup()->close(); break;
      case Act::BackOntoA: QCursor::setPos(Global(a)); break;
      case Act::ActivateMain: form->activateWindow(); break;
    }
    // Runs the posted and queued effects of the act before the next act or the checks.
    Settle();
  }
};

// Lets gtest print the case name instead of a byte dump of the struct.
void PrintTo(const TransitionCase& c, std::ostream* os) { *os << c.name; }

class BoardHighlightTransitions : public ::testing::TestWithParam<TransitionCase> {};

// Counts Hide events and lets each one through.
class HideCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++count;
    return false;
  }
};

TEST_P(BoardHighlightTransitions, FollowTheTable) {
  const TransitionCase& c = GetParam();
  TransitionPage page;
  page.Show();
  for (Act act : c.before) page.Perform(act);
  HideCounter hides;
  // The filter goes only on a popup that exists now. Cases that start idle therefore expect 0
  // hides, even if the act creates a popup.
  if (page.Popup() != nullptr) page.Popup()->installEventFilter(&hides);
  const int clicksBefore = page.clicks;
  page.Perform(c.act);

  const Expect& e = c.expect;
  // Requires a popup to exist, so even the idle expectations describe a hidden popup rather than
  // none.
  const auto matches = [&] {
    TPopupForm* popup = page.Popup();
    return page.a->Hot() == e.hot && page.b->Hot() == e.hot && popup != nullptr &&
           popup->isVisible() == e.shown && (e.pinned < 0 || page.Owner()->Pinned() == (e.pinned == 1)) &&
           popup->Entered() == e.entered && page.Entry()->isChecked() == e.checked &&
           page.a->ChosenLook() == e.look && page.b->ChosenLook() == e.look;
  };
  // Polls for up to 5000 ms because showing, hiding and repainting can arrive through queued
  // events. On failure it prints every observed flag.
  EXPECT_TRUE(QTest::qWaitFor(matches, 5000))
      << "hot " << page.a->Hot() << page.b->Hot() << " shown " << (page.Popup() && page.Popup()->isVisible())
      << " pinned " << page.Owner()->Pinned() << " entered " << (page.Popup() && page.Popup()->Entered())
      << " checked " << page.Entry()->isChecked() << " look " << int(page.a->ChosenLook())
      << int(page.b->ChosenLook());
  EXPECT_EQ(page.clicks - clicksBefore, e.clicks);
  EXPECT_EQ(hides.count, e.hides);
  for (const TBoardHighlight* stranger : page.strangers) EXPECT_FALSE(stranger->Hot());
  // Linked circles share the one popup; the other circle never makes its own.
  EXPECT_TRUE(page.a->Popup() == nullptr || page.b->Popup() == nullptr);
}

// Popup hidden once, pinned state not checked, menu unchecked, normal look.
constexpr Expect kIdle{false, false, -1, false, false, 0, 1, TLook::Normal};
// Popup shown but not pinned, pointer not inside it, glinting.
constexpr Expect kHovered{true, true, 0, false, false, 0, 0, TLook::Glint};
// With the pointer inside the popup it counts as pinned and checks the menu entry.
constexpr Expect kEntered{true, true, 1, true, true, 0, 0, TLook::Glint};
// Pinned and checked while the pointer is outside the popup.
constexpr Expect kPinned{true, true, 1, false, true, 0, 0, TLook::Glint};

// Copies a base expectation and sets the act's own counts. For example, With(kPinned, 1, 1) for
// clicking B while A hovers means one OnClick and one hide of the popup that was open before.
Expect With(Expect e, int clicks, int hides) {
  e.clicks = clicks;
  e.hides = hides;
  return e;
}

// Each name reads as starting state, then act. The last case matches kHovered except that
// activating the main window turns the look to Bright.
INSTANTIATE_TEST_SUITE_P(
    Table, BoardHighlightTransitions,
    ::testing::Values(
        TransitionCase{"idle_enter", {}, Act::EnterA, kHovered},
        TransitionCase{"idle_enter_linked", {}, Act::EnterB, kHovered},
        TransitionCase{"hovered_leave_into_popup", {Act::EnterA}, Act::IntoPopup, kEntered},
        TransitionCase{"hovered_leave_elsewhere", {Act::EnterA}, Act::Elsewhere, kIdle},
        TransitionCase{"hovered_to_linked_circle", {Act::EnterA}, Act::EnterB, With(kHovered, 0, 1)},
        TransitionCase{"hovered_click", {Act::EnterA}, Act::ClickA, With(kPinned, 1, 0)},
        TransitionCase{"hovered_click_linked", {Act::EnterA}, Act::ClickB, With(kPinned, 1, 1)},
        TransitionCase{"idle_menu_entry", {}, Act::MenuEntry, kPinned},
        TransitionCase{"hovered_menu_entry", {Act::EnterA}, Act::MenuEntry, kPinned},
        TransitionCase{"idle_after_close_menu_entry", {Act::EnterA, Act::Elsewhere}, Act::MenuEntry, kPinned},
        TransitionCase{"idle_tour", {}, Act::Tour, With(kPinned, 1, 0)},
        TransitionCase{"entered_leave_popup", {Act::EnterA, Act::IntoPopup}, Act::Outside, kIdle},
        TransitionCase{
            "entered_back_onto_circle", {Act::EnterA, Act::IntoPopup}, Act::BackOntoA, With(kHovered, 0, 1)},
        TransitionCase{"pinned_leave_circle", {Act::EnterA, Act::ClickA}, Act::Elsewhere, kPinned},
        TransitionCase{"pinned_through_popup_and_out",
                       {Act::EnterA, Act::ClickA, Act::IntoPopup},
                       Act::Outside,
                       kPinned},
        TransitionCase{"pinned_click_again", {Act::EnterA, Act::ClickA}, Act::ClickA, With(kPinned, 1, 0)},
        TransitionCase{"hovered_done", {Act::EnterA}, Act::Done, kIdle},
        TransitionCase{"entered_done", {Act::EnterA, Act::IntoPopup}, Act::Done, kIdle},
        TransitionCase{"pinned_close_box", {Act::EnterA, Act::ClickA}, Act::CloseBox, kIdle},
        TransitionCase{"pinned_checked_menu_entry", {Act::EnterA, Act::ClickA}, Act::MenuEntry, kIdle},
        TransitionCase{"hovered_main_window_activated",
                       {Act::EnterA},
                       Act::ActivateMain,
                       Expect{true, true, 0, false, false, 0, 0, TLook::Bright}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Further interaction rules --------------------------------------------------------------

// Pinning a popup that was closed while the mouse stayed on its circle brings it back,
// pinned, with the group lit.
TEST(BoardHighlight, PinningAHiddenPopupShowsItAgain) {
  TransitionPage page;
  page.Show();
  page.Perform(Act::EnterA);
  ASSERT_NE(page.a->Popup(), nullptr);
  page.a->Popup()->close();  // say from the keyboard; the mouse is still on the circle
  Settle();
  ASSERT_FALSE(page.a->Popup()->isVisible());
  // Click pins the hidden popup and shows it again.
  page.a->Click();
  Settle();
  EXPECT_TRUE(page.a->Popup()->isVisible());
  EXPECT_TRUE(page.a->Pinned());
  EXPECT_TRUE(page.a->Hot());
  EXPECT_TRUE(page.b->Hot());
  EXPECT_TRUE(page.Entry()->isChecked());
  // Polled, because the look changes through a repaint.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.a->ChosenLook() == TLook::Glint; }));
}

TEST(BoardHighlight, WithoutPopupsTheCircleStaysHot) {
  Page page;
  auto* circle = page.Circle("Mode Settings", htSettings, {10, 10, 65, 65});
  circle->SetCreatePopup(false);
  page.Show();
  QCursor::setPos(page.Global(circle));
  Settle();
  QCursor::setPos(kNowhere);
  Settle();
  // Leaving does not clear a circle that has no popup, and with no popup active its look is
  // Bright.
  EXPECT_TRUE(circle->Hot());
  EXPECT_EQ(circle->Popup(), nullptr);
  EXPECT_EQ(circle->ChosenLook(), TLook::Bright);
}

TEST(BoardHighlight, MouseEventsReachThePageWithTheClickBetweenPressAndRelease) {
  Page page;
  auto* circle = page.Circle("Mode Settings", htSettings, {10, 10, 65, 65});
  circle->SetCreatePopup(false);
  QStringList log;
  circle->SetOnMouseDown([&](QObject* sender, TMouseButton button, TShiftState shift, int x, int y) {
    EXPECT_EQ(sender, circle);
    log << QStringLiteral("down %1 %2 %3,%4").arg(button).arg(shift.testFlag(ssCtrl)).arg(x).arg(y);
  });
  circle->SetOnMouseUp([&](QObject*, TMouseButton button, TShiftState, int x, int y) {
    log << QStringLiteral("up %1 %2,%3").arg(button).arg(x).arg(y);
  });
  circle->SetOnClick([&](QObject*) { log << QStringLiteral("click"); });
  page.Show();
  QTest::mouseClick(circle, Qt::LeftButton, Qt::ControlModifier, QPoint(30, 31));
  QTest::mouseClick(circle, Qt::RightButton, {}, QPoint(2, 3));
  // Buttons print as 0 (left) and 1 (right), and the Ctrl flag as 1. The click is reported between
  // down and up, and only for the left button.
  EXPECT_EQ(log, QStringList({"down 0 1 30,31", "click", "up 0 30,31", "down 1 0 2,3", "up 1 2,3"}));

  // Tracking turns on only once a move handler is set, so a move with no button pressed reaches
  // it.
  EXPECT_FALSE(circle->hasMouseTracking());
  QStringList moves;
  circle->SetOnMouseMove(
      [&](QObject*, TShiftState, int x, int y) { moves << QStringLiteral("%1,%2").arg(x).arg(y); });
  EXPECT_TRUE(circle->hasMouseTracking());
  QTest::mouseMove(circle, QPoint(12, 13));
  EXPECT_EQ(moves, QStringList({"12,13"}));
}

TEST(BoardHighlight, DestroyingACircleWithAnOpenPopupIsClean) {
  TransitionPage page;
  page.Show();
  page.Perform(Act::EnterA);
  ASSERT_NE(page.a->Popup(), nullptr);
  QPointer<TPopupForm> popup = page.a->Popup();
  delete page.a;
  // The popup is gone as soon as the delete returns, before any event runs.
  EXPECT_TRUE(popup.isNull());
  Settle();
  // Its entry stays in the menu but opens nothing any more.
  page.Entry()->trigger();
  Settle();
  // B does not take over the popup of the deleted circle.
  EXPECT_EQ(page.b->Popup(), nullptr);
  EXPECT_TRUE(page.form->findChildren<TPopupForm*>().isEmpty());
}

// --- Sizes once the real frame is known ----------------------------------------------------

TEST(BoardHighlight, PopupSizesFollowTheRealFrame) {
  Page page;
  auto* bare = page.Circle("LED info", htOptions, {10, 10, 65, 65});
  auto* flat = page.Circle("Mode Settings", htSettings, {110, 10, 65, 65});
  auto* panel = page.Panel();
  // The panel's 194-pixel width becomes the flat circle's popup client width.
  panel->resize(194, 9);
  flat->SetRadioPanel(panel);
  page.Show();

  bare->CMMouseEnter(0);
  TPopupForm* popup = bare->Popup();
  ASSERT_NE(popup, nullptr);
  // Without a frame the outer size is the client size: exactly 194 x 141, 38 below the board.
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->frameGeometry() == QRect(10, 10 + 200 + 38, 194, 141); }))
      << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " "
      << popup->frameGeometry().width() << "x" << popup->frameGeometry().height();
  // The minimum size equals the outer size, so the popup cannot be shrunk below it.
  EXPECT_EQ(popup->minimumSize(), QSize(194, 141));
  // The Done button sits 64 pixels in from the right and 44 up from the bottom: x 194 − 64 = 130,
  // y 141 − 44 = 97, at 58 × 25.
  EXPECT_EQ(popup->DoneButton()->geometry(), QRect(194 - 64, 141 - 44, 58, 25));
  popup->close();

  flat->CMMouseEnter(0);
  popup = flat->Popup();
  ASSERT_NE(popup, nullptr);
  // 194 x 118 of client would be below the smallest outer height, 122.
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->frameGeometry() == QRect(450, 20, 194, 122); }))
      << popup->frameGeometry().x() << "," << popup->frameGeometry().y() << " "
      << popup->frameGeometry().width() << "x" << popup->frameGeometry().height();
  // The minimum follows the raised outer height of 122, not the client's 118.
  EXPECT_EQ(popup->minimumSize(), QSize(194, 122));
}

}  // namespace
