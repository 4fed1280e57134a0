// Port listing against described devices: each suite runs under umockdev-run with the
// description of the same name (see CMakeLists.txt), which shows the program a sysfs and udev
// with only those devices. Every suite also lists the same tree through the root parameter.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QDir>
#include <QString>

#include "serial/serial_port_list.h"

namespace {

// One listed port as expected, in list order; an empty string stands for a field the port lacks,
// such as the USB ports' uart and io, or a description on ports that have none.
struct Expected {
  const char* node;
  const char* driver;
  const char* bus;
  const char* slot;
  const char* ids;
  int index;
  const char* uart;
  const char* io;
  const char* description;
};

// Compares the listing position by position, so order is checked as well as content; with
// withDescriptions false the Description field is not compared.
void ExpectPorts(const QList<TSerialPortInfo>& ports, const std::vector<Expected>& expected,
                 bool withDescriptions = true) {
  // On a count mismatch the formatted table is printed and the loop is skipped, since indexing
  // past either list would be invalid.
  ASSERT_EQ(ports.size(), static_cast<qsizetype>(expected.size())) << FormatPortTable(ports).toStdString();
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const TSerialPortInfo& port = ports[static_cast<qsizetype>(i)];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.node);
    EXPECT_EQ(port.DeviceNode, QLatin1String(e.node));
    // Name is the node without its five-character "/dev/" prefix, e.g. "/dev/ttyS10" gives
    // "ttyS10".
    EXPECT_EQ(port.Name, QLatin1String(e.node).mid(5));
    EXPECT_EQ(port.Driver, QLatin1String(e.driver));
    EXPECT_EQ(port.Bus, QLatin1String(e.bus));
    EXPECT_EQ(port.Slot, QLatin1String(e.slot));
    EXPECT_EQ(port.Ids(), QLatin1String(e.ids));
    EXPECT_EQ(port.PortIndex, e.index);
    EXPECT_EQ(port.UartType, QLatin1String(e.uart));
    EXPECT_EQ(port.IoBase, QLatin1String(e.io));
    if (withDescriptions) {
      EXPECT_EQ(port.Description, QLatin1String(e.description));
    }
  }
}

// The described tree itself, read through the root parameter instead of the redirected /sys.
QString TestbedRoot() { return qEnvironmentVariable("UMOCKDEV_DIR"); }

class Described : public ::testing::Test {
 protected:
  void SetUp() override {
    // Without the described devices this would list the machine's own ports.
    ASSERT_FALSE(TestbedRoot().isEmpty()) << "run this program under umockdev-run";
  }
  // Lists twice, once from the redirected system tree and once from the described tree given as
  // root, and expects the same ports in the same order from both.
  void ExpectBoth(const std::vector<Expected>& expected) {
    ExpectPorts(ListSerialPorts(), expected);
    // Descriptions are compared only on the first listing.
    ExpectPorts(ListSerialPorts(TestbedRoot()), expected, false);
  }
};

// The board's own port ttyS0 on the pnp bus, with no ids; every suite with ports expects it last.
const Expected kBoardPort = {"/dev/ttyS0", "serial", "pnp", "00:04", "", 0, "16550A", "0x3f8", ""};

// The empty subclasses only give each suite its own name.
class FourPortCard : public Described {};

TEST_F(FourPortCard, ItsPortsComeFirstInLineOrderAndTheBoardPortAfter) {
  ExpectBoth({
      {"/dev/ttyS4", "serial", "pci", "0000:03:00.0", "1415:c208", 0, "16550A", "0xe000", ""},
      {"/dev/ttyS5", "serial", "pci", "0000:03:00.0", "1415:c208", 1, "16550A", "0xe008", ""},
      {"/dev/ttyS6", "serial", "pci", "0000:03:00.0", "1415:c208", 2, "16550A", "0xe010", ""},
      {"/dev/ttyS7", "serial", "pci", "0000:03:00.0", "1415:c208", 3, "16550A", "0xe018", ""},
      kBoardPort,
  });
}

TEST_F(FourPortCard, ItIsOneCardAndTheOneProposedForTheChannels) {
  const QList<TSerialCard> cards = GroupIntoCards(ListSerialPorts());
  // Two cards: the four-port card and the board port on its own slot.
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[0].Slot, QStringLiteral("0000:03:00.0"));
  EXPECT_EQ(cards[0].Ports.size(), 4);
  // Asking for four ports picks the card, and its first port in line order is ttyS4.
  const TSerialCard* first = FirstCardWithPorts(cards, 4);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Ports.first().DeviceNode, QStringLiteral("/dev/ttyS4"));
}

TEST_F(FourPortCard, ListingOpensNoPort) {
  // Every device node of the description (links to ptys) is watched for being opened.
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  const QDir dev(TestbedRoot() + QStringLiteral("/dev"));
  std::vector<int> nodes;
  for (const QString& name : dev.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
    // O_PATH reaches the node without opening it; the watch goes on the node itself.
    const int node = open(dev.filePath(name).toLocal8Bit().constData(), O_PATH | O_CLOEXEC);
    ASSERT_GE(node, 0) << name.toStdString();
    nodes.push_back(node);
    const QByteArray self = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(node);
    ASSERT_GE(inotify_add_watch(watch, self.constData(), IN_OPEN | IN_ACCESS | IN_MODIFY), 0)
        << name.toStdString();
  }
  // At least eight nodes must be watched, so an empty or partial directory cannot make the
  // no-event check below pass trivially.
  ASSERT_GE(nodes.size(), 8u);
  // Five ports: the card's four and the board port.
  EXPECT_EQ(ListSerialPorts().size(), 5);
  char events[4096];
  // The watch is non-blocking, so a read with nothing queued fails instead of waiting; any queued
  // event means listing touched a node.
  EXPECT_LT(read(watch, events, sizeof events), 0) << "a device node was opened";
  // The watch does see an open.
  const int opened = open(dev.filePath(QStringLiteral("ttyS1")).toLocal8Bit().constData(),
                          O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(opened, 0);
  close(opened);
  // This event proves the watch works, so the empty read above shows that listing opened nothing.
  EXPECT_GT(read(watch, events, sizeof events), 0);
  for (int node : nodes) close(node);
  close(watch);
}

class TwoPortCard : public Described {};

// Index 0 and 1 follow the mapped addresses 0xfe800000 and 0xfe801000, so ttyS9 comes before
// ttyS10, though string order would put "ttyS10" first.
TEST_F(TwoPortCard, MemoryMappedPortsAreOrderedByLineNotByName) {
  ExpectBoth({
      {"/dev/ttyS9", "exar_serial", "pci", "0000:02:00.0", "13a8:0152", 0, "16550A (NS)", "mem 0xfe800000",
       ""},
      {"/dev/ttyS10", "exar_serial", "pci", "0000:02:00.0", "13a8:0152", 1, "16550A (NS)", "mem 0xfe801000",
       ""},
      kBoardPort,
  });
  // With only two ports this card does not satisfy a request for four, so no card is proposed.
  EXPECT_EQ(FirstCardWithPorts(GroupIntoCards(ListSerialPorts()), 4), nullptr);
}

class UsbAdapter : public Described {};

TEST_F(UsbAdapter, BothPortsBelongToTheAdapterInInterfaceOrderWithUdevsProductName) {
  ExpectBoth({
      {"/dev/ttyUSB0", "ftdi_sio", "usb", "1-2", "0403:6010", 0, "", "", "Dual RS232-HS"},
      {"/dev/ttyUSB1", "ftdi_sio", "usb", "1-2", "0403:6010", 1, "", "", "Dual RS232-HS"},
      kBoardPort,
  });
  // Both USB ports share slot 1-2 and form one card; the board port makes the second.
  EXPECT_EQ(GroupIntoCards(ListSerialPorts()).size(), 2);
}

class NoPorts : public Described {};

TEST_F(NoPorts, UartSlotsWithoutAUartAndVirtualTerminalsAreNotPorts) {
  ExpectBoth({});
  // An empty listing formats as a single message line rather than an empty table.
  EXPECT_EQ(FormatPortTable(ListSerialPorts()), QStringLiteral("No serial ports found.\n"));
}

}  // namespace
