/*
 * Exercises the setup supporter through its public API and Qt's meta-object: constructor values
 * against the declared "default:" class infos, property storage, the one-time build on the first
 * idle moment (header label, help and tech windows, optional installed-cards window and menu
 * entry), the header caption chosen from the series flag and the card count, the message timer
 * that runs while help is pending or calibration runs, error reporting through message boxes, and
 * who owns what on destruction. BoundDriver, NoTimersLeft and Page are scoped helpers that change
 * process-wide state (driver table, timer refusal, the application's main form and idle handler)
 * and undo it in their destructors, so each test starts unbound, with timers allowed and no main
 * form. Page must be built after a BoundDriver so the card count is in place when Build runs.
 */
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

#include <gtest/gtest.h>

#include <QEventLoop>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaClassInfo>
#include <QMetaProperty>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <stdexcept>

#include "BoardSetup/driver/kordrv.h"
#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/message_timer.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A driver that reports a given number of cards, bound as the binding would bind it.
std::int32_t fakeCardCount = 0;
// Reads a global set by BoundDriver, so the fake can be a plain function pointer with no captured
// state.
std::int32_t FakeGetNumCards() { return fakeCardCount; }

// Construct it before Page so the count is bound when the page is built; its destructor installs
// an empty table, and later tests then see DriverLoaded() false.
class BoundDriver {
 public:
  explicit BoundDriver(std::int32_t cards) {
    fakeCardCount = cards;
    TDriverFunctions functions;
    // Only the card count entry is filled; the rest of the table stays as TDriverFunctions
    // default-constructs it.
    functions.GetNumCards = &FakeGetNumCards;
    SetDriverForTesting(functions, true);
  }
  ~BoundDriver() { SetDriverForTesting({}, false); }
};

// Makes every timer start fail while it lives.
class NoTimersLeft {
 public:
  // The switch is static, so it covers every TMessageTimer, including timers created after this
  // point.
  NoTimersLeft() { TMessageTimer::SetStartRefused(true); }
  ~NoTimersLeft() { TMessageTimer::SetStartRefused(false); }
};

// Runs the event loop until the condition holds. Unlike QTest::qWaitFor the loop really waits
// for events, so the application sees its idle moments.
bool RunUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  // Polls every 10 ms and quits as soon as the condition holds; the single shot ends the loop at
  // the timeout either way.
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (condition()) loop.quit();
  });
  poll.start(10);
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  // Skips the loop when the condition already holds; the final check makes a timeout return false.
  if (!condition()) loop.exec();
  return condition();
}

// A main form with a client area and a File menu, registered as the application's main
// form, carrying a supporter with the product's values.
struct Page {
  // Declared first so form.get() is valid when the supporter below is created; client and
  // supporter are raw because Qt parents own them (the form through setCentralWidget and the
  // constructor argument).
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  QWidget* client = new QWidget;
  TSetupSupporter* supporter = new TSetupSupporter(form.get());

  Page() {
    form->setCentralWidget(client);
    QMenu* file = form->menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("E&xit"));
    form->resize(1000, 700);
    // FirstIdle builds only when a main form is registered; WithoutMainFormNothingIsBuilt clears
    // this again to test that case.
    Application().SetMainForm(form.get());
    supporter->SetCompanyName(QStringLiteral("TORVO"));
    supporter->SetCardNameA(QStringLiteral("NB-QUADPORT"));
    supporter->SetCardNameB(QStringLiteral("NB-QUADPORT"));
    supporter->SetCallHow(QStringLiteral("between 8 am and 5 pm Pacific Time at 1-800-555-0134"));
    supporter->SetMultiPort(true);
    supporter->SetChannels(4);
  }
  ~Page() {
    // The idle handler goes before the main form, so no idle call reaches a page being torn down;
    // the form itself then goes with the unique_ptr, taking client and supporter along.
    Application().SetOnIdle({});
    Application().SetMainForm(nullptr);
  }

  void Build() {
    bool done = true;
    // Calls FirstIdle as the application's idle handler would, so the build happens at once
    // without running an event loop.
    supporter->FirstIdle(&Application(), done);
  }
  // The supporter has exactly one timer child, so findChild finds that one.
  TMessageTimer* Timer() const { return supporter->findChild<TMessageTimer*>(); }
};

struct PropertyCase {
  const char* name;
  QVariant constructed;
  // Compared against the class info named "default:" plus the property name, e.g.
  // "default:Channels" must read "8".
  const char* declaredDefault;  // nullptr: none declared
};

TEST(SetupSupporter, ConstructorValuesAndDeclaredDefaults) {
  TSetupSupporter supporter;
  const PropertyCase cases[] = {
      {"CompanyName", QString(), nullptr},
      {"CardNameA", QString(), nullptr},
      {"CardNameB", QString(), nullptr},
      {"UseCardNameB", false, "false"},
      {"CallHow", QString(), nullptr},
      {"MultiPort", false, "false"},
      {"Channels", QVariant::fromValue<quint8>(8), "8"},
      // Declared False but constructed True: a page that does not mention it gets True.
      {"ChangeButtons", true, "false"},
      {"bSeries", true, "true"},
  };
  const QMetaObject* meta = supporter.metaObject();
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int index = meta->indexOfProperty(c.name);
    // An ASSERT inside the loop ends the whole test, so a missing property stops the later cases
    // too.
    ASSERT_GE(index, 0);
    EXPECT_EQ(meta->property(index).read(&supporter), c.constructed);
    const int info = meta->indexOfClassInfo((QByteArray("default:") + c.name).constData());
    if (c.declaredDefault == nullptr) {
      EXPECT_LT(info, 0);
    } else {
      ASSERT_GE(info, 0);
      EXPECT_STREQ(meta->classInfo(info).value(), c.declaredDefault);
    }
  }
  // The handlers start empty and so convert to false.
  EXPECT_FALSE(supporter.OnBeginCalib());
  EXPECT_FALSE(supporter.OnGetCardString());
  EXPECT_FALSE(supporter.OnGetCalibString());
  EXPECT_FALSE(supporter.OnStopButtonClick());
  EXPECT_FALSE(supporter.OnStartButtonClick());
  EXPECT_EQ(supporter.HeaderLabel(), nullptr);
  EXPECT_EQ(supporter.HelpForm(), nullptr);
  EXPECT_EQ(supporter.TechForm(), nullptr);
  EXPECT_EQ(supporter.PCIForm(), nullptr);
  EXPECT_FALSE(supporter.Calibrating());
  EXPECT_TRUE(supporter.CalibDisplays().isEmpty());
  // The hidden message window exists from the start, without a timer.
  const QList<TMessageTimer*> timers = supporter.findChildren<TMessageTimer*>();
  ASSERT_EQ(timers.size(), 1);
  EXPECT_FALSE(timers.front()->IsActive());
}

TEST(SetupSupporter, PropertiesStoreWhatIsAssigned) {
  TSetupSupporter supporter;
  const std::pair<const char*, QVariant> values[] = {
      {"CompanyName", QStringLiteral("ACME")},
      {"CardNameA", QStringLiteral("A-1")},
      {"CardNameB", QStringLiteral("B-2")},
      {"UseCardNameB", true},
      {"CallHow", QStringLiteral("now")},
      {"MultiPort", true},
      {"Channels", QVariant::fromValue<quint8>(255)},
      {"ChangeButtons", false},
      {"bSeries", false},
  };
  for (const auto& [name, value] : values) {
    SCOPED_TRACE(name);
    // setProperty returns true only for a declared property, so a misspelled name fails here
    // rather than adding a dynamic property.
    EXPECT_TRUE(supporter.setProperty(name, value));
    EXPECT_EQ(supporter.property(name), value);
  }
  // After the loop UseCardNameB is true, so CardName gives CardNameB; switching it off gives
  // CardNameA.
  EXPECT_EQ(supporter.CardName(), QStringLiteral("B-2"));
  supporter.SetUseCardNameB(false);
  EXPECT_EQ(supporter.CardName(), QStringLiteral("A-1"));
}

TEST(SetupSupporter, HelpOpensByItselfAfterTheFirstIdleMomentAndTheHandlerRunsOnce) {
  Page page;
  int idleCalls = 0;
  // The handler only counts and forwards, so idleCalls shows how often the application called it.
  Application().SetOnIdle([&](QObject* sender, bool& done) {
    ++idleCalls;
    page.supporter->FirstIdle(sender, done);
  });
  ASSERT_TRUE(RunUntil([&] { return page.supporter->HelpForm() != nullptr; }));
  // After the first build the application holds no idle handler, which is why idleCalls stays at
  // 1.
  EXPECT_FALSE(Application().OnIdle());
  // The help window appears later than the build, once the timer has ticked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.supporter->HelpForm()->isVisible(); }, 5000));
  // Showing the help window ends the timer's work.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !page.Timer()->IsActive(); }, 5000));
  EXPECT_EQ(idleCalls, 1);
  EXPECT_EQ(page.form->findChildren<THelpForm*>().size(), 1);
  EXPECT_EQ(page.form->findChildren<TTechForm*>().size(), 1);
  EXPECT_EQ(page.client->findChildren<QLabel*>(QStringLiteral("HeaderLabel")).size(), 1);
  EXPECT_FALSE(page.supporter->TechForm()->isVisible());

  // A second call builds nothing more.
  bool done = true;
  // A repeat call must build nothing and leave done as given.
  page.supporter->FirstIdle(&Application(), done);
  EXPECT_EQ(page.form->findChildren<THelpForm*>().size(), 1);
  EXPECT_EQ(page.client->findChildren<QLabel*>(QStringLiteral("HeaderLabel")).size(), 1);
  EXPECT_TRUE(done);
}

TEST(SetupSupporter, ProductPageBuildsNoInstalledCardsWindowAndNoMenuEntry) {
  Page page;
  // This page binds no driver and sets no card lister, so no installed-cards window is made and
  // the File menu keeps its single Exit entry.
  page.Build();
  EXPECT_EQ(page.supporter->PCIForm(), nullptr);
  EXPECT_EQ(page.form->findChildren<TPCIForm*>().size(), 0);
  const QList<QAction*> file = page.form->menuBar()->actions().front()->menu()->actions();
  ASSERT_EQ(file.size(), 1);
  EXPECT_EQ(file.front()->text(), QStringLiteral("E&xit"));
  EXPECT_FALSE(DriverLoaded());
}

TEST(SetupSupporter, HeaderLabel) {
  Page page;
  // Shown first so the geometry and visibility checked below are those of a laid-out window.
  page.form->show();
  page.Build();
  QLabel* header = page.supporter->HeaderLabel();
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->parent(), page.client);
  EXPECT_EQ(header->objectName(), QStringLiteral("HeaderLabel"));
  EXPECT_EQ(header->text(), QStringLiteral("NB-QUADPORT Series Settings Program"));
  EXPECT_EQ(header->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(header->font().family(), QStringLiteral("Tahoma"));
  EXPECT_EQ(header->font().pointSize(), 18);
  EXPECT_TRUE(header->font().bold());
  // A page that leaves room for the header before it is built measures this font.
  EXPECT_EQ(header->font(), TSetupSupporter::HeaderFont());
  EXPECT_EQ(header->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_TRUE(header->isVisible());
  EXPECT_EQ(header->geometry().topLeft(), QPoint(0, 0));
  EXPECT_EQ(header->width(), page.client->width());
  EXPECT_GT(header->height(), 0);
  EXPECT_EQ(Anchors(header), akLeft | akTop | akRight);
  // Aligned to the top: it follows the width of the client area.
  page.form->resize(1200, 700);
  EXPECT_EQ(header->width(), page.client->width());
  EXPECT_EQ(header->geometry().topLeft(), QPoint(0, 0));
}

struct CaptionCase {
  const char* name;
  bool bSeries;
  // Whether OnGetCardString is set; without it the card count does not change the caption.
  bool listsCards;
  std::int32_t cards;
  const char* caption;
};

class SetupSupporterCaption : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(SetupSupporterCaption, HeaderNamesTheOutcome) {
  const CaptionCase& c = GetParam();
  // Records message boxes instead of showing them; a caption case must show none.
  MessageBoxRecorder boxes;
  BoundDriver driver(c.cards);
  Page page;
  page.supporter->SetbSeries(c.bSeries);
  // E.g. not_found_series: series on, lister set, 0 cards gives "No NB-QUADPORT Series Card
  // Found", while no_listing_series with the same 0 cards keeps "NB-QUADPORT Series Settings
  // Program".
  if (c.listsCards) {
    page.supporter->SetOnGetCardString(
        [](QObject*, std::int32_t index) { return QStringLiteral("Card %1").arg(index); });
  }
  page.Build();
  EXPECT_EQ(page.supporter->HeaderLabel()->text(), QString::fromLatin1(c.caption));
  EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, SetupSupporterCaption,
    ::testing::Values(CaptionCase{"no_listing_series", true, false, 0, "NB-QUADPORT Series Settings Program"},
                      CaptionCase{"no_listing_no_series", false, false, 0, "NB-QUADPORT Settings Program"},
                      CaptionCase{"found_series", true, true, 2, "NB-QUADPORT Series Settings Program"},
                      CaptionCase{"found_no_series", false, true, 2, "NB-QUADPORT Settings Program"},
                      CaptionCase{"not_found_series", true, true, 0, "No NB-QUADPORT Series Card Found"},
                      CaptionCase{"not_found_no_series", false, true, 0, "No NB-QUADPORT Found"}),
    [](const auto& info) { return std::string(info.param.name); });

// No BoundDriver here: the driver is not loaded, the lister is never asked, and the caption reads
// as if no card were found.
TEST(SetupSupporter, NotFoundWhenTheDriverIsAbsent) {
  Page page;
  int calls = 0;
  page.supporter->SetOnGetCardString([&](QObject*, std::int32_t) {
    ++calls;
    return QStringLiteral("card");
  });
  page.Build();
  EXPECT_FALSE(DriverLoaded());
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(page.supporter->HeaderLabel()->text(), QStringLiteral("No NB-QUADPORT Series Card Found"));
}

TEST(SetupSupporter, UseCardNameBNamesCardNameBEverywhere) {
  // One bound card plus a lister makes the installed-cards window and a File menu entry that comes
  // first, ahead of Exit, so every text below is built.
  BoundDriver driver(1);
  Page page;
  page.supporter->SetCardNameA(QStringLiteral("AAA-CARD"));
  page.supporter->SetCardNameB(QStringLiteral("BBB-CARD"));
  page.supporter->SetUseCardNameB(true);
  page.supporter->SetOnGetCardString([](QObject*, std::int32_t) { return QStringLiteral("one card"); });
  page.Build();
  const QString texts[] = {
      page.supporter->HeaderLabel()->text(),
      page.supporter->HelpForm()->HelpRich->toPlainText(),
      page.supporter->PCIForm()->windowTitle(),
      page.form->menuBar()->actions().front()->menu()->actions().front()->text(),
  };
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("BBB-CARD")));
    EXPECT_FALSE(text.contains(QStringLiteral("AAA-CARD")));
  }
}

TEST(SetupSupporter, HelpTextFollowsTheSupportersValues) {
  Page page;
  page.Build();
  const QString text = page.supporter->HelpForm()->HelpRich->toPlainText();
  // The help text opens with company, card name and the series caption on its first line; without
  // a card lister it has no card-listing hint.
  EXPECT_TRUE(text.startsWith(QStringLiteral("TORVO NB-QUADPORT Series Settings Program\n")));
  EXPECT_TRUE(text.contains(QStringLiteral("Note:")));
  EXPECT_FALSE(text.contains(QStringLiteral("To see a list of ")));
}

TEST(SetupSupporter, WithoutMainFormNothingIsBuilt) {
  Page page;
  // Undoes the registration Page made, so both the direct call and the idle handler find no main
  // form.
  Application().SetMainForm(nullptr);
  Application().SetOnIdle([&](QObject* sender, bool& done) { page.supporter->FirstIdle(sender, done); });
  page.Build();
  // The idle handler is dropped even though nothing was built, and no timer is started.
  EXPECT_FALSE(Application().OnIdle());
  EXPECT_EQ(page.supporter->HelpForm(), nullptr);
  EXPECT_EQ(page.supporter->HeaderLabel(), nullptr);
  EXPECT_FALSE(page.Timer()->IsActive());
}

TEST(SetupSupporter, TheTimerRunsWhileHelpIsPendingOrCalibrationRuns) {
  Page page;
  page.Build();
  TMessageTimer* timer = page.Timer();
  // After the build the timer runs with the class's interval until help is visible, then stops.
  EXPECT_TRUE(timer->IsActive());
  EXPECT_EQ(timer->Interval(), TSetupSupporter::kTimerInterval);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.supporter->HelpForm()->isVisible(); }, 5000));
  EXPECT_FALSE(timer->IsActive());

  page.supporter->SetOnGetCalibString([](QObject*, std::uint8_t, bool& bad) {
    bad = false;
    return QString();
  });
  page.supporter->SetOnBeginCalib([](QObject*) {});
  // Setting the calibration handlers alone does not restart the timer; SetCalibrating(true) does.
  EXPECT_FALSE(timer->IsActive());
  page.supporter->SetCalibrating(true);
  EXPECT_TRUE(page.supporter->Calibrating());
  EXPECT_TRUE(timer->IsActive());
  // A repeated true and clearing the begin handler keep the same timer running; false stops it,
  // and no second timer object appears.
  page.supporter->SetCalibrating(true);
  page.supporter->SetOnBeginCalib({});
  EXPECT_TRUE(timer->IsActive());
  page.supporter->SetCalibrating(false);
  EXPECT_FALSE(timer->IsActive());
  EXPECT_EQ(page.supporter->findChildren<TMessageTimer*>().size(), 1);
}

TEST(SetupSupporter, NoTimerLeftRaisesOutOfResources) {
  // No Page is needed: starting calibration tries to start a timer even with nothing built.
  TSetupSupporter supporter;
  NoTimersLeft refusal;
  try {
    supporter.SetCalibrating(true);
    FAIL() << "no exception";
  } catch (const EOutOfResources& error) {
    EXPECT_STREQ(error.what(), "Not enough timers available");
  }
  // Assigning a begin handler also tries to start a timer here and throws the same type.
  EXPECT_THROW(supporter.SetOnBeginCalib([](QObject*) {}), EOutOfResources);
}

TEST(SetupSupporter, NoTimerLeftWhileBuildingIsReportedByTheApplication) {
  MessageBoxRecorder boxes;
  NoTimersLeft refusal;
  Page page;
  // The exception leaves FirstIdle and the application reports it as a box with a period appended
  // and a hand icon.
  Application().SetOnIdle([&](QObject* sender, bool& done) { page.supporter->FirstIdle(sender, done); });
  ASSERT_TRUE(RunUntil([&] { return !boxes.Boxes().empty(); }));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Not enough timers available."));
  EXPECT_EQ(boxes.Boxes()[0].flags, MB_OK | MB_ICONHAND);
  // Everything before the timer was built.
  EXPECT_NE(page.supporter->HelpForm(), nullptr);
  EXPECT_EQ(page.supporter->HeaderLabel()->text(), QStringLiteral("NB-QUADPORT Series Settings Program"));
  EXPECT_FALSE(page.supporter->HelpForm()->isVisible());
}

TEST(SetupSupporter, AnExceptionInATickIsReportedAndTheTickingGoesOn) {
  MessageBoxRecorder boxes;
  Page page;
  int begins = 0;
  // Each tick calls this and throws; waiting for two boxes shows the ticks continue after the
  // first error.
  page.supporter->SetOnBeginCalib([&](QObject*) {
    ++begins;
    throw std::runtime_error("reading failed");
  });
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Boxes().size() >= 2; }, 5000));
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("reading failed."));
  EXPECT_EQ(boxes.Boxes()[0].flags, MB_OK | MB_ICONHAND);
  EXPECT_GE(begins, 2);
  EXPECT_TRUE(page.supporter->Calibrating());
  EXPECT_TRUE(page.Timer()->IsActive());
  // Stopped here so the timer does not keep ticking while the page is torn down.
  page.supporter->SetCalibrating(false);
}

TEST(SetupSupporter, CloseButtonClickHidesTheSendersWindow) {
  TSetupSupporter supporter;
  QWidget window;
  auto* button = new QPushButton(&window);
  window.show();
  // The sender is a button inside the shown window, so its window is the one hidden.
  supporter.CloseButtonClick(button);
  EXPECT_FALSE(window.isVisible());
  // Senders that are no controls, or have no window, change nothing.
  window.show();
  // A non-widget sender, a null sender and a parentless button (which is only its own window,
  // never shown) must leave the shown window visible.
  supporter.CloseButtonClick(&supporter);
  supporter.CloseButtonClick(nullptr);
  QPushButton alone;
  supporter.CloseButtonClick(&alone);
  EXPECT_TRUE(window.isVisible());
}

TEST(SetupSupporter, DisplayPCIClickWithoutWindowDoesNothing) {
  Page page;
  page.Build();
  // The product page has no installed-cards window, so the click must handle a null form.
  page.supporter->DisplayPCIClick(nullptr);
  EXPECT_EQ(page.supporter->PCIForm(), nullptr);
}

TEST(SetupSupporter, DestructionEndsTheTimer) {
  Page page;
  page.Build();
  QPointer<TMessageTimer> timer = page.Timer();
  ASSERT_TRUE(timer->IsActive());
  QPointer<THelpForm> help = page.supporter->HelpForm();
  // The timer is the supporter's child and goes with it; the help window's parent is the main
  // form, so it stays.
  delete page.supporter;
  EXPECT_TRUE(timer.isNull());
  // The windows belong to the main form and stay.
  EXPECT_FALSE(help.isNull());

  // The timer started for calibration, without any build, is destroyed the same way.
  TSetupSupporter* calibrating = new TSetupSupporter;
  calibrating->SetCalibrating(true);
  QPointer<TMessageTimer> calibrationTimer = calibrating->findChild<TMessageTimer*>();
  delete calibrating;
  EXPECT_TRUE(calibrationTimer.isNull());
}

TEST(SetupSupporter, DestructionWithNoTimersLeftDoesNotThrow) {
  Page page;
  page.Build();
  NoTimersLeft refusal;
  // Destruction is checked while timer starts are refused, and must not throw even then.
  EXPECT_NO_THROW(delete page.supporter);
}

TEST(SetupSupporter, MainFormDestroysTheWindowsAndTheSupporter) {
  auto page = std::make_unique<Page>();
  page->Build();
  QPointer<TSetupSupporter> supporter = page->supporter;
  QPointer<THelpForm> help = page->supporter->HelpForm();
  QPointer<TTechForm> tech = page->supporter->TechForm();
  QPointer<QLabel> header = page->supporter->HeaderLabel();
  // Deleting the form deletes its children: the supporter, the help and tech windows, and through
  // the client area the header label.
  page.reset();
  EXPECT_TRUE(supporter.isNull());
  EXPECT_TRUE(help.isNull());
  EXPECT_TRUE(tech.isNull());
  EXPECT_TRUE(header.isNull());
}

}  // namespace
