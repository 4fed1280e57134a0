/*
 * Checks what the setup supporter builds on its first idle call. It asks the bound driver for a
 * card count, asks the card-string handler once per index, lists the non-empty texts in the cards
 * window's memo, sets the header caption and adds a menu entry to the first "&File" menu. Each
 * test binds a fake driver through BoundDriver, then builds a Page that registers a main form and
 * its supporter, then calls Build or lets the idle handler do the building. Page's destructor
 * clears the idle handler and the main form, so no test leaves them set for the next one.
 */
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BoardSetup/driver/kordrv.h"
#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/message_timer.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A driver that reports a given number of cards, bound as the binding would bind it.
std::int32_t fakeCardCount = 0;
// A plain function pointer cannot capture, so the count reaches the driver table through this
// global, which BoundDriver sets before binding.
std::int32_t FakeGetNumCards() { return fakeCardCount; }

class BoundDriver {
 public:
  // Only GetNumCards is filled in the table. The destructor unbinds with an empty table, so a test
  // that builds no BoundDriver, such as DriverAbsentIsNoCard, sees no driver loaded.
  explicit BoundDriver(std::int32_t cards) {
    fakeCardCount = cards;
    TDriverFunctions functions;
    functions.GetNumCards = &FakeGetNumCards;
    SetDriverForTesting(functions, true);
  }
  ~BoundDriver() { SetDriverForTesting({}, false); }
};

// Runs the event loop until the condition holds; the loop really waits for events, so the
// application sees its idle moments.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  // The loop is a real QEventLoop rather than a busy check, so posted events and idle moments are
  // processed while it waits.
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  // Polls every 10 ms; the single-shot timer below ends the wait after timeoutMs even if the
  // condition never holds.
  poll.start(10);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  // A condition that already holds skips the loop entirely; the final check is returned, so a
  // timeout gives false.
  if (!condition()) loop.exec();
  return condition();
}

// A main form whose menu bar has the given top-level menus (none: no menu bar at all), each
// with one command, registered as the application's main form, and a supporter whose page
// describes cards with `texts` (card i gets texts[i], beyond them an empty text).
struct Page {
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  // The supporter is a child of the form, so destroying the form through the unique_ptr also
  // destroys it. It relies on form being declared first, so the form exists when this initialiser
  // runs.
  TSetupSupporter* supporter = new TSetupSupporter(form.get());
  // Indices in the order the handler was asked, with the matching sender arguments in senders.
  std::vector<std::int32_t> asked;
  std::vector<QObject*> senders;

  explicit Page(const QStringList& menus = {QStringLiteral("&File"), QStringLiteral("&Help")},
                const QStringList& texts = {}) {
    form->setCentralWidget(new QWidget);
    for (const QString& title : menus) form->menuBar()->addMenu(title)->addAction(QStringLiteral("Command"));
    form->resize(1000, 700);
    Application().SetMainForm(form.get());
    supporter->SetCompanyName(QStringLiteral("TORVO"));
    supporter->SetCardNameA(QStringLiteral("NB-QUADPORT"));
    // texts is captured by value, so the handler outlives the constructor's argument. Any index
    // past the list gets an empty QString, which the tests treat as a card with no text.
    supporter->SetOnGetCardString([this, texts](QObject* sender, std::int32_t index) {
      asked.push_back(index);
      senders.push_back(sender);
      return index < texts.size() ? texts[index] : QString();
    });
  }
  // Clears the global application state before the members go, so a later test starts with no idle
  // handler and no main form.
  ~Page() {
    Application().SetOnIdle({});
    Application().SetMainForm(nullptr);
  }

  // Calls FirstIdle directly rather than through the idle handler, so the page is fully built when
  // Build returns, without running the event loop.
  void Build() {
    bool done = true;
    supporter->FirstIdle(&Application(), done);
  }
  TPCIForm* Cards() const { return supporter->PCIForm(); }
  QString Memo() const { return supporter->PCIForm()->PCIMemo->toPlainText(); }
  QString Header() const { return supporter->HeaderLabel()->text(); }
  // Indexes the menu bar's top-level actions, so menu must name an existing menu.
  QList<QAction*> Commands(int menu) const { return form->menuBar()->actions()[menu]->menu()->actions(); }
};

const QString kEntryCaption = QStringLiteral("Display NB-QUADPORT Cards Installed");
const QString kFound = QStringLiteral("NB-QUADPORT Series Settings Program");
const QString kNotFound = QStringLiteral("No NB-QUADPORT Series Card Found");

// Card 1's text is empty, so only cards 0 and 2 reach the memo, joined by a newline. The handler
// is still asked about every index.
TEST(InstalledCards, ListsTheCardsWithATextInOrder) {
  BoundDriver driver(3);
  Page page({QStringLiteral("&File")}, {QStringLiteral("Card zero"), QString(), QStringLiteral("Card two")});
  page.Build();
  EXPECT_EQ(page.asked, (std::vector<std::int32_t>{0, 1, 2}));
  for (QObject* sender : page.senders) EXPECT_EQ(sender, page.supporter);
  EXPECT_EQ(page.Memo(), QStringLiteral("Card zero\nCard two"));
  EXPECT_EQ(page.Header(), kFound);
  EXPECT_TRUE(page.Cards()->isVisible());
}

// The signal follows each description with the handler's text, before the text is listed, and
// also for a card the handler leaves out.
TEST(InstalledCards, CardDescribedFollowsEachDescription) {
  BoundDriver driver(3);
  Page page({QStringLiteral("&File")}, {QStringLiteral("Card zero"), QString(), QStringLiteral("Card two")});
  // A snapshot taken at each emission: the handler call count and the memo at that moment show
  // where the signal falls in the order.
  struct TSeen {
    std::int32_t index;
    QString text;
    std::size_t asked;
    QString memo;
  };
  std::vector<TSeen> seen;
  QObject::connect(page.supporter, &TSetupSupporter::cardDescribed, [&](qint32 index, const QString& text) {
    seen.push_back({index, text, page.asked.size(), page.Memo()});
  });
  page.Build();
  ASSERT_EQ(seen.size(), 3u);
  // Expected memo at each emission. Card 0's signal comes before its text is listed, so the memo
  // is empty. Card 1 has no text, so the memo still reads "Card zero" when card 2's signal fires.
  const QString memos[] = {QString(), QStringLiteral("Card zero"), QStringLiteral("Card zero")};
  const QString texts[] = {QStringLiteral("Card zero"), QString(), QStringLiteral("Card two")};
  for (std::size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].index, static_cast<std::int32_t>(i));
    EXPECT_EQ(seen[i].text, texts[i]);
    EXPECT_EQ(seen[i].asked, i + 1) << "emitted after the handler of the same card, before the next";
    EXPECT_EQ(seen[i].memo, memos[i]) << "emitted before the text is listed";
  }
  EXPECT_EQ(page.Memo(), QStringLiteral("Card zero\nCard two"));
}

class InstalledCardsNone : public ::testing::TestWithParam<std::int32_t> {};

// A count of zero or below, even INT32_MIN, asks the handler nothing and shows "No Card Found".
TEST_P(InstalledCardsNone, NoCardAskNobody) {
  BoundDriver driver(GetParam());
  Page page;
  page.Build();
  EXPECT_TRUE(page.asked.empty());
  EXPECT_EQ(page.Memo(), QStringLiteral("No Card Found"));
  EXPECT_EQ(page.Header(), kNotFound);
}

INSTANTIATE_TEST_SUITE_P(Counts, InstalledCardsNone, ::testing::Values(0, -1, INT32_MIN));

// The handler is asked about both cards, but with no text at all the page reads as having no card.
TEST(InstalledCards, EveryTextEmptyIsNoCard) {
  BoundDriver driver(2);
  Page page({QStringLiteral("&File")}, {QString(), QString()});
  page.Build();
  EXPECT_EQ(page.asked, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(page.Memo(), QStringLiteral("No Card Found"));
  EXPECT_EQ(page.Header(), kNotFound);
}

// With bSeries off, the not-found header leaves out the word "Series".
TEST(InstalledCards, NotFoundWithoutSeriesInTheHeader) {
  BoundDriver driver(0);
  Page page;
  page.supporter->SetbSeries(false);
  page.Build();
  EXPECT_EQ(page.Header(), QStringLiteral("No NB-QUADPORT Found"));
}

// No BoundDriver here, so no driver is loaded and the handler is never asked, even though a text
// for card 0 exists.
TEST(InstalledCards, DriverAbsentIsNoCard) {
  Page page({QStringLiteral("&File")}, {QStringLiteral("Card zero")});
  page.Build();
  EXPECT_FALSE(DriverLoaded());
  EXPECT_TRUE(page.asked.empty());
  EXPECT_EQ(page.Memo(), QStringLiteral("No Card Found"));
  EXPECT_EQ(page.Header(), kNotFound);
}

struct MenuCase {
  const char* name;
  QStringList menus;
  int menuWithEntry;  // -1: no entry anywhere
};

class InstalledCardsMenu : public ::testing::TestWithParam<MenuCase> {};

// The cases show the match: only a title exactly "&File" qualifies, so "File" and "&file" get
// nothing. Only the first of two "&File" menus gets the entry. The entry goes before the menu's
// existing command and belongs to that menu.
TEST_P(InstalledCardsMenu, EntryGoesFirstIntoTheFirstFileMenu) {
  const MenuCase& c = GetParam();
  BoundDriver driver(1);
  Page page(c.menus, {QStringLiteral("Card zero")});
  page.Build();
  for (int menu = 0; menu < c.menus.size(); ++menu) {
    SCOPED_TRACE(menu);
    const QList<QAction*> commands = page.Commands(menu);
    if (menu == c.menuWithEntry) {
      ASSERT_EQ(commands.size(), 2);
      QAction* entry = commands[0];
      EXPECT_EQ(entry->objectName(), QStringLiteral("DisplayPCI"));
      EXPECT_EQ(entry->text(), kEntryCaption);
      EXPECT_EQ(entry->parent(), page.form->menuBar()->actions()[menu]->menu());
      EXPECT_EQ(commands[1]->text(), QStringLiteral("Command"));
    } else {
      ASSERT_EQ(commands.size(), 1);
      EXPECT_EQ(commands[0]->text(), QStringLiteral("Command"));
    }
  }
  // Without menus the supporter makes no menu bar of its own.
  if (c.menus.isEmpty()) {
    EXPECT_EQ(page.form->menuWidget(), nullptr);
  }
  // The window is built and open whatever the menu.
  ASSERT_NE(page.Cards(), nullptr);
  EXPECT_TRUE(page.Cards()->isVisible());
  EXPECT_EQ(page.Memo(), QStringLiteral("Card zero"));
}

INSTANTIATE_TEST_SUITE_P(Menus, InstalledCardsMenu,
                         ::testing::Values(MenuCase{"file_and_help", {"&File", "&Help"}, 0},
                                           MenuCase{"file_after_help", {"&Help", "&File"}, 1},
                                           MenuCase{"two_file_menus", {"&File", "&File"}, 0},
                                           MenuCase{"file_without_accelerator", {"File", "&Help"}, -1},
                                           MenuCase{"file_in_lower_case", {"&file"}, -1},
                                           MenuCase{"no_menus", {}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The expected button position depends on the platform's default window width, so it is measured
// from a freshly shown dialog first.
TEST(InstalledCards, WindowAndControls) {
  BoundDriver driver(1);
  // The outer width that a new window of the platform starts with.
  QMainWindow reference;
  QDialog fresh(&reference, Qt::Dialog);
  fresh.show();
  const int newWindowWidth = fresh.frameGeometry().width();

  Page page({QStringLiteral("&File")}, {QStringLiteral("Card zero")});
  page.Build();
  TPCIForm* cards = page.Cards();
  EXPECT_EQ(cards->objectName(), QStringLiteral("PCIForm"));
  EXPECT_EQ(cards->windowTitle(), QStringLiteral("NB-QUADPORT Cards installed"));
  EXPECT_EQ(cards->parent(), page.form.get());
  EXPECT_TRUE(cards->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(cards->isModal());

  // Direct children come back in creation order, so the memo must be created before the button.
  const QList<QWidget*> controls = cards->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(controls.size(), 2);
  EXPECT_EQ(controls[0], cards->PCIMemo);
  EXPECT_EQ(controls[1], cards->CloseButton);

  EXPECT_EQ(cards->PCIMemo->objectName(), QStringLiteral("PCIMemo"));
  EXPECT_EQ(cards->PCIMemo->font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(cards->PCIMemo->font().pointSize(), 10);
  EXPECT_TRUE(cards->PCIMemo->font().bold());
  EXPECT_TRUE(cards->PCIMemo->isReadOnly());
  EXPECT_EQ(cards->PCIMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(cards->PCIMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

  EXPECT_EQ(cards->CloseButton->objectName(), QStringLiteral("CloseButton"));
  EXPECT_EQ(cards->CloseButton->text(), QStringLiteral("Close"));
  EXPECT_EQ(cards->focusWidget(), cards->CloseButton);

  // Placed from the new window's width, then moved with the memo by the fit; not centred
  // again afterwards.
  const QRect button((newWindowWidth - 73) / 2, 105, 73, 25);
  const QRect memo(8, 8, 305, 89);
  const QRect bounds = button.united(memo);
  EXPECT_EQ(cards->size(), bounds.size());
  EXPECT_EQ(cards->PCIMemo->geometry(), memo.translated(-bounds.topLeft()));
  EXPECT_EQ(cards->CloseButton->geometry(), button.translated(-bounds.topLeft()));
  EXPECT_EQ(Anchors(cards->PCIMemo), akLeft | akTop | akRight | akBottom);
  EXPECT_EQ(Anchors(cards->CloseButton), TAnchors(akBottom));
}

struct HideCase {
  const char* name;
  void (*act)(TPCIForm*);
};

class InstalledCardsHide : public ::testing::TestWithParam<HideCase> {};

// Whether hidden by the Close button, by Escape or by the close box, the window is only hidden.
// The menu entry shows the same window again, with its memo and size unchanged.
TEST_P(InstalledCardsHide, HidesAndTheMenuEntryShowsItAgainUnchanged) {
  BoundDriver driver(1);
  Page page({QStringLiteral("&File")}, {QStringLiteral("Card zero")});
  page.Build();
  TPCIForm* cards = page.Cards();
  // Waits until the window is actually on screen, so the click, key or close acts on a window that
  // is really shown and its size is taken from there.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(cards));
  const QSize size = cards->size();
  GetParam().act(cards);
  EXPECT_FALSE(cards->isVisible());
  page.Commands(0)[0]->trigger();
  EXPECT_TRUE(cards->isVisible());
  EXPECT_EQ(page.supporter->PCIForm(), cards);
  EXPECT_EQ(page.Memo(), QStringLiteral("Card zero"));
  EXPECT_EQ(cards->size(), size);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, InstalledCardsHide,
    ::testing::Values(HideCase{"close_button",
                               [](TPCIForm* f) { QTest::mouseClick(f->CloseButton, Qt::LeftButton); }},
                      HideCase{"escape", [](TPCIForm* f) { QTest::keyClick(f, Qt::Key_Escape); }},
                      HideCase{"close_box", [](TPCIForm* f) { f->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The help text must end with a sentence quoting the menu entry's own caption, so the two cannot
// drift apart.
TEST(InstalledCards, HelpTextNamesTheMenuEntry) {
  BoundDriver driver(1);
  Page page({QStringLiteral("&File")}, {QStringLiteral("Card zero")});
  page.Build();
  const QString help = page.supporter->HelpForm()->HelpRich->toPlainText();
  EXPECT_TRUE(help.endsWith(QStringLiteral("To see a list of NB-QUADPORT cards installed, click \"") +
                            page.Commands(0)[0]->text() + QStringLiteral("\" under the File menu.\n\n")));
}

// Building runs here through the idle handler under a real event loop. The throw on card 1 then
// becomes one message box: its text is the exception's message with a full stop added, with MB_OK
// and MB_ICONHAND.
TEST(InstalledCards, AHandlerThatThrowsEndsTheBuildingAndIsReported) {
  MessageBoxRecorder boxes;
  BoundDriver driver(3);
  Page page;
  page.supporter->SetOnGetCardString([&](QObject*, std::int32_t index) -> QString {
    page.asked.push_back(index);
    if (index == 1) throw std::runtime_error("card 1 unreadable");
    return QStringLiteral("Card %1").arg(index);
  });
  // Forwards the sender and done flag unchanged, as Application passes them to the idle handler.
  Application().SetOnIdle([&](QObject* sender, bool& done) { page.supporter->FirstIdle(sender, done); });
  ASSERT_TRUE(RunUntil([&] { return !boxes.Boxes().empty(); }));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("card 1 unreadable."));
  EXPECT_EQ(boxes.Boxes()[0].flags, MB_OK | MB_ICONHAND);
  // Afterwards no idle handler is set, and card 2 is never asked for.
  EXPECT_FALSE(Application().OnIdle());
  EXPECT_EQ(page.asked, (std::vector<std::int32_t>{0, 1}));
  // What was built before stays; the header gets no caption and the help does not open.
  EXPECT_EQ(page.Memo(), QStringLiteral("Card 0"));
  EXPECT_EQ(page.Header(), QString());
  EXPECT_FALSE(page.supporter->findChild<TMessageTimer*>()->IsActive());
  EXPECT_FALSE(page.supporter->HelpForm()->isVisible());
  // The program goes on: the menu entry still works.
  page.Cards()->hide();
  page.Commands(0)[0]->trigger();
  EXPECT_TRUE(page.Cards()->isVisible());
}

}  // namespace
