// The one plan document: the ports found are saved when a window shows them, so the command
// line applies what the window showed; undo selects the channel it changes; ports the user
// never chose are not written by a change of a mode.

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

#include "app/plan/plan_store.h"
#include "app/ports/plan_document.h"
#include "app/ports/port_commands.h"
#include "support/plan_document.h"

using namespace BoardSetup;

namespace {

QList<TSerialPortInfo> Card(int count) {
  QList<TSerialPortInfo> ports;
  for (int i = 0; i < count; ++i) {
    TSerialPortInfo port;
    port.Bus = QStringLiteral("pci");
    port.Slot = QStringLiteral("0000:03:00.0");
    port.PortIndex = i;
    port.DeviceNode = QStringLiteral("/dev/ttyS%1").arg(4 + i);
    port.Name = port.DeviceNode.mid(5);
    ports.append(port);
  }
  return ports;
}

TChannelPorts PortsOn(const QString& a) {
  TChannelPorts ports;
  ports.SetPort(0, a);
  return ports;
}

// What `--apply-ports` would set is read from the same file by the command's own reader; the
// window's ports and that reader's must agree in every case.
TEST(PlanDocument, TheCommandLineAppliesTheSamePortsTheWindowShows) {
  const struct {
    const char* name;
    std::optional<TChannelPorts> saved;
    int cardPorts;
    bool taken;
    QString portA;  // what both show for channel A
  } cases[] = {
      {"four-port card, nothing chosen: its ports are taken and saved", std::nullopt, 4, true,
       QStringLiteral("/dev/ttyS4")},
      {"no four-port card: nothing is taken, nothing saved", std::nullopt, 2, false, QString()},
      {"ports chosen before stay the user's", PortsOn(QStringLiteral("/dev/ttyUSB0")), 4, false,
       QStringLiteral("/dev/ttyUSB0")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestPlanDocument document(TChannelPlan(), c.saved);
    QSignalSpy found(document.get(), &TPlanDocument::portsFound);
    EXPECT_EQ(document->TakeAvailablePorts(Card(c.cardPorts)), c.taken);
    EXPECT_EQ(found.count(), c.taken ? 1 : 0);
    EXPECT_EQ(document->Ports().Port(0), c.portA);
    const TSavedPlan applied = ReadSavedPlan(document->SettingsPath());
    EXPECT_TRUE(applied.Problem.isEmpty()) << applied.Problem.toStdString();
    EXPECT_EQ(applied.Ports, document->Ports());
    // The command says it has no ports exactly when the window shows none chosen.
    EXPECT_EQ(applied.NoPorts.isEmpty(), c.taken || c.saved.has_value());
  }
}

TEST(PlanDocument, PortsAreNotTakenIntoAFileThatCannotBeRead) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("Settings.ini"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[ChannelPlan]\nA=rs232\nZoom 2\n");
  file.close();
  TPlanDocument document(path);
  ASSERT_FALSE(document.ReadProblem().isEmpty());
  EXPECT_FALSE(document.TakeAvailablePorts(Card(4)));
  EXPECT_FALSE(document.Ports().Assigned(0));
  QFile again(path);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  EXPECT_EQ(again.readAll(), QByteArray("[ChannelPlan]\nA=rs232\nZoom 2\n"));
}

TEST(PlanDocument, AModeChangeWritesNoPortsTheUserNeverChose) {
  TestPlanDocument document;
  TChannelPlan plan;
  plan.SetMode(0, TChannelMode(TChannelMode::cmFourWire));
  document->ChangePlan(plan);
  const TSettingsFile store(document->SettingsPath());
  EXPECT_EQ(LoadChannelPlan(store).Mode(0), TChannelMode(TChannelMode::cmFourWire));
  // "Not assigned" written now would keep a card installed later from being proposed.
  EXPECT_FALSE(HasChannelPorts(store));
}

TEST(PlanDocument, UndoAndRedoSelectTheChannelTheyChangeAndSaveEachStep) {
  TestPlanDocument document(TChannelPlan(), PortsOn(QStringLiteral("/dev/ttyS4")));
  TChannelPlan plan;
  plan.SetMode(2, TChannelMode(TChannelMode::cmTwoWire));
  document->ChangePlan(plan);
  document->ChangePort(1, QStringLiteral("/dev/ttyS5"));
  document->SelectChannel(0);
  EXPECT_EQ(document->UndoStack()->undoText(), QStringLiteral("Channel B: port /dev/ttyS5"));

  document->UndoStack()->undo();
  EXPECT_EQ(document->SelectedChannel(), 1);
  EXPECT_FALSE(LoadChannelPorts(TSettingsFile(document->SettingsPath())).Assigned(1));
  document->UndoStack()->undo();
  EXPECT_EQ(document->SelectedChannel(), 2);
  EXPECT_TRUE(LoadChannelPlan(TSettingsFile(document->SettingsPath())).IsFactory());
  document->UndoStack()->redo();
  EXPECT_EQ(document->SelectedChannel(), 2);
  EXPECT_EQ(LoadChannelPlan(TSettingsFile(document->SettingsPath())).Mode(2),
            TChannelMode(TChannelMode::cmTwoWire));
  EXPECT_EQ(document->Ports().Port(0), QStringLiteral("/dev/ttyS4")) << "channel A's port was never changed";
}

}  // namespace
