// A page may destroy a component (or its owner) from any handler or slot the component calls:
// the component must notice and touch nothing of itself afterwards. Each case makes one handler
// delete one object and sets off that handler through the component's own path; the sanitized
// build reports any use of the destroyed object.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "BoardSetup/driver/kordrv.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/message_timer.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

using namespace BoardSetup;

namespace {

// Upper bound, in milliseconds, on waiting for a deletion that the component may leave to the
// event loop.
constexpr int kWaitMs = 5000;

// Card-count function given to the test driver. It reports exactly one card.
std::int32_t OneCard() { return 1; }

// Runs a function once when the watched object gets an event of the given type.
class EventHook : public QObject {
 public:
  // The hook installs itself as an event filter on the watched object without becoming its child.
  // Its lifetime is held by its owner (Page::hook), not by the watched object.
  EventHook(QObject* watched, QEvent::Type type, std::function<void()> action)
      : FType(type), FAction(std::move(action)) {
    watched->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // std::exchange empties FAction before calling it. The action therefore runs at most once,
    // even when it causes another event of the same type on the watched object.
    if (event->type() == FType && FAction) std::exchange(FAction, {})();
    // The event is always passed on: the hook only watches it.
    return QObject::eventFilter(watched, event);
  }

 private:
  QEvent::Type FType;
  std::function<void()> FAction;
};

// A main window with a File menu and every component on it: a supporter, a board with a
// circle, an option panel with two jumpers and a three-pin jumper. Each case names the one
// object its handler destroys (the victim).
struct Page {
  // The form owns every widget below through Qt parenting. Destroying the Page destroys whatever a
  // case has not already deleted.
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  // Created without a parent; setCentralWidget in the constructor hands it to the form.
  QWidget* client = new QWidget;
  TSetupSupporter* supporter = new TSetupSupporter(form.get());
  TBoardImage* board = nullptr;
  TBoardHighlight* circle = nullptr;
  TRadioPanel* panel = nullptr;
  TTwoJumper* first = nullptr;
  TTwoJumper* second = nullptr;
  TThreeJumper* three = nullptr;
  // Becomes null however the victim is destroyed, which is how each case detects that its deletion
  // happened.
  QPointer<QObject> victim;
  // Counts calls of Destroy. Each case must run its handler exactly once.
  int handled = 0;
  std::unique_ptr<EventHook> hook;

  Page() {
    form->setCentralWidget(client);
    form->menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    form->resize(800, 600);
    // Registers the form as the application's main form; the destructor clears the registration.
    Application().SetMainForm(form.get());
    board = new TBoardImage(client);
    board->SetAutoSize(false);
    board->setGeometry(10, 10, 300, 200);
    circle = new TBoardHighlight(board);
    circle->setGeometry(40, 40, TBoardHighlight::kDefaultSize, TBoardHighlight::kDefaultSize);
    circle->SetTitle(QStringLiteral("Termination"));
    panel = new TRadioPanel(client);
    panel->setGeometry(350, 10, 200, 100);
    panel->SetRadioEnabled(true);
    first = new TTwoJumper(panel);
    second = new TTwoJumper(panel);
    second->move(60, 0);
    three = new TThreeJumper(client);
    three->move(350, 150);
    supporter->SetCardNameA(QStringLiteral("RELAY-1"));
    supporter->SetChannels(2);
  }
  ~Page() {
    // Removes the event filter first, then resets the application-wide hooks and the test driver,
    // so nothing set by one case reaches the next.
    hook.reset();
    Application().SetMessageBoxHook({});
    Application().SetOnIdle({});
    Application().SetMainForm(nullptr);
    SetDriverForTesting({}, false);
  }

  // What every case's handler does.
  void Destroy() {
    ++handled;
    // If the victim is already gone the QPointer yields null, and deleting null does nothing. The
    // call is still counted in handled.
    delete victim.data();
  }
  std::function<void()> Destroyer() {
    // Captures this, so the functor must not outlive the Page. The connect calls pass the Page's
    // own form as context, so the connection ends with the form.
    return [this] { Destroy(); };
  }
  // A calibration that reads every channel well.
  void ReadWell() {
    // Every channel reads "1.0" with the bad flag cleared, so the calibration does not take its
    // failure path.
    supporter->SetOnGetCalibString([](QObject*, std::uint8_t, bool& bad) {
      bad = false;
      return QStringLiteral("1.0");
    });
  }
  void BuildWindows() {
    bool done = true;
    // Calls the supporter's first-idle step with done already true. The cases treat this call as
    // building the supporter's windows.
    supporter->FirstIdle(&Application(), done);
  }
};

// Kept at file scope so that its address stays valid after arrange returns, because
// AddCalibDisplay is given &readings. It becomes null once the combo box is destroyed with the
// form.
QPointer<QComboBox> readings;

// One mouse event, at the middle of the widget, as the window system delivers it.
void Mouse(QWidget* widget, QEvent::Type type) {
  // Uses local coordinates for the widget and mapToGlobal for the screen position, the two
  // positions a QMouseEvent carries.
  const QPointF at = QRectF(widget->rect()).center();
  // A press or double-click reports the left button as the cause and as held. A release reports it
  // as the cause but not held, and a move reports no button.
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                                    ? Qt::MouseButtons(Qt::LeftButton)
                                    : Qt::MouseButtons(Qt::NoButton);
  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
  // sendEvent delivers synchronously, so the handler, and any deletion it makes, has run by the
  // time this returns.
  QApplication::sendEvent(widget, &event);
}

void Click(QWidget* widget) {
  const QPointer<QWidget> alive(widget);
  Mouse(widget, QEvent::MouseButtonPress);
  // The press may delete the widget. The release is sent only if the QPointer shows the widget
  // still alive, so Click itself never touches a destroyed widget.
  if (alive) Mouse(widget, QEvent::MouseButtonRelease);
}

struct DeletionCase {
  const char* name;
  // Makes one handler or slot destroy an object and names that object as the victim.
  std::function<void(Page&)> arrange;
  // Sets the handler off through the component's own path.
  std::function<void(Page&)> trigger;
};

// Starting a calibration is the trigger shared by every calibration-tick case.
void Calibrate(Page& page) { page.supporter->SetCalibrating(true); }

const DeletionCase kCases[] = {
    // The supporter, from the handlers and signals of building its windows.
    {"SupporterInCardHandler",
     [](Page& p) {
       p.victim = p.supporter;
       TDriverFunctions driver;
       driver.GetNumCards = &OneCard;
       // A driver reporting one card makes building the windows ask for that card's description,
       // which is where the handler deletes the supporter.
       SetDriverForTesting(driver, true);
       p.supporter->SetOnGetCardString([&p](QObject*, std::int32_t) {
         p.Destroy();
         return QStringLiteral("a card");
       });
     },
     [](Page& p) { p.BuildWindows(); }},
    {"SupporterInCardDescribedSlot",
     [](Page& p) {
       p.victim = p.supporter;
       TDriverFunctions driver;
       driver.GetNumCards = &OneCard;
       SetDriverForTesting(driver, true);
       p.supporter->SetOnGetCardString([](QObject*, std::int32_t) { return QStringLiteral("a card"); });
       // The slot deletes the supporter while the supporter is still emitting cardDescribed.
       QObject::connect(p.supporter, &TSetupSupporter::cardDescribed, p.form.get(), p.Destroyer());
     },
     [](Page& p) { p.BuildWindows(); }},
    {"SupporterWhenTheHelpWindowShows",
     [](Page& p) {
       p.victim = p.supporter;
       // Windows are built during arrange so that HelpForm exists to be hooked. The trigger does
       // nothing, so the hook must fire while the test waits in the event loop.
       p.BuildWindows();
       p.hook = std::make_unique<EventHook>(p.supporter->HelpForm(), QEvent::Show, p.Destroyer());
     },
     [](Page&) {}},
    // The supporter, from every step of a calibration tick.
    {"SupporterInBeginCalib",
     [](Page& p) {
       p.victim = p.supporter;
       p.ReadWell();
       p.supporter->SetOnBeginCalib([&p](QObject*) { p.Destroy(); });
     },
     Calibrate},
    {"SupporterInCalibrationTickSlot",
     [](Page& p) {
       p.victim = p.supporter;
       p.ReadWell();
       QObject::connect(p.supporter, &TSetupSupporter::calibrationTick, p.form.get(), p.Destroyer());
     },
     Calibrate},
    {"SupporterWhenAControlHides",
     [](Page& p) {
       p.victim = p.supporter;
       p.ReadWell();
       // Static for the same reason as readings: AddCalibDisplay receives the pointer's address,
       // which must outlive arrange.
       static QPointer<QWidget> hidden;
       hidden = new QLabel(QStringLiteral("idle"), p.client);
       p.supporter->AddCalibDisplay({nullptr, nullptr, &hidden, 0});
       // The form is shown so that hiding the label produces a real Hide event for the hook.
       p.form->show();
       p.hook = std::make_unique<EventHook>(hidden.data(), QEvent::Hide, p.Destroyer());
     },
     Calibrate},
    {"SupporterInCalibString",
     [](Page& p) {
       p.victim = p.supporter;
       // The bad flag is left untouched, and the supporter is destroyed in the middle of reading a
       // channel.
       p.supporter->SetOnGetCalibString([&p](QObject*, std::uint8_t, bool&) {
         p.Destroy();
         return QStringLiteral("1.0");
       });
     },
     Calibrate},
    {"SupporterInCalibReadingSlot",
     [](Page& p) {
       p.victim = p.supporter;
       p.ReadWell();
       QObject::connect(p.supporter, &TSetupSupporter::calibReading, p.form.get(), p.Destroyer());
     },
     Calibrate},
    {"SupporterWhenTheReadingListChanges",
     [](Page& p) {
       p.victim = p.supporter;
       p.ReadWell();
       readings = new QComboBox(p.client);
       p.supporter->AddCalibDisplay({&readings, nullptr, nullptr, 0});
       QObject::connect(readings, &QComboBox::currentIndexChanged, p.form.get(), p.Destroyer());
     },
     Calibrate},
    {"SupporterInTheMissingHandlerBox",
     [](Page& p) {
       p.victim = p.supporter;
       // No calibration-string handler is set in this case. The message-box hook stands in for the
       // box, destroys the supporter and answers 1.
       Application().SetMessageBoxHook([&p](const QString&, const QString&, unsigned) {
         p.Destroy();
         return 1;
       });
     },
     Calibrate},
    {"SupporterInTheTotalFailureBox",
     [](Page& p) {
       p.victim = p.supporter;
       // Every reading comes back as "bad", so the box the hook answers is the failure box named
       // by the case.
       p.supporter->SetOnGetCalibString([](QObject*, std::uint8_t, bool&) { return QStringLiteral("bad"); });
       Application().SetMessageBoxHook([&p](const QString&, const QString&, unsigned) {
         p.Destroy();
         return 4;  // Retry
       });
     },
     Calibrate},
    // The board, from its mouse events and signals.
    {"BoardInOnClick",
     [](Page& p) { p.victim = p.board, p.board->SetOnClick([&p](QObject*) { p.Destroy(); }); },
     [](Page& p) { Click(p.board); }},
    {"BoardInClickedSlot",
     [](Page& p) {
       p.victim = p.board;
       QObject::connect(p.board, &TBoardImage::clicked, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Click(p.board); }},
    {"BoardInOnMouseDown",
     [](Page& p) {
       p.victim = p.board;
       p.board->SetOnMouseDown([&p](QObject*, TMouseButton, TShiftState, int, int) { p.Destroy(); });
     },
     [](Page& p) { Mouse(p.board, QEvent::MouseButtonPress); }},
    {"BoardInMousePressedSlot",
     [](Page& p) {
       p.victim = p.board;
       QObject::connect(p.board, &TBoardImage::mousePressed, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Mouse(p.board, QEvent::MouseButtonPress); }},
    {"BoardInOnMouseMove",
     [](Page& p) {
       p.victim = p.board;
       p.board->SetOnMouseMove([&p](QObject*, TShiftState, int, int) { p.Destroy(); });
     },
     [](Page& p) { Mouse(p.board, QEvent::MouseMove); }},
    {"BoardInOnMouseUp",
     [](Page& p) {
       p.victim = p.board;
       p.board->SetOnMouseUp([&p](QObject*, TMouseButton, TShiftState, int, int) { p.Destroy(); });
     },
     [](Page& p) { Click(p.board); }},
    {"BoardInOnDblClick",
     [](Page& p) { p.victim = p.board, p.board->SetOnDblClick([&p](QObject*) { p.Destroy(); }); },
     [](Page& p) { Mouse(p.board, QEvent::MouseButtonDblClick); }},
    // The circle, from its mouse events, its click and its popup's close.
    {"CircleInOnClick",
     [](Page& p) { p.victim = p.circle, p.circle->SetOnClick([&p](QObject*) { p.Destroy(); }); },
     [](Page& p) { Click(p.circle); }},
    {"CircleInOnMouseDown",
     [](Page& p) {
       p.victim = p.circle;
       p.circle->SetOnMouseDown([&p](QObject*, TMouseButton, TShiftState, int, int) { p.Destroy(); });
     },
     [](Page& p) { Mouse(p.circle, QEvent::MouseButtonPress); }},
    {"CircleInMouseMovedSlot",
     [](Page& p) {
       p.victim = p.circle;
       // With mouse tracking on, a move with no button held still reaches the circle as a
       // mouse-move event.
       p.circle->setMouseTracking(true);
       QObject::connect(p.circle, &TBoardHighlight::mouseMoved, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Mouse(p.circle, QEvent::MouseMove); }},
    {"CircleInMouseReleasedSlot",
     [](Page& p) {
       p.victim = p.circle;
       QObject::connect(p.circle, &TBoardHighlight::mouseReleased, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Click(p.circle); }},
    {"CircleInMenuEntryAddedSlot",
     [](Page& p) {
       p.victim = p.circle;
       // Gives the board the form's menu bar, the menu into which the circle adds its entry.
       p.board->SetMenu(p.form->menuBar());
       QObject::connect(p.circle, &TBoardHighlight::menuEntryAdded, p.form.get(), p.Destroyer());
     },
     // The circle lists itself in the menu at its first paint.
     [](Page& p) {
       p.form->show();
       // repaint paints synchronously, so the circle's first paint and its menu entry happen
       // inside the trigger.
       p.circle->repaint();
     }},
    {"CircleInItsPopupsOnClose",
     [](Page& p) {
       p.victim = p.circle;
       // The trigger finds the popup with findChild, which relies on the popup being a QObject
       // child of the circle.
       auto* popup = new TPopupForm(p.circle, p.circle);
       popup->SetOnClose([&p](QObject*, TCloseAction&) { p.Destroy(); });
     },
     [](Page& p) { p.circle->findChild<TPopupForm*>()->close(); }},
    // The popup, from its close handler and its closing signal.
    {"PopupInOnClose",
     [](Page& p) {
       auto* popup = new TPopupForm(p.circle, p.circle);
       p.victim = popup;
       popup->SetOnClose([&p](QObject*, TCloseAction&) { p.Destroy(); });
     },
     [](Page& p) { p.circle->findChild<TPopupForm*>()->close(); }},
    {"PopupInClosingSlot",
     [](Page& p) {
       auto* popup = new TPopupForm(p.circle, p.circle);
       p.victim = popup;
       QObject::connect(popup, &TPopupForm::closing, p.form.get(), p.Destroyer());
     },
     [](Page& p) { p.circle->findChild<TPopupForm*>()->close(); }},
    // The jumpers and their panel, from the jumpers' state and click.
    {"ThreeJumperInStateSlot",
     [](Page& p) {
       p.victim = p.three;
       QObject::connect(p.three, &TThreeJumper::jumperStateChanged, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Click(p.three); }},
    {"ThreeJumperInOnClick",
     [](Page& p) { p.victim = p.three, p.three->SetOnClick([&p](QObject*) { p.Destroy(); }); },
     [](Page& p) { Click(p.three); }},
    {"PanelWhenAnotherJumperOpens",
     [](Page& p) {
       p.victim = p.panel;
       // The second jumper starts closed, so clicking the first changes the panel's selection and
       // opens the second jumper.
       p.second->SetClosed(true);
       QObject::connect(p.second, &TTwoJumper::closedChanged, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Click(p.first); }},
    {"PanelInOnRadioChange",
     [](Page& p) {
       p.victim = p.panel;
       p.second->SetClosed(true);
       p.panel->SetOnRadioChange([&p](QObject*) { p.Destroy(); });
     },
     [](Page& p) { Click(p.first); }},
    {"PanelInRadioChangedSlot",
     [](Page& p) {
       p.victim = p.panel;
       p.second->SetClosed(true);
       QObject::connect(p.panel, &TRadioPanel::radioChanged, p.form.get(), p.Destroyer());
     },
     [](Page& p) { Click(p.first); }},
};

class DeletedInHandler : public testing::TestWithParam<DeletionCase> {};

TEST_P(DeletedInHandler, TheComponentTouchesNothingOfTheDestroyedObject) {
  Page page;
  GetParam().arrange(page);
  // The victim must be set by arrange; a null pointer would pass the wait below without any
  // deletion.
  ASSERT_FALSE(page.victim.isNull());
  GetParam().trigger(page);
  // qWaitFor runs the event loop, so a deletion made later through posted events also counts. A
  // synchronous deletion passes at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return page.victim.isNull(); }, kWaitMs));
  // The handler must not be entered a second time.
  EXPECT_EQ(page.handled, 1);
  // The program goes on: the events the deletion left behind are delivered.
  QCoreApplication::sendPostedEvents();
  // Delivers the events left over after the deletion, so any later touch of the destroyed object
  // happens within this test.
  QCoreApplication::processEvents();
}

INSTANTIATE_TEST_SUITE_P(Handlers, DeletedInHandler, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DeletionCase>& info) { return info.param.name; });

// The timer's procedure may destroy the timer itself, and still read what it keeps.
TEST(DeletedInHandler, TimerProcedureDestroysItsTimer) {
  QPointer<TMessageTimer> timer;
  auto ticks = std::make_shared<int>(0);
  int seen = 0;
  // After deleting its timer, the procedure still increments through its captured copy of ticks.
  // seen is 1 only if that single call ran to its end.
  timer = new TMessageTimer([&timer, &seen, ticks] {
    delete timer.data();
    seen = ++*ticks;
  });
  // Start must succeed; the wait below then gives the timer time to fire.
  ASSERT_TRUE(timer->Start(1));
  EXPECT_TRUE(QTest::qWaitFor([&] { return timer.isNull(); }, kWaitMs));
  EXPECT_EQ(seen, 1);
}

}  // namespace
