#pragma once

// Real file-system fixtures for the tests of what the program saves and writes: a small disk
// that fills up, a FIFO, a link planted by another user in a sticky shared folder, a file as
// another user would leave it. What needs root (mounting, owning a link as someone else) says
// so with a reason the test prints when it skips.

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <ctime>

namespace real_files {

// A user id that owns nothing on a test machine: the "other user" of the planted links.
constexpr uid_t kOtherUser = 54321;

inline bool IsRoot() { return geteuid() == 0; }

inline QByteArray Bytes(const QString& path) { return QFile::encodeName(path); }

// Reads a file by its bytes (QFile would take the name as text and lose bytes that are not
// UTF-8). Never blocks on a FIFO.
inline QByteArray ReadAll(const QByteArray& path) {
  const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "<unreadable>";
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return "<not a regular file>";
  }
  QByteArray bytes;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  close(fd);
  return bytes;
}

// The names in a folder as bytes, without "." and "..".
inline QList<QByteArray> NamesIn(const QByteArray& folder) {
  QList<QByteArray> names;
  if (DIR* listing = opendir(folder.constData())) {
    while (const dirent* entry = readdir(listing)) {
      const QByteArray name(entry->d_name);
      if (name != "." && name != "..") names << name;
    }
    closedir(listing);
  }
  return names;
}

inline bool WriteAll(const QByteArray& path, const QByteArray& bytes) {
  const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool ok = write(fd, bytes.constData(), bytes.size()) == bytes.size();
  return close(fd) == 0 && ok;
}

// Dates a file back two minutes, as a new file left behind by a save long gone.
inline bool MakeOld(const QByteArray& path) {
  const timespec twoMinutesAgo{time(nullptr) - 120, 0};
  const timespec times[2] = {twoMinutesAgo, twoMinutesAgo};
  return utimensat(AT_FDCWD, path.constData(), times, 0) == 0;
}

inline bool IsFifo(const QByteArray& path) {
  struct stat status {};
  return lstat(path.constData(), &status) == 0 && S_ISFIFO(status.st_mode);
}

inline bool IsLink(const QByteArray& path) {
  struct stat status {};
  return lstat(path.constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A small tmpfs mounted on a fresh folder, unmounted when the object goes. Mounting needs root
// (or a namespace that allows it); Problem() says why it did not work.
class TSmallDisk {
 public:
  explicit TSmallDisk(int kibibytes = 256) {
    if (!FDir.isValid()) {
      FProblem = QStringLiteral("no temporary folder");
      return;
    }
    const QByteArray options = "size=" + QByteArray::number(kibibytes) + "k,mode=0755";
    if (::mount("tmpfs", Bytes(FDir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
      FProblem =
          QStringLiteral("cannot mount a small tmpfs here (%1); run the test as root to cover a full disk")
              .arg(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    FMounted = true;
  }
  ~TSmallDisk() {
    if (FMounted) ::umount2(Bytes(FDir.path()).constData(), MNT_DETACH);
  }
  TSmallDisk(const TSmallDisk&) = delete;
  TSmallDisk& operator=(const TSmallDisk&) = delete;

  bool Mounted() const { return FMounted; }
  const QString& Problem() const { return FProblem; }
  QString Path() const { return FDir.path(); }

  // Fills the disk with one file until no block is left.
  void Fill() const {
    const QByteArray filler = Bytes(FDir.path() + QStringLiteral("/filler"));
    const int fd = open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const QByteArray block(4096, 'x');
    while (write(fd, block.constData(), block.size()) > 0) {
    }
    // The last partial block.
    while (write(fd, "x", 1) > 0) {
    }
    close(fd);
  }

 private:
  QTemporaryDir FDir;
  QString FProblem;
  bool FMounted = false;
};

// A folder as /tmp is: sticky and writable by everyone, owned by this user.
inline bool MakeSharedFolder(const QString& path) {
  return QDir().mkpath(path) && chmod(Bytes(path).constData(), 01777) == 0;
}

// Gives a link (not its target) to another user, as if that user had made it. Needs root.
inline bool GiveLinkToOtherUser(const QByteArray& link) {
  return lchown(link.constData(), kOtherUser, kOtherUser) == 0;
}

}  // namespace real_files
