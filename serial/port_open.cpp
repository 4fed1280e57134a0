// Checking that a path is a serial port, opening it for this program alone, and naming the
// programs that hold it.

#include "serial/port_open.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

constexpr int kMaxLinks = 40;
// The kernel's pseudo-terminal slaves (/dev/pts/N): majors 136 to 143.
constexpr unsigned kPtySlaveMajor = 136;
constexpr unsigned kPtySlaveMajors = 8;
constexpr qint64 kSmallFile = 4096;

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

TPortOpen Failed(TPortProblem problem, const QString& device, const QString& text) {
  TPortOpen result;
  result.Problem = problem;
  result.Reason = ProblemText(problem, device, text);
  return result;
}

// A small file of /proc or /sys, or empty. Such files are not regular files of a size stat
// knows, but they never block.
QByteArray SmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) return {};
  return file.read(kSmallFile);
}

// The kernel's protected_symlinks rule, as the program's files follow it: in a sticky folder
// that everyone may write, a link is followed only when it belongs to the follower or to the
// folder's owner.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

// Whether every link on the way from `path` may be followed under that rule. The path itself is
// opened afterwards, and the kernel follows the same links.
bool LinksMayBeFollowed(QByteArray path, QString* reason) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat entry {};
    if (::lstat(path.constData(), &entry) != 0 || !S_ISLNK(entry.st_mode)) return true;
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash < 0    ? QByteArrayLiteral(".")
                              : slash == 0 ? QByteArrayLiteral("/")
                                           : path.left(slash);
    struct stat folderEntry {};
    if (::stat(folder.constData(), &folderEntry) != 0) {
      *reason = Reason(errno);
      return false;
    }
    if (!MayFollow(entry, folderEntry)) {
      *reason = QStringLiteral(
          "it is a link that another user put in a folder shared by everyone; it is not followed");
      return false;
    }
    QByteArray link(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.constData(), link.data(), link.size());
    if (length < 0) {
      *reason = Reason(errno);
      return false;
    }
    link.truncate(length);
    path = link.startsWith('/') ? link : folder + '/' + link;
  }
  *reason = Reason(ELOOP);
  return false;
}

bool IsPtySlave(dev_t rdev) {
  return major(rdev) >= kPtySlaveMajor && major(rdev) < kPtySlaveMajor + kPtySlaveMajors;
}

// Whether sysfs describes the device as a tty with hardware behind it: a serial port, not a
// virtual terminal, /dev/tty or /dev/console.
bool IsSerialClass(dev_t rdev) {
  const QString folder = QStringLiteral("/sys/dev/char/%1:%2").arg(major(rdev)).arg(minor(rdev));
  const QFileInfo subsystem(folder + QStringLiteral("/subsystem"));
  if (!subsystem.isSymLink() || QFileInfo(subsystem.symLinkTarget()).fileName() != QLatin1String("tty"))
    return false;
  return QFileInfo::exists(folder + QStringLiteral("/device"));
}

dev_t DeviceNumber(const QString& text) {
  const QStringList parts = text.trimmed().split(u':');
  bool majorOk = false;
  bool minorOk = false;
  if (parts.size() != 2) return 0;
  const unsigned majorNumber = parts[0].toUInt(&majorOk);
  const unsigned minorNumber = parts[1].toUInt(&minorOk);
  return majorOk && minorOk ? makedev(majorNumber, minorNumber) : 0;
}

QString Prefix(const QString& root) {
  const QString base = QDir::cleanPath(root.isEmpty() ? QStringLiteral("/") : root);
  return base == QLatin1String("/") ? QString() : base;
}

QString Holders(dev_t rdev) {
  const QStringList holders = ProgramsHolding(rdev);
  return holders.isEmpty() ? QStringLiteral("busy, another program has it open")
                           : QStringLiteral("busy, held open by %1").arg(holders.join(QStringLiteral(", ")));
}

}  // namespace

TPortProblem ProblemOfErrno(int error) {
  switch (error) {
    case ENOTTY: return ppNoRs485Control;
    case EINVAL: return ppRefused;
    case EBUSY:
    case EAGAIN: return ppBusy;
    case EACCES:
    case EPERM: return ppNoAccess;
    case ENOENT:
    case ENODEV:
    case ENXIO: return ppMissing;
    default: return ppOther;
  }
}

QString ProblemText(TPortProblem problem, const QString& device, const QString& detail) {
  switch (problem) {
    case ppNone: return {};
    case ppNoRs485Control: return QStringLiteral("%1: the driver has no RS-485 control").arg(device);
    case ppRefused:
      return detail.isEmpty()
                 ? QStringLiteral("%1: the driver refused RS-485 with these flags").arg(device)
                 : QStringLiteral("%1: the driver refused RS-485 with these flags (%2)").arg(device, detail);
    case ppNotSerial:
      return detail.isEmpty() ? QStringLiteral("%1: not a serial port").arg(device)
                              : QStringLiteral("%1: %2").arg(device, detail);
    case ppBusy:
      // The programs holding it when they are known ("busy, held open by cat (pid 1234)").
      return detail.startsWith(QLatin1String("busy, "))
                 ? QStringLiteral("%1: %2").arg(device, detail)
                 : QStringLiteral("%1: busy, another program has it open").arg(device);
    case ppNoAccess:
      return QStringLiteral(
                 "%1: no permission to open it; membership of the \"dialout\" group is needed "
                 "(sudo adduser $USER dialout, then log in again)")
          .arg(device);
    case ppMissing: return QStringLiteral("%1: no such port").arg(device);
    case ppNotTaken:
      return QStringLiteral("%1: the driver did not take the setting (%2)").arg(device, detail);
    case ppConsole:
    case ppOther: break;
  }
  return QStringLiteral("%1: %2").arg(device, detail);
}

QStringList ConsoleNames(const QString& root) {
  const QString prefix = Prefix(root);
  QStringList names;
  // "ttyS0                -W- (EC  p a)    4:64"
  const QStringList lines =
      QString::fromUtf8(SmallFile(prefix + QStringLiteral("/proc/consoles"))).split(u'\n');
  for (const QString& line : lines) {
    const QString name = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
    if (!name.isEmpty() && !names.contains(name)) names.append(name);
  }
  const QString active =
      QString::fromUtf8(SmallFile(prefix + QStringLiteral("/sys/class/tty/console/active"))).trimmed();
  for (const QString& name : active.split(u' ', Qt::SkipEmptyParts)) {
    if (!names.contains(name)) names.append(name);
  }
  return names;
}

QList<dev_t> ConsoleDevices(const QString& root) {
  const QString prefix = Prefix(root);
  QList<dev_t> devices;
  const QStringList lines =
      QString::fromUtf8(SmallFile(prefix + QStringLiteral("/proc/consoles"))).split(u'\n');
  for (const QString& line : lines) {
    const dev_t number = DeviceNumber(line.section(u' ', -1, -1, QString::SectionSkipEmpty));
    if (number != 0 && !devices.contains(number)) devices.append(number);
  }
  for (const QString& name : ConsoleNames(root)) {
    const dev_t number = DeviceNumber(
        QString::fromUtf8(SmallFile(prefix + QStringLiteral("/sys/class/tty/%1/dev").arg(name))));
    if (number != 0 && !devices.contains(number)) devices.append(number);
  }
  return devices;
}

QStringList ProgramsHolding(dev_t rdev) {
  QStringList programs;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return programs;
  const pid_t self = ::getpid();
  // A pseudo-terminal's master side is the far end of its line (a plug played by socat, the
  // test's own rig), not a program using the port: one that holds it is not counted.
  const bool pty = IsPtySlave(rdev);
  const long ptyIndex = pty ? static_cast<long>((major(rdev) - kPtySlaveMajor) * 256 + minor(rdev)) : -1;
  while (const dirent* process = ::readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(process->d_name, &end, 10);
    if (end == process->d_name || *end != '\0' || pid == self) continue;
    const QByteArray processFolder = QByteArrayLiteral("/proc/") + process->d_name;
    const QByteArray fdFolder = processFolder + "/fd";
    DIR* fds = ::opendir(fdFolder.constData());
    // Another user's process: its descriptors are not ours to see.
    if (fds == nullptr) continue;
    bool holds = false;
    bool master = false;
    while (const dirent* fd = ::readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      struct stat target {};
      const QByteArray link = fdFolder + '/' + fd->d_name;
      if (::stat(link.constData(), &target) != 0 || !S_ISCHR(target.st_mode)) continue;
      if (target.st_rdev == rdev) holds = true;
      if (pty && target.st_rdev == makedev(5, 2)) {
        const QByteArray info = SmallFile(QString::fromLatin1(processFolder + "/fdinfo/" + fd->d_name));
        const qsizetype at = info.indexOf("tty-index:");
        if (at >= 0 && info.mid(at + 10).split('\n').first().trimmed().toLong() == ptyIndex) master = true;
      }
    }
    ::closedir(fds);
    if (!holds || master) continue;
    const QString name = QString::fromUtf8(SmallFile(QStringLiteral("/proc/%1/comm").arg(pid))).trimmed();
    programs.append(QStringLiteral("%1 (pid %2)").arg(name.isEmpty() ? QStringLiteral("?") : name).arg(pid));
  }
  ::closedir(proc);
  return programs;
}

TPortOpen OpenSerialPort(const QString& device, TConsolePort console) {
  const QByteArray path = device.toLocal8Bit();
  QString reason;
  if (!LinksMayBeFollowed(path, &reason)) return Failed(ppNotSerial, device, reason);
  struct stat node {};
  if (::stat(path.constData(), &node) != 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR) return Failed(ppMissing, device, QString());
    return Failed(error == EACCES ? ppNoAccess : ppOther, device, Reason(error));
  }
  if (!S_ISCHR(node.st_mode) || !(IsPtySlave(node.st_rdev) || IsSerialClass(node.st_rdev)))
    return Failed(ppNotSerial, device, QStringLiteral("not a serial port"));
  if (console == TConsolePort::Refuse && ConsoleDevices().contains(node.st_rdev)) {
    return Failed(ppConsole, device,
                  QStringLiteral("the kernel's console port; it is written only when you confirm (--force)"));
  }

  // A terminal answers TCGETS; asked on a read-only open, so nothing is written before that.
  const int probe = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (probe < 0) {
    const int error = errno;
    switch (error) {
      case EBUSY: return Failed(ppBusy, device, Holders(node.st_rdev));
      case EACCES:
      case EPERM: return Failed(ppNoAccess, device, QString());
      case ENOENT:
      case ENODEV:
      case ENXIO: return Failed(ppMissing, device, QString());
      default: return Failed(ppOther, device, Reason(error));
    }
  }
  termios settings{};
  struct stat opened {};
  const bool terminal =
      ::fstat(probe, &opened) == 0 && S_ISCHR(opened.st_mode) && ::tcgetattr(probe, &settings) == 0;
  ::close(probe);
  if (!terminal) return Failed(ppNotSerial, device, QStringLiteral("not a serial port"));

  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    if (error == EBUSY) return Failed(ppBusy, device, Holders(node.st_rdev));
    return Failed(error == EACCES || error == EPERM ? ppNoAccess : ppOther, device, Reason(error));
  }
  const auto fail = [&](TPortProblem problem, const QString& text) {
    ::close(fd);
    return Failed(problem, device, text);
  };
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    if (error == EWOULDBLOCK) return fail(ppBusy, Holders(opened.st_rdev));
    return fail(ppOther, Reason(error));
  }
  if (::ioctl(fd, TIOCEXCL) != 0)
    return fail(ppOther, QStringLiteral("cannot have it alone (%1)").arg(Reason(errno)));
  // Exclusive use keeps others out from now on; one that opened it before is still there.
  if (const QStringList holders = ProgramsHolding(opened.st_rdev); !holders.isEmpty()) {
    ::ioctl(fd, TIOCNXCL);
    return fail(ppBusy, QStringLiteral("busy, held open by %1").arg(holders.join(QStringLiteral(", "))));
  }
  TPortOpen result;
  result.Fd = fd;
  return result;
}

void CloseSerialPort(int fd) {
  if (fd < 0) return;
  ::ioctl(fd, TIOCNXCL);
  ::close(fd);
}
