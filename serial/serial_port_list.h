// The serial ports as sysfs lists them: each port, and the card or adapter it belongs to.

#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// One serial port as sysfs describes it. Listing reads files only and never opens a port: the
// serial core publishes the UART type and I/O base that TIOCGSERIAL reports as attributes of
// the tty, so no device node has to be touched to learn them. (The toolkit's own port listing
// opens every port of the legacy 8250 driver to ask it, which raises its modem lines; it is
// not used for that reason.)
struct TSerialPortInfo {
  QString Name;        // the kernel's name, "ttyS4"
  QString DeviceNode;  // what a program opens, "/dev/ttyS4"
  QString Driver;      // driver of the device the port belongs to ("serial", "exar_serial", "ftdi_sio")
  QString Bus;         // "pci", "usb", "pnp", "platform", ... ; empty when sysfs names none
  QString Slot;        // the device: a PCI function "0000:03:00.0", a USB device "1-2"
  std::uint16_t VendorId = 0;
  std::uint16_t DeviceId = 0;
  bool HasIds = false;  // vendor and device are known (PCI and USB)
  int PortIndex = 0;    // position of the port on its device, from 0
  QString UartType;     // "16550A"; empty when the kernel does not say
  QString IoBase;       // "0xe000" (I/O port) or "mem 0xfe800000"; empty when the kernel does not say
  QString Description;  // maker and product of a USB adapter, else empty
  // The kernel's console port: never written unless the user confirms it.
  bool Console = false;

  // "1415:c208", or empty.
  QString Ids() const;
  // What a list shows after the device: "console", the description, both, or empty.
  QString Remark() const;
};

// Ports of one device (a PCI function, a USB adapter), in port order.
struct TSerialCard {
  QString Bus;
  QString Slot;
  QList<TSerialPortInfo> Ports;
};

// The serial ports of the machine below `root` ("/" for the running system; tests hand in a
// tree of their own with sys/ in it). Virtual terminals and UART slots the kernel found no
// UART behind are left out. Ordered by device and port index.
QList<TSerialPortInfo> ListSerialPorts(const QString& root = QStringLiteral("/"));

// The ports grouped by device, in the order of the list.
QList<TSerialCard> GroupIntoCards(const QList<TSerialPortInfo>& ports);

// The first device with exactly `portCount` ports on the PCI bus, or on any bus when there
// is none on PCI; nothing when none has that many.
const TSerialCard* FirstCardWithPorts(const QList<TSerialCard>& cards, int portCount);

// The list as a table for a terminal, with a header line; a single line when it is empty.
QString FormatPortTable(const QList<TSerialPortInfo>& ports);

// The name of a UART type number of the serial core (4 = "16550A"), or "type N".
QString UartTypeName(int type);
