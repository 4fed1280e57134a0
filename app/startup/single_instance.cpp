// TSingleInstance: the local socket, handing a second start over to the running window, and the
// answer.

#include "app/startup/single_instance.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>
#include <cstring>

namespace {

constexpr char kRequest[] = "raise\n";
constexpr char kAnswer[] = "ok\n";

bool SameUser(int fd) {
  ucred peer{};
  socklen_t length = sizeof peer;
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == geteuid();
}

}  // namespace

TSingleInstance::TSingleInstance(const QString& settingsFolder, QObject* parent)
    : QObject(parent), FPath(SocketPath(settingsFolder)) {
  connect(&FServer, &QLocalServer::newConnection, this, &TSingleInstance::Answer);
}

QString TSingleInstance::SocketPath(const QString& settingsFolder) {
  QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::tempPath();
  const QByteArray key =
      QCryptographicHash::hash(QDir::cleanPath(QDir(settingsFolder).absolutePath()).toUtf8(),
                               QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  return QStringLiteral("%1/NbQuadportSetup-%2-%3.socket")
      .arg(folder)
      .arg(geteuid())
      .arg(QString::fromLatin1(key));
}

TSingleInstance::THandOver TSingleInstance::HandOver(const QString& settingsFolder, int timeoutMs) {
  const QByteArray path = QFile::encodeName(SocketPath(settingsFolder));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return THandOver::NoneRunning;
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return THandOver::NoneRunning;
  // A socket file without a program behind it refuses the connection at once.
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || !SameUser(fd)) {
    close(fd);
    return THandOver::NoneRunning;
  }
  THandOver result = THandOver::NoAnswer;
  if (send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof kRequest - 1)) {
    QElapsedTimer waited;
    waited.start();
    QByteArray reply;
    pollfd wait{fd, POLLIN, 0};
    while (!reply.contains('\n')) {
      const qint64 left = timeoutMs - waited.elapsed();
      if (left <= 0) break;
      const int ready = poll(&wait, 1, static_cast<int>(left));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char buffer[16];
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      reply.append(buffer, got);
    }
    if (reply == kAnswer) result = THandOver::Raised;
  }
  close(fd);
  return result;
}

bool TSingleInstance::Listen() {
  FServer.setSocketOptions(QLocalServer::UserAccessOption);
  if (FServer.listen(FPath)) return true;
  if (FServer.serverError() != QAbstractSocket::AddressInUseError) return false;
  // Nobody answered before this program started; the socket is a leftover of one that ended.
  QLocalServer::removeServer(FPath);
  return FServer.listen(FPath);
}

void TSingleInstance::Answer() {
  while (QLocalSocket* socket = FServer.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!SameUser(static_cast<int>(socket->socketDescriptor()))) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      if (!socket->canReadLine()) return;
      if (socket->readLine() == kRequest) {
        emit activationRequested();
        socket->write(kAnswer);
        socket->flush();
      }
      socket->disconnectFromServer();
    });
  }
}
