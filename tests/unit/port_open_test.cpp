// Opening a serial port: only serial ports are opened (files, other devices and virtual
// terminals are refused before any open), links follow the files' rule, the console port is
// found, a port another program holds is named busy with the program, and a port once open is
// the test's alone.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "serial/port_open.h"
#include "support/pty_plug.h"

namespace {

// The user and group id that OpenAsNobody switches to and that the planted link is given.
constexpr uid_t kNobody = 65534;

// Parent folders are made first, so nested paths such as proc/consoles under a temporary root can
// be written; a failed ASSERT here returns only from this helper, not from the calling test.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The errno of an open of `path` by user nobody in a child process, or 0 when it opened.
int OpenAsNobody(const QString& path) {
  const QByteArray name = path.toLocal8Bit();
  // The open is done in a child, so giving up root there does not change the test process.
  const pid_t child = ::fork();
  if (child == 0) {
    // The group is dropped before the user, since after setuid the child could no longer change
    // its group; 255 marks that the switch failed.
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(255);
    const int fd = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ::_exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The child's exit status carries the errno of the failed open; -1 means the child did not exit
  // normally.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// `program` holding `path` open on its standard input, once it does.
bool StartHolding(QProcess& program, const QString& path) {
  // cat gets the path as its standard input, so it holds the port open for as long as it runs.
  program.setStandardInputFile(path);
  program.start(QStringLiteral("cat"), {});
  if (!program.waitForStarted(30000)) return false;
  struct stat port {};
  if (::stat(path.toLocal8Bit().constData(), &port) != 0) return false;
  const QByteArray input = QStringLiteral("/proc/%1/fd/0").arg(program.processId()).toLocal8Bit();
  // Up to 300 checks 100 ms apart, about 30 seconds, for cat's standard input to be the port's
  // device; false if cat never starts, the path cannot be stat'ed or time runs out.
  for (int i = 0; i < 300; ++i) {
    struct stat held {};
    if (::stat(input.constData(), &held) == 0 && held.st_rdev == port.st_rdev) return true;
    QThread::msleep(100);
  }
  return false;
}

TEST(PortOpen, OnlySerialPortsAreOpened) {
  QTemporaryDir scratch;
  const QString file = scratch.filePath(QStringLiteral("file"));
  WriteFile(file, "bytes");
  const QString fifo = scratch.filePath(QStringLiteral("fifo"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  const struct {
    QString path;
    TPortProblem problem;
    QString says;
  } cases[] = {
      {QStringLiteral("/dev/null"), ppNotSerial, QStringLiteral("/dev/null: not a serial port")},
      {QStringLiteral("/dev/zero"), ppNotSerial, QStringLiteral("/dev/zero: not a serial port")},
      // A terminal, but no port: the program's own terminal and the console device.
      {QStringLiteral("/dev/tty"), ppNotSerial, QStringLiteral("/dev/tty: not a serial port")},
      {QStringLiteral("/dev/console"), ppNotSerial, QStringLiteral("/dev/console: not a serial port")},
      {file, ppNotSerial, file + QStringLiteral(": not a serial port")},
      {fifo, ppNotSerial, fifo + QStringLiteral(": not a serial port")},
      {scratch.path(), ppNotSerial, scratch.path() + QStringLiteral(": not a serial port")},
      {QStringLiteral("/dev/no-such-port"), ppMissing, QStringLiteral("/dev/no-such-port: no such port")},
  };
  // Each path must be refused with its kind of problem and a reason that starts with the path; the
  // descriptor is closed even though the open failed.
  for (const auto& c : cases) {
    const TPortOpen port = OpenSerialPort(c.path);
    EXPECT_FALSE(port.Ok()) << c.path.toStdString();
    CloseSerialPort(port.Fd);
    EXPECT_EQ(port.Problem, c.problem) << c.path.toStdString();
    EXPECT_EQ(port.Reason, c.says);
  }
}

// An inotify watch for IN_OPEN on a private node of that device shows whether the check opened it
// at all.
TEST(PortOpen, ADeviceThatIsNoSerialPortIsNeverOpened) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device node needs root";
  // A node of its own for /dev/zero's device, so no other program's opens are seen.
  QTemporaryDir scratch;
  const QByteArray node = scratch.filePath(QStringLiteral("zero")).toLocal8Bit();
  ASSERT_EQ(::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 5)), 0);
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, node.constData(), IN_OPEN), 0);
  const TPortOpen port = OpenSerialPort(QString::fromLocal8Bit(node));
  EXPECT_EQ(port.Problem, ppNotSerial);
  // The buffer holds one event with the longest name; as the watch is nonblocking, a read
  // returning below 0 means no open event was queued.
  alignas(inotify_event) char events[sizeof(inotify_event) + NAME_MAX + 1];
  EXPECT_LT(::read(watch, events, sizeof events), 0) << "the device was opened";
  ::close(watch);
}

TEST(PortOpen, LinksAreFollowedAsTheFilesFollowThem) {
  TPty pty;
  QTemporaryDir scratch;
  const QString shared = scratch.filePath(QStringLiteral("shared"));
  ASSERT_TRUE(QDir().mkpath(shared));
  // Mode 01777 makes the folder writable by all with the sticky bit set: a link the test's own
  // user made there is followed.
  ASSERT_EQ(::chmod(shared.toLocal8Bit().constData(), 01777), 0);
  const QString own = shared + QStringLiteral("/own");
  ASSERT_EQ(::symlink(pty.Path().toLocal8Bit().constData(), own.toLocal8Bit().constData()), 0);
  const TPortOpen followed = OpenSerialPort(own);
  EXPECT_TRUE(followed.Ok()) << followed.Reason.toStdString();
  CloseSerialPort(followed.Fd);

  if (::geteuid() != 0) GTEST_SKIP() << "a link of another user needs root to make";
  const QString planted = shared + QStringLiteral("/planted");
  ASSERT_EQ(::symlink(pty.Path().toLocal8Bit().constData(), planted.toLocal8Bit().constData()), 0);
  // The link now belongs to another user in that shared folder, so following it is refused as not
  // a serial port, with that reason given.
  ASSERT_EQ(::lchown(planted.toLocal8Bit().constData(), kNobody, kNobody), 0);
  const TPortOpen refused = OpenSerialPort(planted);
  EXPECT_FALSE(refused.Ok());
  CloseSerialPort(refused.Fd);
  EXPECT_EQ(refused.Problem, ppNotSerial);
  EXPECT_TRUE(
      refused.Reason.contains(QLatin1String("a link that another user put in a folder shared by everyone")))
      << refused.Reason.toStdString();
}

TEST(PortOpen, TheConsolePortsAreReadFromBothPlaces) {
  QTemporaryDir root;
  // ttyS0 comes from proc/consoles with its device 4:64; netcon0 has no device, and tty0 is found
  // only in the active list and resolved through its dev file.
  WriteFile(root.filePath(QStringLiteral("proc/consoles")),
            "ttyS0                -W- (EC  p a)    4:64\nnetcon0              -W- (E )\n");
  WriteFile(root.filePath(QStringLiteral("sys/class/tty/console/active")), "tty0 ttyS0\n");
  WriteFile(root.filePath(QStringLiteral("sys/class/tty/tty0/dev")), "4:0\n");
  WriteFile(root.filePath(QStringLiteral("sys/class/tty/ttyS0/dev")), "4:64\n");
  // Names from proc/consoles come first, then active ones not yet listed; the devices skip
  // netcon0, and an empty root gives no devices.
  EXPECT_EQ(ConsoleNames(root.path()),
            (QStringList{QStringLiteral("ttyS0"), QStringLiteral("netcon0"), QStringLiteral("tty0")}));
  EXPECT_EQ(ConsoleDevices(root.path()), (QList<dev_t>{makedev(4, 64), makedev(4, 0)}));
  QTemporaryDir empty;
  EXPECT_TRUE(ConsoleDevices(empty.path()).isEmpty());
}

// While cat holds the pty the open is busy and names cat with its pid; after cat is killed the
// same path opens.
TEST(PortOpen, APortAnotherProgramHoldsIsBusyAndTheProgramIsNamed) {
  TPty pty;
  QProcess cat;
  ASSERT_TRUE(StartHolding(cat, pty.Path()));
  const TPortOpen port = OpenSerialPort(pty.Path());
  EXPECT_FALSE(port.Ok());
  CloseSerialPort(port.Fd);
  EXPECT_EQ(port.Problem, ppBusy);
  EXPECT_EQ(port.Reason,
            QStringLiteral("%1: busy, held open by cat (pid %2)").arg(pty.Path()).arg(cat.processId()));
  cat.kill();
  cat.waitForFinished(30000);
  const TPortOpen free = OpenSerialPort(pty.Path());
  EXPECT_TRUE(free.Ok()) << free.Reason.toStdString();
  CloseSerialPort(free.Fd);
}

TEST(PortOpen, AnOpenPortIsThisProgramsAlone) {
  if (::geteuid() != 0) GTEST_SKIP() << "another user's open needs root to try";
  TPty pty;
  // The pty is opened to everyone so that a failed open by nobody can come only from this program
  // holding it.
  ASSERT_EQ(::chmod(pty.Path().toLocal8Bit().constData(), 0666), 0);
  EXPECT_EQ(OpenAsNobody(pty.Path()), 0) << "the port is free before";
  const TPortOpen port = OpenSerialPort(pty.Path());
  ASSERT_TRUE(port.Ok()) << port.Reason.toStdString();
  // While the test has the port open, another user's open fails with EBUSY; after closing, it
  // succeeds again.
  EXPECT_EQ(OpenAsNobody(pty.Path()), EBUSY);
  CloseSerialPort(port.Fd);
  EXPECT_EQ(OpenAsNobody(pty.Path()), 0) << "and free again after";
}

}  // namespace
