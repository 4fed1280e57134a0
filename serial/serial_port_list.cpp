// Listing the serial ports from sysfs and udev, and grouping them into cards.

#include "serial/serial_port_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <tuple>

#include "serial/port_open.h"

namespace {

// Attribute files are a few bytes; a larger one is not what we look for.
constexpr qint64 kAttributeLimit = 4096;

QString Attribute(const QString& folder, const char* name) {
  QFile file(folder + QLatin1Char('/') + QLatin1String(name));
  // sysfs attributes are regular files; anything else (a planted fifo) is not read.
  if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(kAttributeLimit)).trimmed();
}

QString LinkName(const QString& folder, const char* name) {
  const QFileInfo link(folder + QLatin1Char('/') + QLatin1String(name));
  if (!link.isSymLink()) return {};
  return QFileInfo(link.symLinkTarget()).fileName();
}

std::uint16_t HexId(const QString& text, bool* ok) {
  const uint value = text.toUInt(ok, 16);
  if (value > 0xFFFF) *ok = false;
  return static_cast<std::uint16_t>(value);
}

// The value of KEY=value in a uevent file.
QString UeventValue(const QString& folder, const QString& key) {
  const QStringList lines = Attribute(folder, "uevent").split(QLatin1Char('\n'));
  const QString prefix = key + QLatin1Char('=');
  for (const QString& line : lines) {
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  }
  return {};
}

struct TFound {
  TSerialPortInfo Info;
  int Line = -1;   // the serial core's line number, the port order on a card
  int Order = -1;  // USB: interface number * 256 + port number
};

// Walks from the device a tty belongs to up to the first device of a bus, collecting the
// driver on the way. Returns false for ports of no device (virtual terminals).
bool DescribeDevice(QString folder, const QString& sysDevices, TFound& found) {
  TSerialPortInfo& info = found.Info;
  while (folder.startsWith(sysDevices) && folder.size() > sysDevices.size()) {
    if (folder.startsWith(sysDevices + QStringLiteral("/virtual"))) return false;
    const QString subsystem = LinkName(folder, "subsystem");
    const QString name = QFileInfo(folder).fileName();
    // The serial core's own port and controller devices lie between the tty and its card.
    if (info.Driver.isEmpty() && subsystem != QLatin1String("serial-base"))
      info.Driver = LinkName(folder, "driver");
    if (subsystem == QLatin1String("usb-serial")) {
      bool ok = false;
      const int port = Attribute(folder, "port_number").toInt(&ok);
      if (ok) found.Order = port;
    }
    if (subsystem == QLatin1String("usb")) {
      bool ok = false;
      const int number = Attribute(folder, "bInterfaceNumber").toInt(&ok, 16);
      if (ok) found.Order = number * 256 + std::max(found.Order, 0);
      bool vendorOk = false;
      bool deviceOk = false;
      const QString vendor = Attribute(folder, "idVendor");
      if (!vendor.isEmpty()) {
        info.Bus = subsystem;
        // The adapter is the device; its interfaces give the port order.
        info.Slot = name;
        info.VendorId = HexId(vendor, &vendorOk);
        info.DeviceId = HexId(Attribute(folder, "idProduct"), &deviceOk);
        info.HasIds = vendorOk && deviceOk;
        const QString maker = Attribute(folder, "manufacturer");
        const QString product = Attribute(folder, "product");
        info.Description =
            maker.isEmpty() || product.startsWith(maker) ? product : maker + QLatin1Char(' ') + product;
        return true;
      }
    } else if (subsystem == QLatin1String("pci")) {
      bool vendorOk = false;
      bool deviceOk = false;
      info.Bus = subsystem;
      info.Slot = name;
      info.VendorId = HexId(Attribute(folder, "vendor").remove(QStringLiteral("0x")), &vendorOk);
      info.DeviceId = HexId(Attribute(folder, "device").remove(QStringLiteral("0x")), &deviceOk);
      info.HasIds = vendorOk && deviceOk;
      return true;
    } else if (!subsystem.isEmpty() && subsystem != QLatin1String("usb-serial") &&
               subsystem != QLatin1String("serial-base") && subsystem != QLatin1String("tty")) {
      // pnp, platform, acpi, ...: a port on the board itself.
      info.Bus = subsystem;
      info.Slot = name;
      return true;
    }
    folder = QFileInfo(folder).path();
  }
  return true;
}

QString IoBaseOf(const QString& ttyFolder) {
  bool ok = false;
  const QString port = Attribute(ttyFolder, "port");
  if (port.toULongLong(&ok, 0) != 0 && ok)
    return QStringLiteral("0x") + QString::number(port.toULongLong(nullptr, 0), 16);
  const QString memory = Attribute(ttyFolder, "iomem_base");
  if (memory.toULongLong(&ok, 0) != 0 && ok) {
    return QStringLiteral("mem 0x") + QString::number(memory.toULongLong(nullptr, 0), 16);
  }
  return {};
}

// "ttyS10" after "ttyS9".
bool NaturalLess(const QString& a, const QString& b) {
  const auto split = [](const QString& name) {
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit()) --digits;
    return std::make_pair(name.left(digits), name.mid(digits).toLongLong());
  };
  return split(a) < split(b);
}

}  // namespace

QString TSerialPortInfo::Ids() const {
  if (!HasIds) return {};
  return QStringLiteral("%1:%2")
      .arg(VendorId, 4, 16, QLatin1Char('0'))
      .arg(DeviceId, 4, 16, QLatin1Char('0'));
}

QString TSerialPortInfo::Remark() const {
  if (!Console) return Description;
  return Description.isEmpty() ? QStringLiteral("console") : QStringLiteral("console; ") + Description;
}

QString UartTypeName(int type) {
  static const char* const kNames[] = {"unknown", "8250",    "16450",       "16550",    "16550A", "Cirrus",
                                       "16650",   "16650V2", "16750",       "Startech", "16C950", "16654",
                                       "16850",   "RSA",     "16550A (NS)", "XScale"};
  if (type >= 0 && type < static_cast<int>(std::size(kNames))) return QLatin1String(kNames[type]);
  return QStringLiteral("type %1").arg(type);
}

QList<TSerialPortInfo> ListSerialPorts(const QString& root) {
  const QString base = QDir::cleanPath(root.isEmpty() ? QStringLiteral("/") : root);
  const QString prefix = base == QLatin1String("/") ? QString() : base;
  const QString sysDevices = prefix + QStringLiteral("/sys/devices");
  const QDir classTty(prefix + QStringLiteral("/sys/class/tty"));

  const QStringList consoles = ConsoleNames(root);
  QList<TFound> found;
  for (const QString& name : classTty.entryList(QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
    const QString link = classTty.filePath(name);
    const QString ttyFolder = QFileInfo(link).canonicalFilePath();
    if (ttyFolder.isEmpty()) continue;
    // A tty without a device link has no hardware behind it.
    if (!QFileInfo(link + QStringLiteral("/device")).exists()) continue;
    // The serial core lists every UART slot it reserved; type 0 means none answered there.
    const QString typeText = Attribute(ttyFolder, "type");
    bool typeOk = false;
    const int type = typeText.toInt(&typeOk);
    if (typeOk && type == 0) continue;

    TFound port;
    port.Info.Name = name;
    port.Info.Console = consoles.contains(name);
    const QString devName = UeventValue(ttyFolder, QStringLiteral("DEVNAME"));
    port.Info.DeviceNode = devName.isEmpty()          ? QStringLiteral("/dev/") + name
                           : devName.startsWith(u'/') ? devName
                                                      : QStringLiteral("/dev/") + devName;
    if (typeOk) port.Info.UartType = UartTypeName(type);
    port.Info.IoBase = IoBaseOf(ttyFolder);
    bool lineOk = false;
    port.Line = Attribute(ttyFolder, "line").toInt(&lineOk);
    if (!lineOk) port.Line = -1;
    // The tty folder is <device>/tty/<name>, or <device>/<name> for some drivers.
    QString device = QFileInfo(ttyFolder).path();
    if (QFileInfo(device).fileName() == QLatin1String("tty")) device = QFileInfo(device).path();
    if (!DescribeDevice(device, sysDevices, port)) continue;
    found.append(port);
  }

  std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
    if (a.Info.Slot != b.Info.Slot) {
      // Cards on PCI first, then USB adapters, then the rest; by slot within a bus.
      const auto rank = [](const QString& bus) {
        return bus == QLatin1String("pci") ? 0 : bus == QLatin1String("usb") ? 1 : 2;
      };
      if (rank(a.Info.Bus) != rank(b.Info.Bus)) return rank(a.Info.Bus) < rank(b.Info.Bus);
      return a.Info.Slot < b.Info.Slot;
    }
    if (a.Order != b.Order) return a.Order < b.Order;
    if (a.Line != b.Line) return a.Line < b.Line;
    return NaturalLess(a.Info.Name, b.Info.Name);
  });

  QList<TSerialPortInfo> ports;
  for (qsizetype i = 0; i < found.size(); ++i) {
    TSerialPortInfo info = found[i].Info;
    // Ports of a device are numbered in their order; a port of no device is port 0.
    info.PortIndex = 0;
    if (!info.Slot.isEmpty()) {
      for (qsizetype j = 0; j < i; ++j) {
        if (found[j].Info.Slot == info.Slot && found[j].Info.Bus == info.Bus) ++info.PortIndex;
      }
    }
    ports.append(info);
  }
  return ports;
}

QList<TSerialCard> GroupIntoCards(const QList<TSerialPortInfo>& ports) {
  QList<TSerialCard> cards;
  for (const TSerialPortInfo& port : ports) {
    // A port on no device stands alone.
    const bool joins = !cards.isEmpty() && !port.Slot.isEmpty() && cards.last().Slot == port.Slot &&
                       cards.last().Bus == port.Bus;
    if (!joins) cards.append(TSerialCard{port.Bus, port.Slot, {}});
    cards.last().Ports.append(port);
  }
  return cards;
}

const TSerialCard* FirstCardWithPorts(const QList<TSerialCard>& cards, int portCount) {
  const TSerialCard* any = nullptr;
  for (const TSerialCard& card : cards) {
    if (card.Ports.size() != portCount) continue;
    if (card.Bus == QLatin1String("pci")) return &card;
    if (any == nullptr) any = &card;
  }
  return any;
}

QString FormatPortTable(const QList<TSerialPortInfo>& ports) {
  if (ports.isEmpty()) return QStringLiteral("No serial ports found.\n");
  QList<QStringList> rows;
  rows.append({QStringLiteral("DEVICE"), QStringLiteral("DRIVER"), QStringLiteral("BUS"),
               QStringLiteral("SLOT"), QStringLiteral("ID"), QStringLiteral("PORT"), QStringLiteral("UART"),
               QStringLiteral("IO BASE"), QStringLiteral("DESCRIPTION")});
  const auto orDash = [](const QString& text) { return text.isEmpty() ? QStringLiteral("-") : text; };
  for (const TSerialPortInfo& port : ports) {
    rows.append({port.DeviceNode, orDash(port.Driver), orDash(port.Bus), orDash(port.Slot),
                 orDash(port.Ids()), QString::number(port.PortIndex), orDash(port.UartType),
                 orDash(port.IoBase), orDash(port.Remark())});
  }
  QList<qsizetype> widths(rows.first().size(), 0);
  for (const QStringList& row : rows) {
    for (qsizetype c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
  }
  QString text;
  for (const QStringList& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      line += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 2) : row[c];
    }
    text += line + QLatin1Char('\n');
  }
  return text;
}
