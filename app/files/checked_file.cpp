// The checked write (a new file beside the target, flushed, checked and renamed; links and
// leftovers) and the checked read.

#include "app/files/checked_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QRandomGenerator>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>

#include "app/files/native_name.h"

namespace {

// Bytes in one name of a folder entry, and how many links are followed before giving up (the
// kernel's own limits).
constexpr qsizetype kNameMax = 255;
constexpr int kMaxLinks = 40;
constexpr char kNewMarker[] = ".new-";
constexpr int kRandomLength = 6;

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QByteArray FolderOf(const QByteArray& path) {
  const qsizetype slash = path.lastIndexOf('/');
  if (slash < 0) return QByteArrayLiteral(".");
  if (slash == 0) return QByteArrayLiteral("/");
  return path.left(slash);
}

QByteArray BaseOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The start of the names of this program's new files for a target: ".NAME.new-", with NAME cut
// so that the whole name stays within the limit of one folder entry.
QByteArray NewFilePrefix(const QByteArray& base) {
  constexpr qsizetype room = kNameMax - 1 - (sizeof kNewMarker - 1) - kRandomLength;
  return '.' + base.left(room) + kNewMarker;
}

// The kernel's protected_symlinks rule: in a sticky folder that everyone may write, a link is
// followed only when it belongs to the follower or to the folder's owner.
bool MayFollow(const struct stat& link, const struct stat& folder) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return !shared || link.st_uid == geteuid() || link.st_uid == folder.st_uid;
}

struct TTarget {
  QByteArray Path;  // where the new file is renamed to
  bool Exists = false;
  mode_t Mode = 0;
};

// Follows links at the given name as far as the rule allows and checks what is found there.
bool ResolveTarget(QByteArray path, TTarget* target, QString* reason) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat entry {};
    if (lstat(path.constData(), &entry) != 0) {
      if (errno != ENOENT) {
        *reason = Reason(errno);
        return false;
      }
      target->Path = path;
      return true;
    }
    if (S_ISREG(entry.st_mode)) {
      target->Path = path;
      target->Exists = true;
      target->Mode = entry.st_mode & 07777;
      return true;
    }
    if (!S_ISLNK(entry.st_mode)) {
      *reason = S_ISDIR(entry.st_mode)
                    ? QStringLiteral("it is a folder")
                    : QStringLiteral("it is not a regular file (a FIFO, device or socket)");
      return false;
    }
    const QByteArray folder = FolderOf(path);
    struct stat folderEntry {};
    if (stat(folder.constData(), &folderEntry) != 0) {
      *reason = Reason(errno);
      return false;
    }
    if (!MayFollow(entry, folderEntry)) {
      *reason = QStringLiteral(
          "it is a link that another user put in a folder shared by everyone; it is not followed");
      return false;
    }
    QByteArray link(PATH_MAX, '\0');
    const ssize_t length = readlink(path.constData(), link.data(), link.size());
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

// Opens a new file for a target, beside it: ".NAME.new-XXXXXX", created by this call alone.
int CreateNewFile(const QByteArray& folder, const QByteArray& base, QByteArray* name) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    QByteArray random(kRandomLength, '\0');
    for (char& letter : random)
      letter = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    *name = folder + '/' + NewFilePrefix(base) + random;
    // The mode is narrowed by the user's umask, as for any new file.
    const int fd = open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool LooksLikeToolkitSaveFile(const QByteArray& entry, const QByteArray& base) {
  if (entry.size() != base.size() + 1 + kRandomLength || !entry.startsWith(base + '.')) return false;
  for (const char c : entry.right(kRandomLength)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// Removes new files of earlier saves of this target that never got renamed. A save that is
// still writing holds a lock on its file, and its file is left alone.
void RemoveLeftovers(const QByteArray& folder, const QByteArray& base, TLeftovers leftovers) {
  DIR* listing = opendir(folder.constData());
  if (listing == nullptr) return;
  const QByteArray prefix = NewFilePrefix(base);
  while (const dirent* entry = readdir(listing)) {
    const QByteArray name(entry->d_name);
    const bool own = name.size() == prefix.size() + kRandomLength && name.startsWith(prefix);
    const bool toolkit = leftovers == TLeftovers::AlsoToolkits && LooksLikeToolkitSaveFile(name, base);
    if (!own && !toolkit) continue;
    const int fd = openat(dirfd(listing), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat status {};
    const bool mine = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid();
    if (mine && flock(fd, LOCK_EX | LOCK_NB) == 0) unlinkat(dirfd(listing), name.constData(), 0);
    close(fd);
  }
  closedir(listing);
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = write(fd, next, static_cast<size_t>(left));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    left -= written;
  }
  return true;
}

}  // namespace

bool WriteFileChecked(const QString& fileName, const QByteArray& bytes, QString* error,
                      TLeftovers leftovers) {
  const auto fail = [&](const QString& reason) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(ShownName(fileName), reason);
    return false;
  };
  const QByteArray given = NameToBytes(fileName);
  if (given.isEmpty()) return fail(QStringLiteral("no file name"));
  if (given.endsWith('/')) return fail(QStringLiteral("it is a folder"));

  TTarget target;
  QString reason;
  if (!ResolveTarget(given, &target, &reason)) return fail(reason);
  const QByteArray folder = FolderOf(target.Path);
  const QByteArray base = BaseOf(target.Path);
  if (base.size() > kNameMax) return fail(Reason(ENAMETOOLONG));
  RemoveLeftovers(folder, base, leftovers);

  QByteArray newName;
  const int fd = CreateNewFile(folder, base, &newName);
  if (fd < 0) return fail(Reason(errno));
  // Tells a later save's clean-up that this file is in use.
  flock(fd, LOCK_EX | LOCK_NB);
  int failure = 0;
  if (target.Exists && fchmod(fd, target.Mode) != 0) failure = errno;
  if (failure == 0 && !WriteAll(fd, bytes)) failure = errno;
  // The data must be on the disk before the name points at it: a full disk or an I/O error often
  // shows only here.
  if (failure == 0 && fsync(fd) != 0) failure = errno;
  if (close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && rename(newName.constData(), target.Path.constData()) != 0) failure = errno;
  if (failure != 0) {
    unlink(newName.constData());
    return fail(Reason(failure));
  }
  // The rename itself reaches the disk with the folder; a failure here leaves a complete file
  // under one of the two names, so it is not reported.
  if (const int folderFd = open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); folderFd >= 0) {
    fsync(folderFd);
    close(folderFd);
  }
  return true;
}

TReadResult ReadRegularFile(const QString& fileName, qint64 maxBytes, QByteArray* bytes, QString* error) {
  const auto fail = [&](const QString& reason) {
    if (error) *error = QStringLiteral("Cannot read %1: %2").arg(ShownName(fileName), reason);
    return TReadResult::Failed;
  };
  const QByteArray path = NameToBytes(fileName);
  // Non-blocking, so that a FIFO or a device at the name cannot hold the program up; it is
  // refused below before anything is read from it.
  const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return TReadResult::Missing;
    return fail(Reason(errno));
  }
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const int why = errno;
    close(fd);
    return fail(Reason(why));
  }
  if (!S_ISREG(status.st_mode)) {
    close(fd);
    return fail(S_ISDIR(status.st_mode)
                    ? QStringLiteral("it is a folder")
                    : QStringLiteral("it is not a regular file (a FIFO, device or socket)"));
  }
  if (status.st_size > maxBytes) {
    close(fd);
    return fail(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
  }
  QByteArray read;
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int why = errno;
      close(fd);
      return fail(Reason(why));
    }
    if (got == 0) break;
    read.append(buffer, got);
    if (read.size() > maxBytes) {
      close(fd);
      return fail(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    }
  }
  close(fd);
  *bytes = read;
  return TReadResult::Read;
}

QString ShownName(const QString& fileName) { return QString::fromUtf8(NameToBytes(fileName)); }
