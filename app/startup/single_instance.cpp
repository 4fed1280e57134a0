// TSingleInstance: the socket and its private folder, handing a second start over to the running
// window, and the answer.

#include "app/startup/single_instance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";
// A second start sends its line at once; a connection that has not sent it by then is dropped.
constexpr int kPeerMs = 5000;
constexpr qsizetype kLongestRequest = 64;
// How often a second start tries again while the socket's queue of connections is full.
constexpr int kRetryMs = 20;

bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

QString Errno(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

enum class TFolder { Private, Missing, Foreign };

// Whether `folder` is one only this user can enter: a folder itself (not a link to one), owned
// by this user, closed to everyone else. `why` tells what is wrong with a foreign one.
TFolder CheckFolder(const QByteArray& folder, QString* why) {
  struct stat info {};
  if (lstat(folder.constData(), &info) != 0) {
    if (errno == ENOENT) return TFolder::Missing;
    *why = Errno(errno);
    return TFolder::Foreign;
  }
  if (S_ISLNK(info.st_mode)) {
    *why = QStringLiteral("is a link");
  } else if (!S_ISDIR(info.st_mode)) {
    *why = QStringLiteral("is not a folder");
  } else if (info.st_uid != geteuid()) {
    *why = QStringLiteral("belongs to another user");
  } else if ((info.st_mode & 077) != 0) {
    *why = QStringLiteral("is open to other users");
  } else {
    return TFolder::Private;
  }
  return TFolder::Foreign;
}

// The folder the socket lies in: the user's runtime folder when it is the user's own and
// closed to others, else a folder of the user's own in the temporary folder, under a name
// anyone can foresee (so it is checked before each use, never trusted for its name).
QString SocketFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  QString why;
  if (!runtime.isEmpty() && CheckFolder(QFile::encodeName(runtime), &why) == TFolder::Private) return runtime;
  return QStringLiteral("%1/NbQuadportSetup-%2").arg(QDir::tempPath()).arg(geteuid());
}

bool FillAddress(const QByteArray& path, sockaddr_un& address) {
  address = sockaddr_un{};
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  return true;
}

// Closes a descriptor when it goes out of scope.
struct TFd {
  int fd;
  ~TFd() {
    if (fd >= 0) close(fd);
  }
};

// Waits until `fd` is ready for `events`, at most `ms`; interrupted waits go on. Returns false
// when the time ran out or the wait failed.
bool WaitFor(int fd, short events, const QElapsedTimer& clock, int limitMs) {
  for (;;) {
    const qint64 left = limitMs - clock.elapsed();
    if (left <= 0) return false;
    pollfd wait{fd, events, 0};
    const int ready = poll(&wait, 1, static_cast<int>(left));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

// One connection of a second start: its request line, read as it comes, and the answer.
class TPeer : public QObject {
 public:
  TPeer(int fd, QObject* owner, std::function<void()> raise)
      : QObject(owner), FFd(fd), FRaise(std::move(raise)), FNotifier(fd, QSocketNotifier::Read) {
    connect(&FNotifier, &QSocketNotifier::activated, this, [this] { Read(); });
    QTimer::singleShot(kPeerMs, this, [this] { Finish(); });
  }
  ~TPeer() override {
    FNotifier.setEnabled(false);
    close(FFd);
  }

 private:
  void Read() {
    char buffer[64];
    const ssize_t got = recv(FFd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
    if (got <= 0) {
      Finish();
      return;
    }
    FLine.append(buffer, got);
    const qsizetype end = FLine.indexOf('\n');
    if (end < 0) {
      if (FLine.size() > kLongestRequest) Finish();
      return;
    }
    if (FLine.left(end + 1) == kRequest) {
      FRaise();
      // Three bytes into a connection nothing was written to yet: they fit at once.
      send(FFd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Finish();
  }

  void Finish() {
    FNotifier.setEnabled(false);
    deleteLater();
  }

  int FFd;
  std::function<void()> FRaise;
  QSocketNotifier FNotifier;
  QByteArray FLine;
};

}  // namespace

TSingleInstance::TSingleInstance(const QString& settingsFolder, QObject* parent)
    : QObject(parent), FPath(SocketPath(settingsFolder)) {}

TSingleInstance::~TSingleInstance() {
  if (FFd < 0) return;
  delete FNotifier;
  close(FFd);
  // Only the socket this program made: a later program may have replaced it.
  struct stat info {};
  const QByteArray path = QFile::encodeName(FPath);
  if (lstat(path.constData(), &info) == 0 && info.st_dev == FDevice && info.st_ino == FInode)
    unlink(path.constData());
}

QString TSingleInstance::SocketPath(const QString& settingsFolder) {
  const QByteArray key =
      QCryptographicHash::hash(QDir::cleanPath(QDir(settingsFolder).absolutePath()).toUtf8(),
                               QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return QStringLiteral("%1/NbQuadportSetup-%2-%3.socket")
      .arg(SocketFolder())
      .arg(geteuid())
      .arg(QString::fromLatin1(key));
}

TSingleInstance::THandOver TSingleInstance::HandOver(const QString& settingsFolder, int timeoutMs,
                                                     QString* problem) {
  QElapsedTimer clock;
  clock.start();
  QString ignored;
  QString& said = problem != nullptr ? *problem : ignored;
  const QString socketPath = SocketPath(settingsFolder);
  const QString folder = QFileInfo(socketPath).path();
  QString why;
  switch (CheckFolder(QFile::encodeName(folder), &why)) {
    case TFolder::Missing: return THandOver::NoneRunning;
    case TFolder::Foreign:
      said = QStringLiteral("the folder %1 %2, so the program's socket is not looked for there")
                 .arg(folder, why);
      return THandOver::Unsafe;
    case TFolder::Private: break;
  }
  sockaddr_un address{};
  if (!FillAddress(QFile::encodeName(socketPath), address)) return THandOver::NoneRunning;
  const TFd socketFd{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  const int fd = socketFd.fd;
  if (fd < 0) return THandOver::NoneRunning;
  const QString limit = QString::number(timeoutMs / 1000.0);
  const auto noAnswer = [&] {
    said = QStringLiteral("the program at %1 did not answer within %2 s").arg(socketPath, limit);
    return THandOver::NoAnswer;
  };

  // Never a blocking connect: a socket whose queue of connections is full (nobody accepts)
  // would hold it for good.
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 || errno == EISCONN)
      break;
    if (errno == EINPROGRESS) {
      int error = 0;
      socklen_t length = sizeof error;
      if (!WaitFor(fd, POLLOUT, clock, timeoutMs)) return noAnswer();
      if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return THandOver::NoneRunning;
      break;
    }
    if (errno == EAGAIN || errno == EINTR) {
      const qint64 left = timeoutMs - clock.elapsed();
      if (left <= 0) {
        said = QStringLiteral("nobody takes connections on %1 within %2 s").arg(socketPath, limit);
        return THandOver::NoAnswer;
      }
      poll(nullptr, 0, static_cast<int>(std::min<qint64>(left, kRetryMs)));
      continue;
    }
    // Refused: a socket file without a program behind it. Missing: no program at all.
    return THandOver::NoneRunning;
  }
  if (!SameUser(fd)) {
    said = QStringLiteral("the socket %1 is held by another user").arg(socketPath);
    return THandOver::NoAnswer;
  }

  for (qsizetype sent = 0; sent < qsizetype(sizeof kRequest - 1);) {
    const ssize_t done = send(fd, kRequest + sent, sizeof kRequest - 1 - sent, MSG_NOSIGNAL);
    if (done > 0) {
      sent += done;
    } else if (done < 0 && errno == EINTR) {
      continue;
    } else if (done < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(fd, POLLOUT, clock, timeoutMs)) return noAnswer();
    } else {
      return noAnswer();
    }
  }
  QByteArray reply;
  while (!reply.contains('\n') && reply.size() <= kLongestRequest) {
    if (!WaitFor(fd, POLLIN, clock, timeoutMs)) return noAnswer();
    char buffer[16];
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) break;
    reply.append(buffer, got);
  }
  if (reply == kAnswer) return THandOver::Raised;
  return noAnswer();
}

bool TSingleInstance::Listen() {
  if (FFd >= 0) return true;
  const QByteArray path = QFile::encodeName(FPath);
  const QByteArray folder = QFile::encodeName(QFileInfo(FPath).path());
  QString why;
  TFolder state = CheckFolder(folder, &why);
  if (state == TFolder::Missing) {
    // Made closed to everyone else from the start; one made meanwhile by someone else fails the
    // check below.
    if (mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) return false;
    state = CheckFolder(folder, &why);
  }
  if (state != TFolder::Private) return false;
  sockaddr_un address{};
  if (!FillAddress(path, address)) return false;
  TFd socketFd{socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socketFd.fd < 0) return false;
  const auto bindTo = [&] {
    return bind(socketFd.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  };
  // The hand-over went to nobody before this program started: what lies there is a leftover of
  // a program that ended, or of one that no longer answers.
  if (!bindTo() && !(errno == EADDRINUSE && unlink(path.constData()) == 0 && bindTo())) return false;
  struct stat info {};
  if (listen(socketFd.fd, 16) != 0 || lstat(path.constData(), &info) != 0) {
    unlink(path.constData());
    return false;
  }
  FDevice = info.st_dev;
  FInode = info.st_ino;
  FFd = std::exchange(socketFd.fd, -1);
  FNotifier = new QSocketNotifier(FFd, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TSingleInstance::Accept);
  return true;
}

void TSingleInstance::Accept() {
  for (;;) {
    const int peer = accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (peer < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors, say: the waiting connection would wake the loop again at once, so
      // the socket rests for a moment.
      FNotifier->setEnabled(false);
      QTimer::singleShot(kPeerMs / 5, this, [this] { FNotifier->setEnabled(true); });
      return;
    }
    if (!SameUser(peer)) {
      close(peer);
      continue;
    }
    new TPeer(peer, this, [this] { emit activationRequested(); });
  }
}
