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
#include "app/files/shown_text.h"
#include "app/files/system_calls.h"

namespace {

// Bytes in one name of a folder entry, and how many links are followed before giving up (the
// kernel's own limits).
constexpr qsizetype kNameMax = 255;
constexpr int kMaxLinks = 40;
constexpr char kNewMarker[] = ".new-";
constexpr int kRandomLength = 6;
// A new file of this program that nobody has touched for this long belongs to a save that
// ended without renaming it (killed, or its clean-up failed), whatever target it was for.
constexpr time_t kLeftoverAge = 60;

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
  uid_t Owner = 0;
  gid_t Group = 0;
};

// Follows links at the given name as far as the rule allows and checks what is found there.
bool ResolveTarget(QByteArray path, TTarget* target, QString* reason) {
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    struct stat entry {};
    if (Retried([&] { return lstat(path.constData(), &entry); }) != 0) {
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
      target->Owner = entry.st_uid;
      target->Group = entry.st_gid;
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
    if (Retried([&] { return stat(folder.constData(), &folderEntry); }) != 0) {
      *reason = Reason(errno);
      return false;
    }
    if (!MayFollow(entry, folderEntry)) {
      *reason = QStringLiteral(
          "it is a link that another user put in a folder shared by everyone; it is not followed");
      return false;
    }
    QByteArray link(PATH_MAX, '\0');
    const ssize_t length = Retried([&] { return readlink(path.constData(), link.data(), link.size()); });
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
    const int fd = Retried(
        [&] { return open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666); });
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool EndsInRandomLetters(const QByteArray& name) {
  for (const char c : name.right(kRandomLength)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

bool LooksLikeToolkitSaveFile(const QByteArray& entry, const QByteArray& base) {
  return entry.size() == base.size() + 1 + kRandomLength && entry.startsWith(base + '.') &&
         EndsInRandomLetters(entry);
}

// ".NAME.new-XXXXXX", for any NAME: the new files this program makes for every target.
bool LooksLikeOwnNewFile(const QByteArray& entry) {
  constexpr qsizetype marker = sizeof kNewMarker - 1;
  return entry.size() > 1 + marker + kRandomLength && entry.startsWith('.') &&
         entry.mid(entry.size() - kRandomLength - marker, marker) == kNewMarker && EndsInRandomLetters(entry);
}

// Removes the new files of earlier saves into this folder that never got renamed: the user's own
// regular files of this program's name pattern that nobody has changed for a minute. A save that
// is still writing holds a lock on its file, and its file is left alone; the minute covers the
// moment between a save's creating its file and locking it.
void RemoveLeftovers(const QByteArray& folder, const QByteArray& base, TLeftovers leftovers) {
  DIR* listing = nullptr;
  Retried([&] {
    listing = opendir(folder.constData());
    return listing == nullptr ? -1 : 0;
  });
  if (listing == nullptr) return;
  const time_t now = time(nullptr);
  while (const dirent* entry = readdir(listing)) {
    const QByteArray name(entry->d_name);
    const bool toolkit = leftovers == TLeftovers::AlsoToolkits && LooksLikeToolkitSaveFile(name, base);
    if (!toolkit && !LooksLikeOwnNewFile(name)) continue;
    const int fd = Retried([&] {
      return openat(dirfd(listing), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    });
    if (fd < 0) continue;
    struct stat status {};
    const bool mine = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid();
    const bool old = now - status.st_mtime >= kLeftoverAge;
    if (mine && old && RetriedOnInterrupt([&] { return flock(fd, LOCK_EX | LOCK_NB); }) == 0)
      Retried([&] { return unlinkat(dirfd(listing), name.constData(), 0); });
    CloseOnce(fd);
  }
  closedir(listing);
}

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* next = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = Retried([&] { return write(fd, next, static_cast<size_t>(left)); });
    if (written < 0) return false;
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
  RetriedOnInterrupt([&] { return flock(fd, LOCK_EX | LOCK_NB); });
  int failure = 0;
  if (target.Exists) {
    // The new file belongs to this user. Where that makes another owner or group of the file,
    // the set-user-id and set-group-id bits do not pass on: they would lend this user's rights to
    // whoever runs it.
    struct stat created {};
    if (Retried([&] { return fstat(fd, &created); }) != 0) failure = errno;
    mode_t mode = target.Mode;
    if (failure == 0 && (created.st_uid != target.Owner || created.st_gid != target.Group))
      mode &= ~mode_t(S_ISUID | S_ISGID);
    if (failure == 0 && Retried([&] { return fchmod(fd, mode); }) != 0) failure = errno;
  }
  if (failure == 0 && !WriteAll(fd, bytes)) failure = errno;
  // The data must be on the disk before the name points at it: a full disk or an I/O error often
  // shows only here.
  if (failure == 0 && Retried([&] { return fsync(fd); }) != 0) failure = errno;
  if (const int closed = CloseOnce(fd); closed != 0 && failure == 0) failure = closed;
  if (failure == 0 && Retried([&] { return rename(newName.constData(), target.Path.constData()); }) != 0)
    failure = errno;
  if (failure != 0) {
    if (Retried([&] { return unlink(newName.constData()); }) != 0 && errno != ENOENT) {
      // Said, so that the user can remove it; the next save into this folder removes it too
      // once it is a minute old.
      const QString why = Reason(errno);
      return fail(QStringLiteral("%1; the unfinished file %2 could not be removed: %3")
                      .arg(Reason(failure), ShownName(NameFromBytes(newName)), why));
    }
    return fail(Reason(failure));
  }
  // The rename itself reaches the disk with the folder; a failure here leaves a complete file
  // under one of the two names, so it is not reported.
  if (const int folderFd =
          Retried([&] { return open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
      folderFd >= 0) {
    Retried([&] { return fsync(folderFd); });
    CloseOnce(folderFd);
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
  const int fd =
      Retried([&] { return open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); });
  if (fd < 0) {
    if (errno == ENOENT) return TReadResult::Missing;
    return fail(Reason(errno));
  }
  struct stat status {};
  if (Retried([&] { return fstat(fd, &status); }) != 0) {
    const int why = errno;
    CloseOnce(fd);
    return fail(Reason(why));
  }
  if (!S_ISREG(status.st_mode)) {
    CloseOnce(fd);
    return fail(S_ISDIR(status.st_mode)
                    ? QStringLiteral("it is a folder")
                    : QStringLiteral("it is not a regular file (a FIFO, device or socket)"));
  }
  if (status.st_size > maxBytes) {
    CloseOnce(fd);
    return fail(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
  }
  QByteArray read;
  char buffer[16384];
  for (;;) {
    const ssize_t got = Retried([&] { return ::read(fd, buffer, sizeof buffer); });
    if (got < 0) {
      const int why = errno;
      CloseOnce(fd);
      return fail(Reason(why));
    }
    if (got == 0) break;
    read.append(buffer, got);
    if (read.size() > maxBytes) {
      CloseOnce(fd);
      return fail(QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    }
  }
  CloseOnce(fd);
  *bytes = read;
  return TReadResult::Read;
}

QString ShownName(const QString& fileName) {
  return WithControlsEscaped(QString::fromUtf8(NameToBytes(fileName)));
}
