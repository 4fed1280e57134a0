/*
 * Tests how a board image tied to a menu bar lists its highlight circles as menu entries, and how
 * those entries drive the circles' popups. Page builds a main window with a client widget, a menu
 * bar and a board; Circle lines highlights up in a row, and Show waits until the window is exposed
 * and every circle has finished its first paint, since the tests check menus only after that. The
 * query helpers read captions, menus and actions back from the bar. ProductPage adds three
 * circles, one of kind Settings and two of kind Options, and the tests cover menu order, component
 * names, Previous/Next walks, checking entries and a board with no menu.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "BoardSetup/platform/component_names.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A main window with a menu bar of the given top-level captions and a board image.
struct Page {
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  // Only the window is held by a smart pointer: setCentralWidget and setMenuBar reparent client
  // and bar to it, and the board is a child of client, so destroying form frees all of them.
  QWidget* client = new QWidget;
  QMenuBar* bar = new QMenuBar;
  TBoardImage* board = new TBoardImage(client);

  explicit Page(const QStringList& captions = {"&File", "&Help"}) {
    form->setCentralWidget(client);
    form->setMenuBar(bar);
    // Each menu is parented to the main window, which is why the tests expect the window, not the
    // bar, to own menus and their items.
    for (const QString& caption : captions) bar->addMenu(new QMenu(caption, form.get()));
    // A fixed board geometry keeps circle positions independent of the window size and of any
    // centring.
    board->SetCenterOnForm(false);
    board->SetAutoSize(false);
    board->setGeometry(10, 10, 400, 100);
    // The board must hold the bar before circles are added; each circle later reports it through
    // MainMenu.
    board->SetMenu(bar);
    form->resize(440, 200);
    form->move(0, 0);
    // Out of the way of every window: the navigation must not depend on the pointer.
    QCursor::setPos(790, 790);
  }

  TBoardHighlight* Circle(const QString& title, THighlightType type) {
    auto* circle = new TBoardHighlight(board);
    // The new circle is already counted among the board's children; with no other children the
    // first circle lands at x 10 and the second at 55, leaving a 5 pixel gap between 40 pixel
    // circles.
    circle->setGeometry(10 + 45 * (board->children().size() - 1), 10, 40, 40);
    circle->SetTitle(title);
    circle->SetHighlightType(type);
    return circle;
  }

  void Show() {
    form->show();
    // A failed ASSERT here returns only from Show, not from the calling test, so later checks
    // still run and fail on their own.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // The circles are collected once; any circle added after this call is not waited for.
    const auto circles = board->findChildren<TBoardHighlight*>();
    // Returns false if some circle has not painted within QTest's default timeout, which fails the
    // assertion.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      for (const TBoardHighlight* c : circles) {
        if (!c->FirstPaintDone()) return false;
      }
      return true;
    }));
  }

  // Captions keep their ampersand, so comparisons must use "&Options" and not "Options".
  QStringList BarCaptions() const {
    QStringList captions;
    for (const QAction* top : bar->actions()) captions << top->text();
    return captions;
  }

  // Yields the first top-level action whose text matches, or null for an unknown caption or a
  // plain action without a menu.
  QMenu* Menu(const QString& caption) const {
    for (const QAction* top : bar->actions()) {
      if (top->text() == caption) return top->menu();
    }
    return nullptr;
  }

  // With names set it lists object names instead of texts; separators appear as empty texts, and
  // an unknown caption yields an empty list.
  QStringList Entries(const QString& caption, bool names = false) const {
    QStringList entries;
    if (QMenu* menu = Menu(caption)) {
      for (const QAction* item : menu->actions()) entries << (names ? item->objectName() : item->text());
    }
    return entries;
  }

  // Returns null when no item has that text; IsOpenAndPinned dereferences the result without a
  // check, so the entry must exist.
  QAction* Entry(const QString& caption, const QString& title) const {
    if (QMenu* menu = Menu(caption)) {
      for (QAction* item : menu->actions()) {
        if (item->text() == title) return item;
      }
    }
    return nullptr;
  }
};

// Counts Hide events on one widget and returns false so every event still reaches the widget; Qt
// removes the filter when this object is destroyed.
class HideCounter : public QObject {
 public:
  explicit HideCounter(QWidget* widget) { widget->installEventFilter(this); }
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Hide) ++count;
    return false;
  }
};

// The circles of this product's page on its menu of "&File" and "&Help".
struct ProductPage : Page {
  // These initialisers run after Page's constructor, so the board exists; their order fixes both
  // the x positions and the entries' order within each menu.
  TBoardHighlight* mode = Circle("Mode Settings", htSettings);
  TBoardHighlight* led = Circle("LED info", htOptions);
  TBoardHighlight* usb = Circle("USB Connector", htOptions);

  // Opens and pins a circle's popup as its menu entry does.
  void Open(TBoardHighlight* circle) {
    // The circle passes itself as sender, the same path its menu entry takes when clicked.
    circle->MenuItemClick(circle);
    Settle();
  }

  // True only when all five hold: the popup exists, is visible, is pinned, the circle is hot, and
  // its entry in the named menu is checked.
  bool IsOpenAndPinned(const TBoardHighlight* circle, const QString& menu) const {
    return circle->Popup() != nullptr && circle->Popup()->isVisible() && circle->Pinned() && circle->Hot() &&
           Entry(menu, circle->Title())->isChecked();
  }
};

TEST(BoardMenus, ProductPageListsItsCircles) {
  ProductPage page;
  page.Show();
  EXPECT_EQ(page.BarCaptions(), QStringList({"&File", "&Settings", "&Options", "&Help"}));
  // A menu's name is its caption without the ampersand plus a number, starting at 1.
  EXPECT_EQ(page.Menu("&Settings")->objectName(), "Settings1");
  EXPECT_EQ(page.Menu("&Options")->objectName(), "Options1");
  EXPECT_EQ(page.Entries("&Settings"), QStringList({"Mode Settings"}));
  // An entry's name drops the space from its title: "Mode Settings" becomes "ModeSettings1".
  EXPECT_EQ(page.Entries("&Settings", true), QStringList({"ModeSettings1"}));
  EXPECT_EQ(page.Entries("&Options"), QStringList({"LED info", "USB Connector"}));
  EXPECT_EQ(page.Entries("&Options", true), QStringList({"LEDinfo1", "USBConnector1"}));
  // Items belong to the menu's owner, the main window.
  EXPECT_EQ(page.Menu("&Options")->parent(), page.form.get());
  EXPECT_EQ(page.Entry("&Options", "LED info")->parent(), page.form.get());
  EXPECT_FALSE(page.Entry("&Options", "LED info")->isChecked());
  for (TBoardHighlight* c : {page.mode, page.led, page.usb}) EXPECT_EQ(c->MainMenu(), page.bar);
  // Each circle names the menu that lists it.
  EXPECT_EQ(page.mode->EntryMenu(), page.Menu("&Settings"));
  EXPECT_EQ(page.led->EntryMenu(), page.Menu("&Options"));
  EXPECT_EQ(page.usb->EntryMenu(), page.Menu("&Options"));
}

// One bar layout: the starting captions, the kinds of the circles in the order they are added, and
// the captions expected after Show.
struct OrderCase {
  const char* name;
  QStringList bar;
  std::vector<THighlightType> joins;
  QStringList expected;
};

// Makes gtest print only the case's name instead of the raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.name; }

class BoardMenusOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(BoardMenusOrder, KindsStandInFixedOrderBeforeHelp) {
  const OrderCase& c = GetParam();
  Page page(c.bar);
  int n = 0;
  // Circles are titled "Circle 1", "Circle 2" and so on, in join order.
  for (THighlightType type : c.joins) page.Circle(QString("Circle %1").arg(++n), type);
  page.Show();
  EXPECT_EQ(page.BarCaptions(), c.expected);
}

// Kinds always end up as Settings, Calibration, Options, placed before Help wherever Help stands;
// an existing "&Options" is reused, and with no Help they go last. Each case is named after its
// name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardMenusOrder,
    ::testing::Values(
        OrderCase{"reverse_joins",
                  {"&File", "&Help"},
                  {htOptions, htCalibration, htSettings},
                  {"&File", "&Settings", "&Calibration", "&Options", "&Help"}},
        OrderCase{"no_help", {"&File"}, {htCalibration, htOptions}, {"&File", "&Calibration", "&Options"}},
        OrderCase{"empty_bar", {}, {htOptions, htSettings}, {"&Settings", "&Options"}},
        OrderCase{"declared_options",
                  {"&File", "&Options", "&Help"},
                  {htSettings, htOptions},
                  {"&File", "&Settings", "&Options", "&Help"}},
        OrderCase{"help_first", {"&Help", "&File"}, {htOptions}, {"&Options", "&Help", "&File"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The pre-existing "settings1" on the window and "MODESETTINGS1" on the client clash
// case-insensitively, so numbering moves on to Settings2 and ModeSettings2; the second circle's
// entry takes ModeSettings3 because ModeSettings2 is already taken.
TEST(BoardMenus, NamesAreUniqueWithinTheOwnerWhateverTheCase) {
  Page page;
  (new QObject(page.form.get()))->setObjectName("settings1");
  (new QObject(page.client))->setObjectName("MODESETTINGS1");
  page.Circle("Mode Settings", htSettings);
  page.Circle("Mode Settings", htCalibration);
  page.Show();
  EXPECT_EQ(page.Menu("&Settings")->objectName(), "Settings2");
  EXPECT_EQ(page.Entries("&Settings", true), QStringList({"ModeSettings2"}));
  EXPECT_EQ(page.Entries("&Calibration", true), QStringList({"ModeSettings3"}));
  EXPECT_EQ(page.Menu("&Calibration")->objectName(), "Calibration1");
}

TEST(BoardMenus, ComponentNameHelper) {
  QObject owner;
  auto* child = new QObject(&owner);
  child->setObjectName("Item1");
  (new QObject(child))->setObjectName("iTEM2");
  EXPECT_TRUE(SameComponentName("Options1", "oPTIONS1"));
  EXPECT_FALSE(SameComponentName("Options1", "Options12"));
  EXPECT_FALSE(SameComponentName(QString::fromUtf8("Ä1"), QString::fromUtf8("ä1")));  // ASCII letters only
  EXPECT_EQ(UniqueComponentName(&owner, "Item"), "Item3");
  EXPECT_EQ(UniqueComponentName(&owner, "Other"), "Other1");
  owner.setObjectName("Self1");  // the owner is not one of its own components
  EXPECT_EQ(UniqueComponentName(&owner, "Self"), "Self1");
}

// A title without any identifier in it still gets a valid, unique component name.
TEST(BoardMenus, TitlesWithoutAnIdentifierGetAValidName) {
  Page page;
  // A title with no letters gets the fallback name Item plus a number, while its text stays as
  // given.
  page.Circle("123", htSettings);
  page.Circle("+-", htSettings);
  page.Circle("", htOptions);
  page.Show();
  EXPECT_EQ(page.Entries("&Settings"), QStringList({"123", "+-"}));
  EXPECT_EQ(page.Entries("&Settings", true), QStringList({"Item1", "Item2"}));
  // An empty title makes its menu but no entry.
  ASSERT_NE(page.Menu("&Options"), nullptr);
  EXPECT_TRUE(page.Entries("&Options").isEmpty());
}

// --- Choosing entries and walking through them --------------------------------------------

TEST(BoardMenus, NextAndPreviousWalkTheMenuAndWrap) {
  // Next from LED closes it and opens USB; Next from USB wraps to LED; Previous from LED wraps to
  // USB. The Settings circle stays untouched because a walk stays within one menu.
  ProductPage page;
  page.Show();
  page.Open(page.led);
  ASSERT_TRUE(page.IsOpenAndPinned(page.led, "&Options"));

  page.led->Popup()->NextButton()->click();
  Settle();
  EXPECT_FALSE(page.led->Popup()->isVisible());
  EXPECT_FALSE(page.led->Hot());
  EXPECT_FALSE(page.Entry("&Options", "LED info")->isChecked());
  ASSERT_TRUE(page.IsOpenAndPinned(page.usb, "&Options"));

  page.usb->Popup()->NextButton()->click();
  Settle();
  ASSERT_TRUE(page.IsOpenAndPinned(page.led, "&Options"));
  EXPECT_FALSE(page.usb->Popup()->isVisible());

  page.led->Popup()->PreviousButton()->click();
  Settle();
  EXPECT_TRUE(page.IsOpenAndPinned(page.usb, "&Options"));
  EXPECT_FALSE(page.led->Popup()->isVisible());
  EXPECT_FALSE(page.mode->Hot());
}

// With three entries, Previous from the first wraps to the last and Next from the last wraps to
// the first.
TEST(BoardMenus, NextAndPreviousGoOppositeWays) {
  ProductPage page;
  TBoardHighlight* serial = page.Circle("Serial ports", htOptions);
  page.Show();
  ASSERT_EQ(page.Entries("&Options"), QStringList({"LED info", "USB Connector", "Serial ports"}));
  page.Open(page.led);
  page.led->Popup()->PreviousButton()->click();
  Settle();
  ASSERT_TRUE(page.IsOpenAndPinned(serial, "&Options"));
  EXPECT_FALSE(page.usb->Hot());
  serial->Popup()->NextButton()->click();
  Settle();
  ASSERT_TRUE(page.IsOpenAndPinned(page.led, "&Options"));
  page.led->Popup()->NextButton()->click();
  Settle();
  EXPECT_TRUE(page.IsOpenAndPinned(page.usb, "&Options"));
  EXPECT_FALSE(serial->Hot());
}

// A fresh counter per button: with one entry, both buttons hide the popup exactly once and open it
// again.
TEST(BoardMenus, TheOnlyEntryClosesAndReopens) {
  ProductPage page;
  page.Show();
  page.Open(page.mode);
  TPopupForm* popup = page.mode->Popup();
  ASSERT_NE(popup, nullptr);
  for (QPushButton* button : {popup->PreviousButton(), popup->NextButton()}) {
    HideCounter hides(popup);
    button->click();
    Settle();
    EXPECT_EQ(hides.count, 1) << button->objectName().toStdString();
    EXPECT_TRUE(page.IsOpenAndPinned(page.mode, "&Settings"));
  }
}

// Triggering the entry toggles: it first opens and pins the popup, then closes it and unchecks,
// then opens again; Done also unchecks.
TEST(BoardMenus, ACheckedEntryClosesItsPopup) {
  ProductPage page;
  page.Show();
  QAction* entry = page.Entry("&Options", "USB Connector");
  entry->trigger();
  Settle();
  ASSERT_TRUE(page.IsOpenAndPinned(page.usb, "&Options"));
  entry->trigger();
  Settle();
  EXPECT_FALSE(page.usb->Popup()->isVisible());
  EXPECT_FALSE(entry->isChecked());
  EXPECT_FALSE(page.usb->Hot());
  entry->trigger();
  Settle();
  ASSERT_TRUE(page.IsOpenAndPinned(page.usb, "&Options"));
  page.usb->Popup()->DoneButton()->click();
  Settle();
  EXPECT_FALSE(page.usb->Popup()->isVisible());
  EXPECT_FALSE(entry->isChecked());
}

// Two circles with the same title in one menu share a single entry.
TEST(BoardMenus, LinkedCirclesShareOneEntry) {
  Page page;
  TBoardHighlight* first = page.Circle("LED info", htOptions);
  TBoardHighlight* second = page.Circle("LED info", htOptions);
  page.Show();
  EXPECT_EQ(page.Entries("&Options"), QStringList({"LED info"}));
  // The popup belongs to the second circle; the entry was made by the first.
  second->CMMouseEnter(0);
  second->Click();
  Settle();
  ASSERT_NE(second->Popup(), nullptr);
  EXPECT_EQ(first->Popup(), nullptr);
  QAction* entry = page.Entry("&Options", "LED info");
  EXPECT_TRUE(entry->isChecked());
  entry->trigger();
  Settle();
  EXPECT_FALSE(second->Popup()->isVisible());
  EXPECT_FALSE(entry->isChecked());
  EXPECT_FALSE(first->Hot());
  EXPECT_FALSE(second->Hot());
}

// The declared menu's own item and the separator come before the circles' entries, because entries
// are added at first paint, after both.
TEST(BoardMenus, ADeclaredMenuIsReusedAndItsOwnItemsAreSteppedOver) {
  Page page({"&File", "&Options", "&Help"});
  QMenu* declared = page.Menu("&Options");
  declared->addAction("Declared item");
  TBoardHighlight* led = page.Circle("LED info", htOptions);
  declared->addSeparator();
  TBoardHighlight* usb = page.Circle("USB Connector", htOptions);
  page.Show();
  EXPECT_EQ(page.BarCaptions(), QStringList({"&File", "&Options", "&Help"}));
  EXPECT_EQ(page.Menu("&Options"), declared);
  EXPECT_EQ(page.Entries("&Options"), QStringList({"Declared item", "", "LED info", "USB Connector"}));

  // Items without a circle behind them (the form's own item, a separator) are skipped.
  usb->MenuItemClick(usb);
  Settle();
  ASSERT_NE(usb->Popup(), nullptr);
  usb->Popup()->NextButton()->click();
  Settle();
  ASSERT_NE(led->Popup(), nullptr);
  EXPECT_TRUE(led->Popup()->isVisible());
  EXPECT_TRUE(led->Pinned());
  led->Popup()->PreviousButton()->click();
  Settle();
  EXPECT_TRUE(usb->Popup()->isVisible());
  EXPECT_FALSE(led->Popup()->isVisible());
}

// The entry keeps its old text and the popup takes the new title, so the walk finds no entry and
// the popup stays open.
TEST(BoardMenus, ATitleChangedAfterTheFirstPaintLosesItsEntry) {
  ProductPage page;
  page.Show();
  page.led->SetTitle("LED status");
  EXPECT_EQ(page.Entries("&Options"), QStringList({"LED info", "USB Connector"}));
  page.Open(page.led);
  TPopupForm* popup = page.led->Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->windowTitle(), "LED status");
  EXPECT_FALSE(page.Entry("&Options", "LED info")->isChecked());
  // Previous and Next find no entry and leave the popup open.
  popup->NextButton()->click();
  popup->PreviousButton()->click();
  Settle();
  EXPECT_TRUE(popup->isVisible());
  EXPECT_FALSE(page.usb->Hot());
}

// With the menu cleared before any circle is added, the bar keeps its two captions, Next leaves
// the popup open, and only Done closes it.
TEST(BoardMenus, WithoutAMenuNothingIsListed) {
  Page page;
  page.board->SetMenu(nullptr);
  TBoardHighlight* circle = page.Circle("LED info", htOptions);
  page.Show();
  EXPECT_EQ(page.BarCaptions(), QStringList({"&File", "&Help"}));
  EXPECT_EQ(circle->MainMenu(), nullptr);
  EXPECT_EQ(circle->EntryMenu(), nullptr);
  circle->MenuItemClick(circle);
  Settle();
  ASSERT_NE(circle->Popup(), nullptr);
  circle->Popup()->NextButton()->click();
  Settle();
  EXPECT_TRUE(circle->Popup()->isVisible());
  circle->Popup()->DoneButton()->click();
  Settle();
  EXPECT_FALSE(circle->Popup()->isVisible());
}

}  // namespace
