// The test window of a channel and the port part of the Channel Plan window, on ptys: a
// loopback run to its end, Stop, closing the window while a test runs, two-wire RS-485
// without a peer, and Apply to Ports on a port whose driver has no RS-485 control.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <termios.h>

#include <QApplication>
#include <QLayout>
#include <QTest>

#include "app/files/settings_store.h"
#include "app/page/channel_plan_window.h"
#include "app/ports/channel_port_controls.h"
#include "app/ports/port_test_window.h"
#include "support/plan_document.h"
#include "support/pty_plug.h"

using namespace BoardSetup;

namespace {

bool Free(const TPty& pty) {
  if (flock(pty.Slave(), LOCK_EX | LOCK_NB) != 0) return false;
  flock(pty.Slave(), LOCK_UN);
  return true;
}

// Channel A's test window over a plan whose channel A is on `port` in `mode`, and channel B on
// `peer` when one is given.
struct TestWindow {
  TestPlanDocument document;
  std::unique_ptr<TPortTestWindow> window;

  TestWindow(const QString& port, TChannelMode mode, const QString& peer, bool shown = false)
      : document(PlanOf(mode), PortsOf(port, peer)) {
    window = std::make_unique<TPortTestWindow>(nullptr, document.get(), 0);
    if (!shown) return;
    window->SecondsBox()->setValue(1);
    window->BaudList()->setCurrentIndex(window->BaudList()->findData(921600));
    window->show();
  }
  TPortTestWindow* operator->() const { return window.get(); }

  static TChannelPlan PlanOf(TChannelMode mode) {
    TChannelPlan plan;
    plan.SetMode(0, mode);
    return plan;
  }
  static TChannelPorts PortsOf(const QString& port, const QString& peer) {
    TChannelPorts ports;
    ports.SetPort(0, port);
    ports.SetPort(1, peer);
    return ports;
  }
};

// A shown window for a test of a second at the card's highest rate.
TestWindow LoopbackWindow(const TPty& pty, TChannelMode mode = TChannelMode(), const QString& peer = {}) {
  return TestWindow(pty.Path(), mode, peer, true);
}

// Starts an hour's test with Start and waits until the plug has passed data back: the test is
// then running on the line. False when no data came within the limit.
bool StartAnHoursTest(const TestWindow& window, const TPlug& plug) {
  window->SecondsBox()->setValue(3600);
  QTest::mouseClick(window->StartButton(), Qt::LeftButton);
  return QTest::qWaitFor([&] { return plug.Passed() > 0; }, 20000);
}

TEST(PortTestWindow, ALoopbackRunsToItsEndAndPasses) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  auto window = LoopbackWindow(pty);
  EXPECT_EQ(window->BaudList()->count() > 0, true);
  EXPECT_EQ(window->ConnectionList()->currentData().toString(), QString()) << "loopback first";
  QTest::mouseClick(window->StartButton(), Qt::LeftButton);
  EXPECT_TRUE(window->Running());
  EXPECT_FALSE(window->StartButton()->isEnabled());
  EXPECT_TRUE(window->StopButton()->isEnabled());
  EXPECT_FALSE(Free(pty)) << "the test holds the port";
  QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 30000);
  EXPECT_TRUE(window->ResultLabel()->text().startsWith(QLatin1String("PASS ")))
      << window->ResultLabel()->text().toStdString();
  EXPECT_TRUE(window->CountsLabel()->text().contains(QLatin1String("0 lost, 0 wrong, 0 out of order")));
  EXPECT_EQ(window->ProgressBar()->value(), window->ProgressBar()->maximum());
  EXPECT_TRUE(Free(pty));
}

TEST(PortTestWindow, StopEndsTheTestAndReleasesThePort) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  auto window = LoopbackWindow(pty);
  ASSERT_TRUE(StartAnHoursTest(window, plug));
  QTest::mouseClick(window->StopButton(), Qt::LeftButton);
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(window->ResultLabel()->text().startsWith(QLatin1String("STOPPED ")))
      << window->ResultLabel()->text().toStdString();
  EXPECT_TRUE(window->StartButton()->isEnabled());
  EXPECT_TRUE(Free(pty));
  // The bar stays where the test stopped: an hour's test stopped at once is near its start.
  EXPECT_LT(window->ProgressBar()->value(), window->ProgressBar()->maximum() / 10);
}

// A run that received nothing says what to check, in the result's own area: the form above it
// keeps the height its fields need, at every width the window may get.
TEST(PortTestWindow, ANothingReceivedResultSaysWhatToCheckAndLeavesTheFormWhole) {
  TPty pty;
  TPlug silent(pty, pkSilent);
  auto window = LoopbackWindow(pty);
  window->SecondsBox()->setValue(1);
  window->show();
  QTest::mouseClick(window->StartButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window->Running(), 30000);
  const QString result = window->ResultLabel()->text();
  EXPECT_TRUE(result.startsWith(QLatin1String("FAIL "))) << result.toStdString();
  EXPECT_TRUE(result.endsWith(
      QStringLiteral("Nothing came back: is a loopback plug fitted to %1 (TX to RX)?").arg(pty.Path())))
      << result.toStdString();
  for (const int width : {window->minimumSizeHint().width(), 400, 900}) {
    window->resize(width, window->minimumSizeHint().height());
    QTRY_COMPARE(window->width(), std::max(width, window->minimumSizeHint().width()));
    window->layout()->activate();
    for (QWidget* field :
         std::initializer_list<QWidget*>{window->ConnectionList(), window->BaudList(), window->SecondsBox(),
                                         window->StartButton(), window->ProgressBar()}) {
      EXPECT_GE(field->height(), field->minimumSizeHint().height())
          << field->objectName().toStdString() << " at " << width;
    }
  }
}

TEST(PortTestWindow, ClosingTheWindowDuringATestRestoresThePort) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  termios before{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &before), 0);
  auto window = LoopbackWindow(pty);
  ASSERT_TRUE(StartAnHoursTest(window, plug));
  window->close();
  EXPECT_FALSE(window->Running());
  termios after{};
  ASSERT_EQ(tcgetattr(pty.Slave(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_TRUE(Free(pty));
}

// The window tests the channel as the plan has it now: a port taken away in the Channel Plan
// (or by an undo) ends a running test at once and is never written again; a new mode changes
// what the window offers.
TEST(PortTestWindow, FollowsThePlanAndStopsATestWhosePortIsTakenAway) {
  TPty pty;
  TPlug plug(pty, pkEcho);
  auto window = LoopbackWindow(pty);
  ASSERT_TRUE(StartAnHoursTest(window, plug));

  window.document->ChangePort(0, QString());
  EXPECT_FALSE(window->Running());
  EXPECT_TRUE(Free(pty)) << "the port is let go";
  EXPECT_TRUE(window->ResultLabel()->text().startsWith(QLatin1String("Stopped because Channel A's port")))
      << window->ResultLabel()->text().toStdString();
  EXPECT_EQ(window->Heading()->text(),
            QStringLiteral("Channel A has no port: choose one in the Channel Plan."));
  EXPECT_FALSE(window->StartButton()->isEnabled());
  QTest::mouseClick(window->StartButton(), Qt::LeftButton);
  EXPECT_FALSE(window->Running());

  window.document->UndoStack()->undo();
  EXPECT_EQ(window->Device(), pty.Path());
  EXPECT_TRUE(window->StartButton()->isEnabled());
  TChannelPlan twoWire;
  twoWire.SetMode(0, TChannelMode(TChannelMode::cmTwoWire));
  window.document->ChangePlan(twoWire);
  EXPECT_TRUE(window->Heading()->text().endsWith(TChannelMode(TChannelMode::cmTwoWire).Name()));
  EXPECT_EQ(window->ConnectionList()->findData(QString()), -1) << "a two-wire port does not hear itself";
}

TEST(PortTestWindow, APortThatCannotOpenIsNamedAndNothingRuns) {
  TestWindow window(QStringLiteral("/dev/no-such-port"), TChannelMode(), QString());
  QTest::mouseClick(window->StartButton(), Qt::LeftButton);
  EXPECT_FALSE(window->Running());
  EXPECT_EQ(window->ResultLabel()->text(),
            QStringLiteral("Could not start: /dev/no-such-port: no such port"));
}

TEST(PortTestWindow, TwoWireIsTestedPortToPortOnly) {
  TPty pty;
  TPty peer;
  const TChannelMode twoWire(TChannelMode::cmTwoWire);
  auto alone = LoopbackWindow(pty, twoWire);
  EXPECT_EQ(alone->ConnectionList()->count(), 0);
  EXPECT_FALSE(alone->StartButton()->isEnabled());
  auto* note = alone->findChild<QLabel*>(QStringLiteral("TwoWireNote"));
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->text().contains(QLatin1String("no other channel has a port")));

  TPlug cable(pty, pkEcho, 0, &peer);
  auto paired = LoopbackWindow(pty, twoWire, peer.Path());
  ASSERT_EQ(paired->ConnectionList()->count(), 1);
  EXPECT_EQ(paired->ConnectionList()->currentData().toString(), peer.Path());
  QTest::mouseClick(paired->StartButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!paired->Running(), 30000);
  EXPECT_TRUE(paired->ResultLabel()->text().startsWith(QLatin1String("PASS ")))
      << paired->ResultLabel()->text().toStdString();
}

TSerialPortInfo PtyPort(const TPty& pty, int index) {
  TSerialPortInfo port;
  port.DeviceNode = pty.Path();
  port.Name = pty.Path().mid(5);
  port.Bus = QStringLiteral("pci");
  port.Slot = QStringLiteral("0000:03:00.0");
  port.PortIndex = index;
  return port;
}

TEST(ChannelPlanPorts, ARowsPortIsChosenSavedAndAppliedWithTheDriversAnswer) {
  TPty a;
  TPty b;
  TChannelPlan plan;
  plan.SetMode(0, TChannelMode(TChannelMode::cmFourWire));
  TestPlanDocument document(plan);
  TChannelPlanWindow window(nullptr, nullptr, document.get());
  TChannelPortControls* ports = window.PortControls();
  ASSERT_NE(ports, nullptr);
  ports->SetAvailablePorts({PtyPort(a, 0), PtyPort(b, 1)});
  window.show();
  QComboBox* list = ports->PortList(0);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemText(0), QStringLiteral("Not assigned"));
  ASSERT_EQ(list->count(), 3);
  // The user picks the port from the list.
  list->setCurrentIndex(list->findData(a.Path()));
  emit list->activated(list->currentIndex());
  EXPECT_EQ(ports->Ports().Port(0), a.Path());
  EXPECT_TRUE(ports->TestButton(0)->isEnabled());
  EXPECT_EQ(LoadChannelPorts(TSettingsFile(document->SettingsPath())).Port(0), a.Path());

  QTest::mouseClick(ports->ApplyButton(), Qt::LeftButton);
  ASSERT_NE(ports->ApplyReport(), nullptr);
  const QString report = ports->ApplyReport()->text();
  EXPECT_TRUE(report.contains(a.Path() + QStringLiteral(": the driver has no RS-485 control")))
      << report.toStdString();
  // Nothing was set, so there is nothing to keep at every start.
  EXPECT_FALSE(report.contains(QLatin1String("until the computer restarts"))) << report.toStdString();
  EXPECT_TRUE(Free(a));
  ports->ApplyReport()->close();

  // Test... opens the row's test window with the plan's other ports as peers only.
  list = ports->PortList(1);
  list->setCurrentIndex(list->findData(b.Path()));
  emit list->activated(list->currentIndex());
  QTest::mouseClick(ports->TestButton(0), Qt::LeftButton);
  TPortTestWindow* test = ports->TestWindow(0);
  ASSERT_NE(test, nullptr);
  EXPECT_TRUE(test->isVisible());
  EXPECT_EQ(test->ConnectionList()->count(), 2);
  EXPECT_EQ(test->ConnectionList()->itemData(1).toString(), b.Path());
  test->close();
}

TEST(ChannelPlanPorts, NotAssignedIsKeptAndTheTestButtonIsOff) {
  TPty a;
  TestPlanDocument document;
  TChannelPlanWindow window(nullptr, nullptr, document.get());
  TChannelPortControls* ports = window.PortControls();
  ports->SetAvailablePorts({PtyPort(a, 0)});
  QComboBox* list = ports->PortList(2);
  list->setCurrentIndex(list->findData(a.Path()));
  emit list->activated(list->currentIndex());
  EXPECT_TRUE(ports->TestButton(2)->isEnabled());
  list->setCurrentIndex(0);
  emit list->activated(0);
  EXPECT_FALSE(ports->Ports().Assigned(2));
  EXPECT_FALSE(ports->TestButton(2)->isEnabled());
  const TSettingsFile store(document->SettingsPath());
  EXPECT_FALSE(LoadChannelPorts(store).Assigned(2));
  EXPECT_TRUE(HasChannelPorts(store));
}

}  // namespace
