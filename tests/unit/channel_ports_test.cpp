// The channels' ports: proposed from the first four-port card, kept in the settings file
// beside the plan, and read back safely from a hand-edited file.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "app/ports/channel_ports.h"

using namespace BoardSetup;

namespace {

// Builds one detected port. Name is the device node without its first five characters, so
// "/dev/ttyS4" gives "ttyS4".
TSerialPortInfo Port(const char* bus, const char* slot, int index, const char* node) {
  TSerialPortInfo port;
  port.Bus = QLatin1String(bus);
  port.Slot = QLatin1String(slot);
  port.PortIndex = index;
  port.DeviceNode = QLatin1String(node);
  port.Name = port.DeviceNode.mid(5);
  return port;
}

// Builds a card of count ports that share bus and slot, with port indexes counting from 0 and
// device nodes numbered from firstLine. For example, Card("pci", "0000:03:00.0", 4, 4) gives
// /dev/ttyS4 to /dev/ttyS7.
QList<TSerialPortInfo> Card(const char* bus, const char* slot, int count, int firstLine) {
  QList<TSerialPortInfo> ports;
  for (int i = 0; i < count; ++i) {
    ports.append(Port(bus, slot, i, qPrintable(QStringLiteral("/dev/ttyS%1").arg(firstLine + i))));
  }
  return ports;
}

// The cases show that fewer than four ports propose nothing. With two four-port cards the first
// one listed wins, a PCI card is taken over a USB adapter listed before it, and a USB adapter is
// used when it is the only four-port card.
TEST(ChannelPorts, TheFirstFourPortCardIsProposedInPortOrder) {
  const struct {
    const char* name;
    QList<TSerialPortInfo> ports;
    QStringList proposed;
  } cases[] = {
      {"none", {}, {"", "", "", ""}},
      {"a two-port card only", Card("pci", "0000:02:00.0", 2, 4), {"", "", "", ""}},
      {"the board's port, then a four-port card",
       Card("pnp", "00:04", 1, 0) + Card("pci", "0000:03:00.0", 4, 4),
       {"/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7"}},
      {"two four-port cards",
       Card("pci", "0000:03:00.0", 4, 4) + Card("pci", "0000:04:00.0", 4, 8),
       {"/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7"}},
      {"a four-port USB adapter before a PCI card",
       Card("usb", "1-2", 4, 20) + Card("pci", "0000:05:00.0", 4, 4),
       {"/dev/ttyS4", "/dev/ttyS5", "/dev/ttyS6", "/dev/ttyS7"}},
      {"a four-port USB adapter only",
       Card("usb", "1-2", 4, 20),
       {"/dev/ttyS20", "/dev/ttyS21", "/dev/ttyS22", "/dev/ttyS23"}},
  };
  for (const auto& c : cases) {
    const TChannelPorts proposed = TChannelPorts::Proposed(c.ports);
    for (int channel = 0; channel < kChannelCount; ++channel) {
      EXPECT_EQ(proposed.Port(channel), c.proposed[channel]) << c.name << " channel " << channel;
    }
  }
}

// Each test writes its own Settings.ini in a temporary directory, which is removed when the struct
// goes out of scope.
struct StoreFile {
  QTemporaryDir dir;
  QString path = dir.filePath(QStringLiteral("Settings.ini"));
};

// Once ports are saved they win over a proposal. LoadOrPropose returns them unchanged although a
// four-port card is on offer, and the unassigned B and D are not filled in from that card.
TEST(ChannelPorts, SavedPortsAndNotAssignedComeBackAndAreNotProposedAgain) {
  StoreFile file;
  TChannelPorts ports;
  ports.SetPort(0, QStringLiteral("/dev/ttyS9"));
  ports.SetPort(2, QStringLiteral("/dev/ttyUSB0"));
  QString error;
  EXPECT_FALSE(HasChannelPorts(TSettingsFile(file.path)));
  ASSERT_EQ(SaveChannelPorts(file.path, std::nullopt, ports, &error), TSettingsFile::TSaved::Saved)
      << error.toStdString();
  const TSettingsFile store(file.path);
  EXPECT_TRUE(HasChannelPorts(store));
  EXPECT_EQ(LoadChannelPorts(store), ports);
  EXPECT_EQ(LoadOrProposeChannelPorts(store, Card("pci", "0000:03:00.0", 4, 4)), ports);
}

// With nothing saved, the card's ports are proposed in order, so channel D gets the fourth one,
// /dev/ttyS7.
TEST(ChannelPorts, WithNothingSavedThePortsAreProposed) {
  StoreFile file;
  const TSettingsFile store(file.path);
  EXPECT_EQ(LoadOrProposeChannelPorts(store, Card("pci", "0000:03:00.0", 4, 4)).Port(3),
            QStringLiteral("/dev/ttyS7"));
}

// The file is written raw, as a hand edit would leave it. Only A holds an accepted device path. A
// path outside /dev, one that climbs out of /dev with "..", and a value that is no path all read
// as not assigned.
TEST(ChannelPorts, ValuesThatAreNoDevicePathCountAsNotAssigned) {
  StoreFile file;
  {
    QFile raw(file.path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write("[ChannelPorts]\nA=/dev/ttyS4\nB=/etc/passwd\nC=/dev/../etc/shadow\nD=1, 2\n");
  }
  const TChannelPorts ports = LoadChannelPorts(TSettingsFile(file.path));
  EXPECT_EQ(ports.Port(0), QStringLiteral("/dev/ttyS4"));
  for (int channel = 1; channel < kChannelCount; ++channel) EXPECT_FALSE(ports.Assigned(channel)) << channel;
}

// The second argument is the set of ports last loaded, and the save writes only the channels that
// differ from it. So the third save, based on mine, changes C but leaves B as the second save
// wrote it.
TEST(ChannelPorts, ASaveWritesOnlyTheChangedPortsSoAnotherProgramsPortStays) {
  StoreFile file;
  TChannelPorts mine;
  mine.SetPort(0, QStringLiteral("/dev/ttyS4"));
  QString error;
  ASSERT_EQ(SaveChannelPorts(file.path, std::nullopt, mine, &error), TSettingsFile::TSaved::Saved);
  // Another window saves channel B's port meanwhile.
  TChannelPorts theirs = mine;
  theirs.SetPort(1, QStringLiteral("/dev/ttyS5"));
  ASSERT_EQ(SaveChannelPorts(file.path, mine, theirs, &error), TSettingsFile::TSaved::Saved);
  // This window, which never saw B's port, changes C: B stays as the other window saved it.
  TChannelPorts changed = mine;
  changed.SetPort(2, QStringLiteral("/dev/ttyS6"));
  ASSERT_EQ(SaveChannelPorts(file.path, mine, changed, &error), TSettingsFile::TSaved::Saved);
  const TChannelPorts stored = LoadChannelPorts(TSettingsFile(file.path));
  EXPECT_EQ(stored.Port(0), QStringLiteral("/dev/ttyS4"));
  EXPECT_EQ(stored.Port(1), QStringLiteral("/dev/ttyS5"));
  EXPECT_EQ(stored.Port(2), QStringLiteral("/dev/ttyS6"));
}

// Bytes that do not parse as settings make the save report Kept and leave the file exactly as it
// was.
TEST(ChannelPorts, AFileThatCannotBeReadIsNotOverwrittenByAPortChoice) {
  StoreFile file;
  const QByteArray garbage("\x00\x01 not settings \xff", 17);
  {
    QFile raw(file.path);
    ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
    raw.write(garbage);
  }
  TChannelPorts ports;
  ports.SetPort(0, QStringLiteral("/dev/ttyS4"));
  QString error;
  EXPECT_EQ(SaveChannelPorts(file.path, std::nullopt, ports, &error), TSettingsFile::TSaved::Kept);
  QFile raw(file.path);
  ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
  EXPECT_EQ(raw.readAll(), garbage);
}

// When two channels share a port, ChannelOf reports the lower index. A port no channel holds, or
// an empty one, gives -1.
TEST(ChannelPorts, ChannelOfFindsTheFirstChannelWithThePort) {
  TChannelPorts ports;
  ports.SetPort(1, QStringLiteral("/dev/ttyS5"));
  ports.SetPort(3, QStringLiteral("/dev/ttyS5"));
  EXPECT_EQ(ports.ChannelOf(QStringLiteral("/dev/ttyS5")), 1);
  EXPECT_EQ(ports.ChannelOf(QStringLiteral("/dev/ttyS4")), -1);
  EXPECT_EQ(ports.ChannelOf(QString()), -1);
}

}  // namespace
