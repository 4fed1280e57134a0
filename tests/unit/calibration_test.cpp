/*
 * Tests the calibration loop of a TSetupSupporter. While Calibrating is true, its TMessageTimer
 * ticks; each tick runs OnBeginCalib and then asks OnGetCalibString for every channel, writing
 * "Channel n\t<text>" into each registered display's reading list. ScriptedBoxes takes over
 * message boxes through the application hook, answers them from a script, and records whether the
 * timer and calibration were still running when each box appeared. Page builds a form holding a
 * supporter, a reading list, a calibration button and a control hidden while calibrating, and it
 * counts calls to each handler. The tests cover the missing-handler box, the total-failure box
 * with Retry and Cancel, signal order, button swapping, display edge cases, exceptions and the
 * display limit.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <memory>
#include <stdexcept>
#include <vector>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/click_event.h"
#include "BoardSetup/platform/message_timer.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

using namespace BoardSetup;

namespace {

// These are the raw flags expected on the two boxes. Each test also compares them with the named
// flag combination, so the constant and the names must agree.
constexpr unsigned kMissingHandlerFlags = 0x50030;
constexpr unsigned kTotalFailureFlags = 0x50135;
// These are the exact texts and captions the tests expect, so any change in wording fails them.
const QString kMissingHandlerText =
    QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned.");
const QString kMissingHandlerTitle = QStringLiteral("OnGetCalibString Not Assigned");
const QString kTotalFailureText = QStringLiteral(
    "Total A/D failure. The card may not be installed, or it may be installed at a different base address.");
const QString kTotalFailureTitle = QStringLiteral("Total A/D failure");

// Answers message boxes from a script (IDCANCEL when it runs out) and notes, for each box,
// whether the timer still ran while the box was open.
class ScriptedBoxes {
 public:
  // One record per box shown. timerActive and calibrating are sampled inside the hook, which is
  // how the tests prove that calibration was already paused before the box appeared.
  struct Box {
    QString text, caption;
    unsigned flags;
    bool timerActive, calibrating;
  };

  // Answers are taken from the front of the deque in order. For example, {IDRETRY, IDCANCEL}
  // answers the first box Retry, the second Cancel, and every later box IDCANCEL. The hook
  // captures this object, so it has to be removed before the object dies.
  ScriptedBoxes(TSetupSupporter* supporter, std::deque<int> answers) : FAnswers(std::move(answers)) {
    Application().SetMessageBoxHook(
        [this, supporter](const QString& text, const QString& caption, unsigned flags) {
          FBoxes.push_back({text, caption, flags, supporter->findChild<TMessageTimer*>()->IsActive(),
                            supporter->Calibrating()});
          if (FAnswers.empty()) return IDCANCEL;
          const int answer = FAnswers.front();
          FAnswers.pop_front();
          return answer;
        });
  }
  // Clears the hook so boxes shown after the test never reach this object. Each test declares this
  // object after its Page, so it is destroyed first.
  ~ScriptedBoxes() { Application().SetMessageBoxHook({}); }

  const std::vector<Box>& Boxes() const { return FBoxes; }

 private:
  std::deque<int> FAnswers;
  std::vector<Box> FBoxes;
};

// A calibrating page: a reading list with a line per channel (and one more), a calibration
// button captioned "Stop" whose handler counts stops, and a control hidden while calibrating.
// The display entry names the page's variables, as a page's members would be named.
struct Page {
  // form is the parent of the supporter and of every control, so destroying form deletes all of
  // them.
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  TSetupSupporter* supporter = new TSetupSupporter(form.get());
  // These are QPointers because the display entry stores their addresses. The supporter reads the
  // variables on each use, so reassigning them redirects the display, and deleting a widget nulls
  // its variable.
  QPointer<QComboBox> Readings = new QComboBox(form.get());
  QPointer<QAbstractButton> Button = new QPushButton(QStringLiteral("Stop"), form.get());
  QPointer<QWidget> Hidden = new QLabel(QStringLiteral("idle"), form.get());
  // begins, starts and stops count OnBeginCalib, start-handler and stop-handler calls
  // respectively.
  int begins = 0;
  int starts = 0;
  int stops = 0;
  std::vector<int> channels;  // every channel asked, in order

  explicit Page(int listLines = 5) {
    for (int i = 0; i < listLines; ++i) Readings->addItem(QStringLiteral("line %1").arg(i));
    supporter->SetChannels(4);
    supporter->AddCalibDisplay({&Readings, &Button, &Hidden, 7});
    SetOnClick(Button, [this](QObject*) { ++stops; });
    supporter->SetOnStartButtonClick([this](QObject*) { ++starts; });
    supporter->SetOnBeginCalib([this](QObject*) { ++begins; });
    form->show();
  }

  // Readings: channel i reads "1.<i>"; `clear` and `set` say which channels clear or set
  // ItsAllBad.
  void Read(std::vector<int> clear = {0}, std::vector<int> set = {}) {
    // clear is applied before set, so a channel listed in both ends with ItsAllBad true. With the
    // default clear {0}, channel 0 clears the flag and no tick fails. Read({}) makes every tick a
    // total failure.
    supporter->SetOnGetCalibString(
        [this, clear, set](QObject* sender, std::uint8_t channel, bool& itsAllBad) {
          EXPECT_EQ(sender, supporter);
          channels.push_back(channel);
          if (std::find(clear.begin(), clear.end(), channel) != clear.end()) itsAllBad = false;
          if (std::find(set.begin(), set.end(), channel) != set.end()) itsAllBad = true;
          return QStringLiteral("1.%1").arg(channel);
        });
  }

  // Finds the supporter's timer by its child type.
  TMessageTimer* Timer() const { return supporter->findChild<TMessageTimer*>(); }
  // Counts finished ticks as channels asked divided by the channel count; for example, 9 channels
  // asked with 4 channels gives 2. It divides by Channels(), so it is only used while that count
  // is non-zero.
  int Ticks() const { return static_cast<int>(channels.size()) / supporter->Channels(); }
  // Waits up to 5 s while processing events, which is what lets the timer fire.
  bool WaitForTicks(int ticks) {
    return QTest::qWaitFor([&] { return Ticks() >= ticks; }, 5000);
  }
  QStringList Lines() const {
    QStringList lines;
    for (int i = 0; i < Readings->count(); ++i) lines << Readings->itemText(i);
    return lines;
  }
};

// With no OnGetCalibString, the first tick still runs OnBeginCalib once. It then shows the
// missing-handler box with the timer stopped and Calibrating already false; the script answers OK.
TEST(Calibration, WithoutOnGetCalibStringTheBoxStopsCalibration) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {IDOK});
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes().empty(); }, 5000));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const ScriptedBoxes::Box& box = boxes.Boxes()[0];
  EXPECT_EQ(box.text, kMissingHandlerText);
  EXPECT_EQ(box.caption, kMissingHandlerTitle);
  EXPECT_EQ(box.flags, kMissingHandlerFlags);
  EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST);
  EXPECT_FALSE(box.timerActive);
  EXPECT_FALSE(box.calibrating);
  EXPECT_EQ(page.begins, 1);
  // After OK: the button reads Start again and starts, and no further tick comes.
  EXPECT_EQ(page.Button->text(), QStringLiteral("Start"));
  // The click now reaches the start handler, not the stop handler, which shows that the button's
  // handler was swapped along with its caption.
  page.Button->click();
  EXPECT_EQ(page.starts, 1);
  EXPECT_EQ(page.stops, 0);
  EXPECT_FALSE(page.supporter->Calibrating());
  EXPECT_FALSE(page.Timer()->IsActive());
  // Nothing was read, so nothing was hidden.
  EXPECT_FALSE(page.Hidden->isHidden());
}

// Read() clears ItsAllBad on channel 0, so no failure box appears and polling goes on until two
// ticks have finished.
TEST(Calibration, EachTickReadsEveryChannelInOrder) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {});
  page.Read();
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(page.WaitForTicks(2));
  page.supporter->SetCalibrating(false);
  // The first eight channels asked must be 0 to 3, twice.
  const std::vector<int> firstTwoTicks(page.channels.begin(), page.channels.begin() + 8);
  EXPECT_EQ(firstTwoTicks, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3}));
  // A whole number of ticks shows that turning the property off never stops a tick halfway through
  // its channels.
  EXPECT_EQ(page.channels.size() % 4, 0u);
  // The four channel lines are rewritten, and the fifth line keeps its original text.
  EXPECT_EQ(page.Lines(),
            (QStringList{"Channel 0\t1.0", "Channel 1\t1.1", "Channel 2\t1.2", "Channel 3\t1.3", "line 4"}));
  // The hidden control stays hidden after Calibrating is set false.
  EXPECT_TRUE(page.Hidden->isHidden());
  // One OnBeginCalib runs per tick.
  EXPECT_EQ(page.begins, page.Ticks());
  EXPECT_TRUE(boxes.Boxes().empty());
  // Stopping by the property leaves the buttons alone.
  EXPECT_EQ(page.Button->text(), QStringLiteral("Stop"));
}

// The signals of a tick, in order with the events: calibrationTick just before OnBeginCalib,
// calibReading after each OnGetCalibString with its text and ItsAllBad as the handler left it,
// before the reading is shown.
TEST(Calibration, SignalsComeWithTheirEvents) {
  // Both handlers are replaced here, so the begins counter is not used, and the log alone records
  // the order.
  Page page;
  ScriptedBoxes boxes(page.supporter, {});
  QStringList log;
  page.supporter->SetOnBeginCalib([&](QObject*) { log << QStringLiteral("OnBeginCalib"); });
  page.supporter->SetOnGetCalibString([&](QObject*, std::uint8_t channel, bool& itsAllBad) {
    log << QStringLiteral("OnGetCalibString %1").arg(channel);
    // Channel 1 reads well and clears ItsAllBad.
    if (channel == 1) itsAllBad = false;
    return QStringLiteral("r%1").arg(channel);
  });
  QObject::connect(page.supporter, &TSetupSupporter::calibrationTick, [&] {
    log << QStringLiteral("calibrationTick");
    EXPECT_TRUE(page.supporter->Calibrating());
  });
  QObject::connect(page.supporter, &TSetupSupporter::calibReading,
                   [&](quint8 channel, const QString& text, bool itsAllBad) {
                     log << QStringLiteral("calibReading %1 %2 %3").arg(channel).arg(text).arg(itsAllBad);
                     // The list still shows the original line when calibReading fires, so the
                     // signal comes before the reading is written.
                     EXPECT_EQ(page.Readings->itemText(channel), QStringLiteral("line %1").arg(channel))
                         << "emitted before the reading is shown";
                   });
  page.supporter->SetCalibrating(true);
  // Ten entries are one full tick: the tick signal, OnBeginCalib, and an ask-and-signal pair for
  // each of the 4 channels.
  ASSERT_TRUE(QTest::qWaitFor([&] { return log.size() >= 10; }, 5000));
  page.supporter->SetCalibrating(false);
  EXPECT_EQ(log.mid(0, 10),
            (QStringList{"calibrationTick", "OnBeginCalib", "OnGetCalibString 0", "calibReading 0 r0 1",
                         "OnGetCalibString 1", "calibReading 1 r1 0", "OnGetCalibString 2",
                         "calibReading 2 r2 0", "OnGetCalibString 3", "calibReading 3 r3 0"}));
  EXPECT_EQ(page.Lines().first(), QStringLiteral("Channel 0\tr0"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

// A calibration button given back its Start state tells its click by the signal, just before
// the page's start handler, and also when the page has no start handler.
TEST(Calibration, StartButtonClickedComesWithTheStartHandler) {
  // The same checks run with a start handler and without one. SetOnStartButtonClick({}) clears the
  // handler.
  for (const bool withHandler : {true, false}) {
    SCOPED_TRACE(withHandler ? "with a start handler" : "without one");
    Page page;
    QStringList log;
    if (withHandler) {
      page.supporter->SetOnStartButtonClick([&](QObject* sender) {
        EXPECT_EQ(sender, page.Button);
        log << QStringLiteral("OnStartButtonClick");
      });
    } else {
      page.supporter->SetOnStartButtonClick({});
    }
    QObject::connect(page.supporter, &TSetupSupporter::startButtonClicked, [&](QObject* button) {
      EXPECT_EQ(button, page.Button);
      log << QStringLiteral("startButtonClicked");
    });
    // StopCalibration(nullptr) gives the button back its Start state; the empty log shows that
    // doing so fires nothing.
    page.supporter->StopCalibration(nullptr);
    EXPECT_TRUE(log.isEmpty()) << "giving the button back clicks nothing";
    // startButtonClicked is logged before OnStartButtonClick. stops staying 0 shows that the stop
    // handler no longer runs.
    page.Button->click();
    const QStringList expected = withHandler ? QStringList{"startButtonClicked", "OnStartButtonClick"}
                                             : QStringList{"startButtonClicked"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(page.stops, 0);
  }
}

// clear and set list the channels that clear or set ItsAllBad, and failure says whether the
// total-failure box is expected.
struct BadCase {
  const char* name;
  std::vector<int> clear;
  std::vector<int> set;
  bool failure;
};

class CalibrationItsAllBad : public ::testing::TestWithParam<BadCase> {};

// The flag's value after the last channel decides the outcome. In one_clears_a_later_one_sets,
// channel 1 clears it and channel 3 sets it, ending true, so the box appears. In
// set_then_cleared_again, the sequence is clear, set, clear, ending false, so no box appears.
TEST_P(CalibrationItsAllBad, OneGoodChannelAvoidsTheFailureBox) {
  const BadCase& c = GetParam();
  Page page;
  // Cancelling the failure box stops calibration, so a failing case has exactly one tick.
  ScriptedBoxes boxes(page.supporter, {IDCANCEL});
  std::vector<bool> passedIn;
  page.supporter->SetOnGetCalibString([&](QObject*, std::uint8_t channel, bool& itsAllBad) {
    passedIn.push_back(itsAllBad);
    page.channels.push_back(channel);
    if (std::find(c.clear.begin(), c.clear.end(), channel) != c.clear.end()) itsAllBad = false;
    if (std::find(c.set.begin(), c.set.end(), channel) != c.set.end()) itsAllBad = true;
    return QString();
  });
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(page.WaitForTicks(1));
  // The flag starts True and is shared by the channels of one tick.
  ASSERT_GE(passedIn.size(), 1u);
  EXPECT_TRUE(passedIn[0]);
  if (c.failure) {
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(page.Ticks(), 1);
    EXPECT_FALSE(page.supporter->Calibrating());
  } else {
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(page.supporter->Calibrating());
  }
  // Stops the timer before the page is destroyed.
  page.supporter->SetCalibrating(false);
}

INSTANTIATE_TEST_SUITE_P(Cases, CalibrationItsAllBad,
                         ::testing::Values(BadCase{"no_channel_clears", {}, {}, true},
                                           BadCase{"first_clears", {0}, {}, false},
                                           BadCase{"last_clears", {3}, {}, false},
                                           BadCase{"one_clears_a_later_one_sets", {1}, {3}, true},
                                           BadCase{"set_then_cleared_again", {0, 3}, {1}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// No channel clears the flag, so every tick fails. Retry resumes for one more tick (begins becomes
// 2), that tick fails again, and Cancel then stops calibration.
TEST(Calibration, TotalFailureRetryResumesAndCancelStops) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {IDRETRY, IDCANCEL});
  page.Read({});
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Boxes().size() >= 2; }, 5000));
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  for (const ScriptedBoxes::Box& box : boxes.Boxes()) {
    EXPECT_EQ(box.text, kTotalFailureText);
    EXPECT_EQ(box.caption, kTotalFailureTitle);
    EXPECT_EQ(box.flags, kTotalFailureFlags);
    EXPECT_EQ(box.flags, MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST);
    EXPECT_FALSE(box.timerActive);
    EXPECT_FALSE(box.calibrating);
  }
  // Retry gave one more tick; Cancel stopped for good and restored the button.
  EXPECT_EQ(page.Ticks(), 2);
  EXPECT_EQ(page.begins, 2);
  EXPECT_FALSE(page.supporter->Calibrating());
  EXPECT_FALSE(page.Timer()->IsActive());
  EXPECT_EQ(page.Button->text(), QStringLiteral("Start"));
  // After Cancel, the restored Start button runs the start handler exactly once.
  page.Button->click();
  EXPECT_EQ(page.starts, 1);
}

struct StopCase {
  const char* name;
  // readings false leaves OnGetCalibString unset, so the missing-handler path is taken instead of
  // the total-failure one.
  bool readings;  // false: OnGetCalibString missing
};

class CalibrationChangeButtonsOff : public ::testing::TestWithParam<StopCase> {};

// With ChangeButtons off, neither failure path swaps the button. The script holds enough answers
// for either path, but only the first box is waited for.
TEST_P(CalibrationChangeButtonsOff, LeavesTheButtonsAsTheyWere) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {IDCANCEL, IDOK});
  page.supporter->SetChangeButtons(false);
  if (GetParam().readings) page.Read({});
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes().empty(); }, 5000));
  EXPECT_FALSE(page.supporter->Calibrating());
  // The button still reads "Stop", and its click still reaches the stop handler.
  EXPECT_EQ(page.Button->text(), QStringLiteral("Stop"));
  page.Button->click();
  EXPECT_EQ(page.stops, 1);
  EXPECT_EQ(page.starts, 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CalibrationChangeButtonsOff,
                         ::testing::Values(StopCase{"total_failure", true},
                                           StopCase{"missing_handler", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stop is synchronous, before any event loop runs, so no tick or box happens. The button is
// relabelled Start, but its click then reaches neither handler: the stop handler was removed and
// no start handler exists.
TEST(Calibration, StopCalibrationWithoutStartHandlerLeavesTheButtonWithoutThePagesHandler) {
  Page page;
  page.supporter->SetOnStartButtonClick({});
  page.supporter->SetCalibrating(true);
  page.supporter->StopCalibration(nullptr);
  EXPECT_FALSE(page.supporter->Calibrating());
  EXPECT_EQ(page.Button->text(), QStringLiteral("Start"));
  page.Button->click();
  EXPECT_EQ(page.stops, 0);
  EXPECT_EQ(page.starts, 0);
}

// Every display entry is written in turn. Entries whose list variable is null, or that have no
// variable at all, are skipped.
TEST(Calibration, ShowChannelReadingWritesEveryDisplay) {
  Page page;
  QPointer<QComboBox> second = new QComboBox(page.form.get());
  second->addItems({"a", "b", "c"});
  QPointer<QComboBox> noList;
  page.supporter->AddCalibDisplay({&second, nullptr, nullptr, 0});
  page.supporter->AddCalibDisplay({&noList, nullptr, nullptr, 0});
  page.supporter->AddCalibDisplay({});
  page.supporter->ShowChannelReading(2, QStringLiteral("1.25"));
  EXPECT_EQ(page.Readings->itemText(2), QStringLiteral("Channel 2\t1.25"));
  EXPECT_EQ(second->itemText(2), QStringLiteral("Channel 2\t1.25"));
  // Index 2 already exists in the three-line list, so the write replaces that line and the count
  // stays 3.
  EXPECT_EQ(second->count(), 3);
  page.supporter->ShowChannelReading(0, QString());
  // Empty text still produces the channel prefix and the tab.
  EXPECT_EQ(second->itemText(0), QStringLiteral("Channel 0\t"));
  // A list destroyed while the page's variable still names it is passed by.
  delete second.data();
  page.supporter->ShowChannelReading(1, QStringLiteral("2.5"));
  EXPECT_EQ(page.Readings->itemText(1), QStringLiteral("Channel 1\t2.5"));
}

// A list with fewer lines than channels grows to hold the readings instead of failing.
TEST(Calibration, ShortReadingListGrows) {
  // Only two lines exist, so the list must grow to the four channels.
  Page page(2);
  page.Read();
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(page.WaitForTicks(1));
  page.supporter->SetCalibrating(false);
  EXPECT_EQ(page.Lines(),
            (QStringList{"Channel 0\t1.0", "Channel 1\t1.1", "Channel 2\t1.2", "Channel 3\t1.3"}));

  // empty is declared first, so the supporter and the QPointer are destroyed before the list.
  QComboBox empty;
  QPointer<QComboBox> list = &empty;
  TSetupSupporter supporter;
  supporter.AddCalibDisplay({&list, nullptr, nullptr, 0});
  // Channel 255 is the largest uint8_t value. The list grows to 256 lines, and the lines skipped
  // on the way are left empty.
  supporter.ShowChannelReading(255, QStringLiteral("x"));
  ASSERT_EQ(empty.count(), 256);
  EXPECT_EQ(empty.itemText(254), QString());
  EXPECT_EQ(empty.itemText(255), QStringLiteral("Channel 255\tx"));
}

// Each use reads the entry's variables anew, and variables that hold no control are passed by.
TEST(Calibration, DisplayVariablesAreReadAtEachUse) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {IDCANCEL});
  QComboBox* other = new QComboBox(page.form.get());
  other->addItems({"", "", "", ""});
  QComboBox* first = page.Readings;
  QWidget* hidden = page.Hidden;
  QAbstractButton* button = page.Button;
  page.Readings = nullptr;
  page.Hidden = nullptr;
  page.Read();
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(page.WaitForTicks(1));
  // Pointing the variable at another list mid-calibration makes later ticks write there.
  page.Readings = other;
  ASSERT_TRUE(QTest::qWaitFor([&] { return other->itemText(3) == QStringLiteral("Channel 3\t1.3"); }, 5000));
  // With the button variable null and every channel failing, Cancel stops calibration but leaves
  // the original button reading "Stop".
  page.Button = nullptr;
  page.Read({});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !boxes.Boxes().empty(); }, 5000));
  EXPECT_FALSE(page.supporter->Calibrating());
  EXPECT_EQ(first->itemText(0), QStringLiteral("line 0"));
  EXPECT_FALSE(hidden->isHidden());
  EXPECT_EQ(button->text(), QStringLiteral("Stop"));
}

// With zero channels, ticks still run OnBeginCalib but ask no channel. No total-failure box
// appears, even though nothing ever clears the flag. Ticks() is not used here because it would
// divide by zero.
TEST(Calibration, ZeroChannelsPollNothingAndReportNoFailure) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {});
  page.Read({});
  page.supporter->SetChannels(0);
  page.supporter->SetCalibrating(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.begins >= 2; }, 5000));
  EXPECT_TRUE(page.channels.empty());
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_TRUE(page.supporter->Calibrating());
  EXPECT_TRUE(page.Hidden->isHidden());
  page.supporter->SetCalibrating(false);
}

TEST(Calibration, AnExceptionFromTheReadingsIsReportedAndPollingGoesOn) {
  Page page;
  ScriptedBoxes boxes(page.supporter, {});
  // Channel 1 throws on every tick.
  page.supporter->SetOnGetCalibString([](QObject*, std::uint8_t channel, bool&) -> QString {
    if (channel == 1) throw std::runtime_error("channel 1 is silent");
    return QStringLiteral("ok");
  });
  page.supporter->SetCalibrating(true);
  // A second box proves that polling resumed after the first report. The script is empty, so each
  // box is answered IDCANCEL.
  ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Boxes().size() >= 2; }, 5000));
  // The box shows the exception's message with a trailing period, using the OK-and-hand flags.
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("channel 1 is silent."));
  EXPECT_EQ(boxes.Boxes()[0].flags, MB_OK | MB_ICONHAND);
  // The tick ended where the exception left it: channel 0 written, the others not.
  EXPECT_EQ(page.Lines().mid(0, 2), (QStringList{"Channel 0\tok", "line 1"}));
  EXPECT_TRUE(page.supporter->Calibrating());
  page.supporter->SetCalibrating(false);
}

TEST(Calibration, TheDisplayListHoldsWhatAnEightBitWalkReaches) {
  TSetupSupporter supporter;
  // Default-constructed entries count toward the limit too. The entry after kMaxCalibDisplays is
  // refused, and the list holds 256 entries, one per uint8_t value.
  for (int i = 0; i < TSetupSupporter::kMaxCalibDisplays; ++i) EXPECT_TRUE(supporter.AddCalibDisplay({}));
  EXPECT_FALSE(supporter.AddCalibDisplay({}));
  EXPECT_EQ(supporter.CalibDisplays().size(), 256);
}

}  // namespace
