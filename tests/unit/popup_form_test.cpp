/*
 * Drives TPopupForm through the board page it opens from: each test builds a Page (main window,
 * board image, highlight circles, radio panels), shows it, then hovers a circle and checks the
 * popup that circle returns. Hover fakes the mouse entering the circle, calls Settle, and then
 * reads the circle's popup, so a null result means no popup was created. The tests cover the
 * popup's size and control layout, where it opens and how it is kept on the small configured
 * screen, when an existing window prevents a new popup, and how activation, closing and the mouse
 * leaving behave. Parameterised suites use sentinel coordinates that are resolved against the
 * popup's outer size at run time.
 */
#include "BoardSetup/setupctrls/board/popup_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// The size written into the screen configuration below; PopupKeptOnScreen asserts the primary
// screen really has it before doing edge arithmetic with it.
constexpr QSize kScreen(1024, 600);

// These tests run on a small configured screen, so that keeping popups on it shows.
// The platform reads its configuration when the application starts, after this.
[[maybe_unused]] const bool kScreenConfigured = [] {
  // The process id in the file name keeps concurrent runs of this binary from writing the same
  // file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("popup_form_test_screen_" + std::to_string(QCoreApplication::applicationPid()) + ".json");
  // The stream is a temporary, so the JSON is flushed and the file closed at the end of this
  // statement, before its path is handed to the platform.
  std::ofstream(path) << R"({"screens":[{"name":"small","x":0,"y":0,"width":)" << kScreen.width()
                      << R"(,"height":)" << kScreen.height()
                      << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  // Setting the variable while namespace-scope constants are initialised is what puts it ahead of
  // the application's start.
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.string().c_str());
  return true;
}();

// A point on the 1024x600 screen but well outside the 480x300 main window at the origin, so a
// cursor parked here is over no circle and no popup.
constexpr QPoint kNowhere(1010, 590);

// A main window whose board image was designed at (142, 74); its panels are designed on
// the main window's client area.
struct Page {
  // Only the main window is owned here; the client and the board are owned through Qt parents, the
  // client once setCentralWidget takes it.
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  QWidget* client = new QWidget;
  TBoardImage* board = new TBoardImage(client);

  Page() {
    form->setCentralWidget(client);
    // Centring and auto-sizing are off so that the geometry set next stays the board's design
    // position (142, 74) and size 300x200, which the placement tests compute from.
    board->SetCenterOnForm(false);
    board->SetAutoSize(false);
    board->setGeometry(142, 74, 300, 200);
    form->resize(480, 300);
    form->move(0, 0);
    // Parks the real cursor away from everything, so no circle is hovered by accident.
    QCursor::setPos(kNowhere);
  }

  // Circles are children of the board, and their bounds are in board coordinates.
  TBoardHighlight* Circle(const QString& title, THighlightType type = htSettings,
                          QRect bounds = {20, 20, 65, 65}) {
    auto* circle = new TBoardHighlight(board);
    circle->setGeometry(bounds);
    circle->SetTitle(title);
    circle->SetHighlightType(type);
    return circle;
  }

  // The designed rectangle is in client coordinates; memoHeight becomes the height of the popup's
  // status memo, as the tall_memo case shows.
  TRadioPanel* Panel(QRect designed, int memoHeight = 58) {
    auto* panel = new TRadioPanel(client);
    panel->setGeometry(designed);
    panel->SetMemoHeight(memoHeight);
    return panel;
  }

  // Shows the window; its first paint records the board's design position.
  void Show() {
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Waiting for PositionSaved makes DesignLeft and DesignTop valid before any test moves the
    // board.
    ASSERT_TRUE(QTest::qWaitFor([&] { return board->PositionSaved(); }));
    Settle();
  }
};

// Returns null when the circle made no popup, for example when another window already claims its
// caption and Tag.
TPopupForm* Hover(TBoardHighlight* circle) {
  circle->CMMouseEnter(0);
  Settle();
  return circle->Popup();
}

// --- Layout --------------------------------------------------------------------------------

struct LayoutCase {
  // client is the popup's client size, memo the status memo's rectangle, lefts the x of Previous,
  // Next and Done, all in popup coordinates.
  const char* name;
  QSize panel;
  int memoHeight;
  QSize client;
  QRect memo;
  int buttonTop;
  int lefts[3];
  int statusTop;
};

// Lets gtest print a failing case by its name rather than by its bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class PopupLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PopupLayout, SizesAndPlacesTheControls) {
  const LayoutCase& c = GetParam();
  Page page;
  auto* circle = page.Circle("Mode Settings");
  // Where the panel was designed does not matter here; only its size drives the layout.
  auto* panel = page.Panel({300, 20, c.panel.width(), c.panel.height()}, c.memoHeight);
  circle->SetRadioPanel(panel);
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->size(), c.client);
  EXPECT_EQ(popup->minimumSize(), c.client);
  // The outer frame is the client size grown by the native window's frame margins.
  EXPECT_EQ(popup->frameGeometry().size(), c.client.grownBy(popup->windowHandle()->frameMargins()));
  EXPECT_EQ(popup->StatusMemo()->geometry(), c.memo);
  const QPushButton* buttons[] = {popup->PreviousButton(), popup->NextButton(), popup->DoneButton()};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(buttons[i]->geometry(), QRect(c.lefts[i], c.buttonTop, 58, 25))
        << buttons[i]->objectName().toStdString();
  }
  // The status bar is a public member rather than an accessor; it spans the full width and is 19
  // high.
  EXPECT_EQ(popup->PopupStatus->geometry(), QRect(0, c.statusTop, c.client.width(), 19));
  EXPECT_EQ(panel->parentWidget(), popup);
  // The panel is moved into the popup at its origin and keeps its designed size.
  EXPECT_EQ(panel->geometry(), QRect(QPoint(0, 0), c.panel));
}

// Each row follows one pattern: for a 201x200 panel with a 58 memo, the memo starts one row below
// the panel at 201 and is 201-12=189 wide, the buttons start at 201+58+6=265, the client is
// 265+25+19=309 high and the status sits at 309-19=290; the buttons are at 6, (201-58)/2=71 and
// 201-6-58=137.
INSTANTIATE_TEST_SUITE_P(
    Panels, PopupLayout,
    ::testing::Values(
        LayoutCase{"panel_201_by_200", {201, 200}, 58, {201, 309}, {6, 201, 189, 58}, 265, {6, 71, 137}, 290},
        LayoutCase{"panel_194_by_9", {194, 9}, 58, {194, 118}, {6, 10, 182, 58}, 74, {6, 68, 130}, 99},
        LayoutCase{"tall_memo", {240, 50}, 100, {240, 201}, {6, 51, 228, 100}, 157, {6, 91, 176}, 182}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupForm, WithoutAPanelIsOuterSizedBelowTheBoard) {
  Page page;
  auto* circle = page.Circle("LED info", htOptions);
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  // Without a panel, the test checks the outer frame size rather than the client size.
  EXPECT_EQ(popup->frameGeometry().size(), QSize(194, 141));
  // Left aligned with the board's design left, and 38 below its design bottom of 74+200.
  EXPECT_EQ(popup->frameGeometry().topLeft(), QPoint(142, 74 + 200 + 38));
  EXPECT_EQ(popup->StatusMemo()->height(), 58);
  // The memo's bottom plus one is its first row below; Done sits a 6 pixel gap further down.
  EXPECT_EQ(popup->StatusMemo()->geometry().bottom() + 1 + 6, popup->DoneButton()->y());
  EXPECT_TRUE(popup->StatusMemo()->toPlainText().isEmpty());
  EXPECT_EQ(popup->PopupStatus->y(), popup->height() - 19);
  EXPECT_EQ(popup->minimumSize(), popup->size());
  // The focus goes to Done when there is no panel.
  EXPECT_TRUE(QTest::qWaitFor([&] { return popup->DoneButton()->hasFocus(); }));
}

TEST(PopupForm, CreationSettingsAndContents) {
  Page page;
  // The ampersand is dropped from the popup's caption, and htCalibration gives the popup Tag 2.
  auto* circle = page.Circle("&Mode Settings", htCalibration);
  auto* panel = page.Panel({300, 20, 201, 200});
  panel->SetLines({"First line", "Second line"});
  panel->SetFinalAnchors(akLeft | akTop | akRight);
  int activations = 0;
  int deactivations = 0;
  QObject* sender = nullptr;
  panel->SetOnActivate([&](QObject* s) {
    ++activations;
    sender = s;
  });
  panel->SetOnDeactivate([&](QObject*) { ++deactivations; });
  circle->SetRadioPanel(panel);
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);

  EXPECT_EQ(popup->windowTitle(), "Mode Settings");
  EXPECT_EQ(popup->Tag(), 2);
  // The Tag is also a dynamic property, the same one PopupClaimedPlace sets on other windows to
  // make them claim a place.
  EXPECT_EQ(popup->property("Tag").toInt(), 2);
  EXPECT_TRUE(popup->isWindow());
  EXPECT_EQ(popup->windowType(), Qt::Tool);
  // A tool window of the main window, above it only: the program's dialogs come above it.
  EXPECT_FALSE(popup->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_EQ(popup->parent(), circle);
  EXPECT_EQ(popup->Highlight(), circle);

  struct Named {
    const char* name;
    QString caption;
    TAnchors anchors;
  };
  // The caption is checked only for controls that are push buttons, so the empty captions are
  // never compared.
  const Named named[] = {{"PopupStatus", QString(), akLeft | akRight | akBottom},
                         {"PreviousButton", "Previous", akLeft | akBottom},
                         {"NextButton", "Next", akBottom},
                         {"DoneButton", "Done", akRight | akBottom},
                         {"StatusMemo", QString(), akLeft | akTop | akRight | akBottom}};
  for (const Named& n : named) {
    auto* control = popup->findChild<QWidget*>(n.name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(control, nullptr) << n.name;
    EXPECT_EQ(Anchors(control), n.anchors) << n.name;
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      EXPECT_EQ(button->text(), n.caption);
    }
  }
  // Created in the order of the table, after the panel.
  QStringList order;
  // Only widget children are listed; the panel precedes them, so the comparison starts at
  // PopupStatus.
  for (QObject* child : popup->children()) {
    if (qobject_cast<QWidget*>(child) != nullptr) order << child->objectName();
  }
  EXPECT_EQ(order.mid(order.indexOf("PopupStatus")),
            QStringList({"PopupStatus", "PreviousButton", "NextButton", "DoneButton", "StatusMemo"}));

  EXPECT_TRUE(popup->StatusMemo()->isReadOnly());
  EXPECT_EQ(popup->StatusMemo()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(popup->StatusMemo()->toPlainText(), "First line\nSecond line");
  EXPECT_TRUE(panel->isVisible());
  EXPECT_TRUE(panel->InPopup());
  EXPECT_EQ(Anchors(panel), akLeft | akTop | akRight);
  // A panel without controls hands the focus on to the popup's first control that takes it,
  // so it rests on something the keyboard can use.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    QWidget* focus = popup->focusWidget();
    return focus != nullptr && focus != panel && popup->isAncestorOf(focus) && focus->isVisible() &&
           (focus->focusPolicy() & Qt::TabFocus);
  }));
  EXPECT_TRUE(QTest::qWaitFor([&] { return activations > 0; }));
  EXPECT_EQ(sender, popup);

  // The anchors keep the layout as the user enlarges the window.
  popup->resize(popup->width() + 40, popup->height() + 30);
  // Growing by 40x30 moves the right-anchored Done from 137 to 177, only moves Previous down,
  // grows the fully anchored memo to 229x88 and widens the status bar to 201+40=241.
  EXPECT_EQ(popup->DoneButton()->geometry(), QRect(137 + 40, 265 + 30, 58, 25));
  EXPECT_EQ(popup->PreviousButton()->geometry(), QRect(6, 265 + 30, 58, 25));
  EXPECT_EQ(popup->StatusMemo()->geometry(), QRect(6, 201, 189 + 40, 58 + 30));
  EXPECT_EQ(popup->PopupStatus->geometry(), QRect(0, 290 + 30, 241, 19));
  // The panel widens with the popup because its final anchors include both left and right.
  EXPECT_EQ(panel->width(), 241);

  // Closing only hides; the panel stays for good.
  popup->DoneButton()->click();
  Settle();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(panel->parentWidget(), popup);
  EXPECT_TRUE(QTest::qWaitFor([&] { return deactivations > 0; }));
}

// --- Placement -----------------------------------------------------------------------------

TEST(PopupForm, OpensWhereThePanelWasDesignedMovedWithTheBoard) {
  Page page;
  auto* circle = page.Circle("Mode Settings");
  circle->SetRadioPanel(page.Panel({624, 193, 201, 200}));
  page.Show();
  // This is the position recorded at the first paint, before the board is moved.
  ASSERT_EQ(QPoint(page.board->DesignLeft(), page.board->DesignTop()), QPoint(142, 74));
  // The board has since been centred somewhere else.
  const QPoint centred(216, 40);
  page.board->move(centred);
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  // The panel was designed at (624, 193) with the board at (142, 74), that is 482 right and 119
  // down of it; with the board now at (216, 40) the popup opens at (698, 159).
  EXPECT_EQ(popup->frameGeometry().topLeft(), centred + QPoint(482, 119));
  // WindowRect reports the outer frame, not the client rectangle.
  EXPECT_EQ(popup->WindowRect(), popup->frameGeometry());
}

struct ScreenCase {
  const char* name;
  QRect panel;  // as designed on the main window
  // Expected outer top-left; a coordinate of kFromEdge means "screen size minus outer size".
  QPoint expected;
};

// Far beyond any real coordinate, so it cannot collide with a literal expected value.
constexpr int kFromEdge = 100000;

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class PopupKeptOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PopupKeptOnScreen, OnePassOverEachAxis) {
  const ScreenCase& c = GetParam();
  // The expected positions below only hold on the configured 1024x600 screen.
  ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), kScreen);
  Page page;
  auto* circle = page.Circle("Mode Settings");
  circle->SetRadioPanel(page.Panel(c.panel));
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  const QRect outer = popup->frameGeometry();
  // Resolves the sentinel now that the popup's real outer size is known.
  const QPoint expected(c.expected.x() == kFromEdge ? kScreen.width() - outer.width() : c.expected.x(),
                        c.expected.y() == kFromEdge ? kScreen.height() - outer.height() : c.expected.y());
  EXPECT_EQ(outer.topLeft(), expected);
}

// The cases expect at most one correction per axis, with the left or top check tried first: the
// 1100 wide panel at x=10 ends at 1024 minus its outer width, a negative x, while the same panel
// at x=-30 ends at 0 and its right edge is not corrected.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupKeptOnScreen,
    ::testing::Values(ScreenCase{"fits", {500, 100, 201, 200}, {500, 100}},
                      ScreenCase{"past_the_right_edge", {900, 50, 201, 200}, {kFromEdge, 50}},
                      ScreenCase{"past_the_bottom", {100, 400, 201, 200}, {100, kFromEdge}},
                      ScreenCase{"past_both", {950, 500, 201, 200}, {kFromEdge, kFromEdge}},
                      ScreenCase{"before_the_left_and_top", {-30, -20, 201, 200}, {0, 0}},
                      ScreenCase{"wider_than_the_screen", {10, 10, 1100, 100}, {kFromEdge, 10}},
                      ScreenCase{"wider_and_left_of_the_screen", {-30, 10, 1100, 100}, {0, 10}},
                      ScreenCase{"taller_than_the_screen", {10, 10, 201, 520}, {10, kFromEdge}}),
    [](const auto& info) { return std::string(info.param.name); });

// The place is the one the popup gets now, never one kept from an earlier showing: a popup the
// user moved comes back where its panel belongs. The size the user gave it stays.
TEST(PopupForm, ShowsAgainAtItsPlaceNotWhereItWasMoved) {
  Page page;
  auto* circle = page.Circle("Mode Settings");
  circle->SetRadioPanel(page.Panel({500, 100, 201, 200}));
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  const QPoint placed = popup->frameGeometry().topLeft();
  // Both the position and the size are changed; only the size should survive the next showing.
  popup->move(300, 200);
  popup->resize(260, 330);
  Settle();
  ASSERT_NE(popup->frameGeometry().topLeft(), placed);
  popup->close();
  Settle();
  ASSERT_FALSE(popup->isVisible());
  // The second hover returns the same popup object rather than a new one.
  EXPECT_EQ(Hover(circle), popup);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->frameGeometry().topLeft(), placed);
  EXPECT_EQ(popup->size(), QSize(260, 330));
}

// --- Finding an existing window ------------------------------------------------------------

struct ClaimCase {
  const char* name;
  const char* caption;
  // The value stored in the other window's Tag property.
  int tag;
  bool visible;
  // Whether that window should keep the circle from getting a popup.
  bool prevents;
  // Windows without a Tag (menus' drop-downs, tool windows of other code) never count.
  bool tagged = true;
  // The popup's caption drops the ampersand, so the other window matches only without it.
  const char* title = "&Mode Settings";
  THighlightType type = htSettings;
};

void PrintTo(const ClaimCase& c, std::ostream* os) { *os << c.name; }

class PopupClaimedPlace : public ::testing::TestWithParam<ClaimCase> {};

TEST_P(PopupClaimedPlace, AWindowOfTheSameCaptionAndTagPreventsCreation) {
  const ClaimCase& c = GetParam();
  Page page;
  auto* circle = page.Circle(c.title, c.type);
  page.Show();
  // A widget without a parent is a top-level window, which is what the lookup searches.
  auto other = std::make_unique<QWidget>();
  other->setWindowTitle(c.caption);
  // Untagged windows leave the property unset altogether, rather than setting it to 0.
  if (c.tagged) other->setProperty("Tag", c.tag);
  other->setVisible(c.visible);
  // A null popup means creation was prevented; the circle stays hot either way.
  EXPECT_EQ(Hover(circle) == nullptr, c.prevents);
  EXPECT_TRUE(circle->Hot());
}

// Here an htSettings circle matches Tag 1 and an htOptions circle Tag 0; hidden windows count too,
// and the caption comparison is case sensitive.
INSTANTIATE_TEST_SUITE_P(
    Cases, PopupClaimedPlace,
    ::testing::Values(ClaimCase{"same_hidden", "Mode Settings", 1, false, true},
                      ClaimCase{"same_visible", "Mode Settings", 1, true, true},
                      ClaimCase{"other_tag", "Mode Settings", 0, false, false},
                      ClaimCase{"other_case", "Mode settings", 1, false, false},
                      ClaimCase{"with_ampersand", "&Mode Settings", 1, false, false},
                      ClaimCase{"untagged_untitled_window", "", 0, true, false, false, "", htOptions},
                      ClaimCase{"tagged_untitled_form", "", 0, true, true, true, "", htOptions}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupForm, AnOpenMenuDoesNotKeepAnUntitledInformationCircleFromItsPopup) {
  Page page;
  auto* circle = page.Circle("", htOptions);
  page.Show();
  // A drop-down menu is a top-level window, open or not, with an empty caption and no Tag.
  QMenu menu;
  menu.addAction(QStringLiteral("Exit"));
  // The menu is a top-level widget even though it is never shown.
  ASSERT_TRUE(QApplication::topLevelWidgets().contains(&menu));
  EXPECT_NE(Hover(circle), nullptr);
}

TEST(PopupForm, LinkedCirclesShareTheFirstOnesPopup) {
  Page page;
  auto* a = page.Circle("Mode Settings", htSettings, {20, 20, 65, 65});
  auto* b = page.Circle("Mode Settings", htSettings, {120, 20, 65, 65});
  page.Show();
  // Hovering the second circle first creates the popup there; the first circle gets none but still
  // turns hot.
  TPopupForm* popup = Hover(b);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(a->Popup(), nullptr);
  EXPECT_TRUE(a->Hot());
  popup->close();
  Settle();
  // After closing, hovering the other circle shows the existing popup again instead of making its
  // own.
  a->CMMouseEnter(0);
  Settle();
  EXPECT_EQ(a->Popup(), nullptr);
  EXPECT_TRUE(popup->isVisible());
}

// --- Activation, closing and the mouse leaving the popup -------------------------------------

TEST(PopupForm, ActivationReachesTheCircleAndItsLinkedCircles) {
  Page page;
  auto* a = page.Circle("Mode Settings", htSettings, {20, 20, 65, 65});
  auto* b = page.Circle("Mode Settings", htSettings, {120, 20, 65, 65});
  page.Show();
  ASSERT_NE(Hover(a), nullptr);
  // Both linked circles follow the popup's activation, not only the one that opened it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return a->PopupActive() && b->PopupActive(); }));
  // Activating the main window takes activation away from the popup.
  page.form->activateWindow();
  EXPECT_TRUE(QTest::qWaitFor([&] { return !a->PopupActive() && !b->PopupActive(); }));
}

TEST(PopupForm, CloseHandlerDecidesWhetherItHides) {
  Page page;
  auto* circle = page.Circle("Mode Settings");
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  int closes = 0;
  // The signal comes after the handler, with the action it chose, before the action is taken.
  std::vector<std::pair<TCloseAction, int>> signalled;
  QObject::connect(popup, &TPopupForm::closing, [&](TCloseAction action) {
    EXPECT_TRUE(popup->isVisible());
    signalled.emplace_back(action, closes);
  });
  // The handler receives caHide as the default action; setting caNone keeps the popup open.
  popup->SetOnClose([&](QObject* sender, TCloseAction& action) {
    EXPECT_EQ(sender, popup);
    EXPECT_EQ(action, caHide);
    ++closes;
    action = caNone;
  });
  popup->close();
  // close() runs the handler before it returns, so the count is already up.
  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(popup->isVisible());
  // This handler leaves the action as it is, so the popup hides.
  popup->SetOnClose([&](QObject*, TCloseAction&) { ++closes; });
  popup->close();
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(popup->isVisible());
  // Each pair holds the action and the handler count when the signal fired; a count of 1 on the
  // first shows the signal comes after the handler.
  EXPECT_EQ(signalled, (std::vector<std::pair<TCloseAction, int>>{{caNone, 1}, {caHide, 2}}));
}

// A popup that closes by hiding keeps its native window: the next showing maps the same window
// again instead of making one, which a window manager would then have to frame anew.
TEST(PopupForm, HidingKeepsTheNativeWindow) {
  Page page;
  auto* circle = page.Circle("Mode Settings");
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  const QWindow* window = popup->windowHandle();
  ASSERT_NE(window, nullptr);
  // The native id is recorded so the next showing can be compared against it.
  const WId native = popup->winId();
  popup->close();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_EQ(popup->windowHandle(), window);
  EXPECT_NE(window->handle(), nullptr);
  // Shows the popup directly rather than through a hover.
  circle->ShowPopup();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  EXPECT_EQ(popup->winId(), native);
}

// The popup's and its panel's activation signals come just before the panel's events, at every
// change of the popup's activation.
TEST(PopupForm, ActivationSignalsComeWithTheEvents) {
  Page page;
  auto* circle = page.Circle("&Mode Settings");
  auto* panel = page.Panel({300, 20, 201, 200});
  QStringList log;
  panel->SetOnActivate([&](QObject*) { log << "OnActivate"; });
  panel->SetOnDeactivate([&](QObject*) { log << "OnDeactivate"; });
  QObject::connect(panel, &TRadioPanel::activated, [&] { log << "panel activated"; });
  QObject::connect(panel, &TRadioPanel::deactivated, [&] { log << "panel deactivated"; });
  circle->SetRadioPanel(panel);
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  QObject::connect(popup, &TPopupForm::activated, [&] {
    EXPECT_TRUE(popup->isActiveWindow());
    log << "popup activated";
  });
  QObject::connect(popup, &TPopupForm::deactivated, [&] { log << "popup deactivated"; });
  // Waits for the first activation to finish and clears the log, so only the later switches are
  // recorded.
  ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isActiveWindow(); }));
  Settle();
  log.clear();
  page.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("OnDeactivate"); }));
  // Popup signal first, then the panel's signal, then the panel's event handler.
  EXPECT_EQ(log, (QStringList{"popup deactivated", "panel deactivated", "OnDeactivate"}));
  log.clear();
  popup->activateWindow();
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains("OnActivate"); }));
  EXPECT_EQ(log, (QStringList{"popup activated", "panel activated", "OnActivate"}));
}

struct EdgeCase {
  const char* name;
  int dx, dy;  // from the outer top-left; kRight / kBottom mean the outer width / height
  bool inside;
};

// Far larger than any popup, so any offset of at least half the sentinel reads as relative to the
// far edge.
constexpr int kRight = 10000;
constexpr int kBottom = 10000;

void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }

class PopupLeaveRule : public ::testing::TestWithParam<EdgeCase> {};

// Left and top edges count as inside, right and bottom edges as outside.
TEST_P(PopupLeaveRule, ClosesAnEnteredPopupOnlyWithTheCursorOutside) {
  const EdgeCase& c = GetParam();
  Page page;
  auto* circle = page.Circle("Mode Settings");
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  const QRect outer = popup->frameGeometry();
  // For example, kRight-1 resolves to outer width minus one, the last column inside, and kRight to
  // the outer width, the first column outside.
  const QPoint point(outer.left() + (c.dx >= kRight / 2 ? outer.width() + c.dx - kRight : c.dx),
                     outer.top() + (c.dy >= kBottom / 2 ? outer.height() + c.dy - kBottom : c.dy));
  // The cursor is placed first; while Entered is false, a leave must not close the popup wherever
  // the cursor is.
  popup->SetEntered(false);
  QCursor::setPos(point);
  popup->CMMouseLeave();
  EXPECT_TRUE(popup->isVisible()) << "not entered: never closes";
  // Once Entered is true, the popup stays open only if the cursor is inside.
  popup->SetEntered(true);
  popup->CMMouseLeave();
  EXPECT_EQ(popup->isVisible(), c.inside);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, PopupLeaveRule,
    ::testing::Values(EdgeCase{"top_left_corner", 0, 0, true}, EdgeCase{"caption", 30, 1, true},
                      EdgeCase{"last_column", kRight - 1, 20, true},
                      EdgeCase{"right_edge", kRight, 20, false}, EdgeCase{"last_row", 20, kBottom - 1, true},
                      EdgeCase{"bottom_edge", 20, kBottom, false}, EdgeCase{"left_of_it", -1, 20, false},
                      EdgeCase{"above_it", 20, -1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PopupForm, MovingOntoAButtonDoesNotCloseLeavingAControlOutwardsDoes) {
  Page page;
  auto* circle = page.Circle("Mode Settings");
  circle->SetRadioPanel(page.Panel({500, 100, 201, 200}));
  page.Show();
  // Uses the real cursor rather than Hover, so the popup opens from the cursor entering the
  // circle.
  QCursor::setPos(circle->mapToGlobal(circle->rect().center()));
  Settle();
  TPopupForm* popup = circle->Popup();
  ASSERT_NE(popup, nullptr);
  QCursor::setPos(popup->frameGeometry().center());
  Settle();
  // Moving the cursor into the popup is what sets Entered.
  ASSERT_TRUE(popup->Entered());

  QPushButton* done = popup->DoneButton();
  // Moving onto a child control leaves the popup's own area but must not close it.
  QCursor::setPos(done->mapToGlobal(done->rect().center()));
  Settle();
  EXPECT_TRUE(popup->isVisible());
  QCursor::setPos(popup->frameGeometry().center());
  Settle();
  EXPECT_TRUE(popup->isVisible());

  // The button reports the mouse leaving it toward the outside: the popup closes.
  QCursor::setPos(done->mapToGlobal(done->rect().center()));
  Settle();
  QCursor::setPos(kNowhere);
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(done, &leave);
  EXPECT_FALSE(popup->isVisible());
  // Closing from a leave also clears the circle's hot state.
  EXPECT_FALSE(circle->Hot());
  Settle();
}

TEST(PopupForm, ControlsAddedLaterAlsoReportLeaving) {
  Page page;
  auto* circle = page.Circle("Mode Settings");
  auto* panel = page.Panel({500, 100, 201, 200});
  circle->SetRadioPanel(panel);
  page.Show();
  TPopupForm* popup = Hover(circle);
  ASSERT_NE(popup, nullptr);
  // The button is created after the popup was shown.
  auto* late = new QPushButton("Late", panel);
  late->show();
  Settle();
  // Entered is set directly instead of by moving the cursor into the popup.
  popup->SetEntered(true);
  QCursor::setPos(kNowhere);
  QEvent leave(QEvent::Leave);
  // A Leave from the late button with the cursor outside closes the popup, just as one from a
  // button created with the popup does.
  QCoreApplication::sendEvent(late, &leave);
  EXPECT_FALSE(popup->isVisible());
  Settle();
}

}  // namespace
