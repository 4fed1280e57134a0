// Opening the program's settings store.

#include "app/files/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <cerrno>
#include <cstring>

#include "app/files/checked_file.h"
#include "app/files/native_name.h"
#include "app/files/system_calls.h"

namespace {

// A settings file is a few hundred bytes; anything past this is not one.
constexpr qint64 kMaxSettingsBytes = 1 << 20;
// How long a save waits for another program's save to end. Saves take milliseconds; a lock
// held longer belongs to a program that hangs, and the user is told instead of waiting with it.
constexpr int kLockWaitMs = 500;
constexpr int kLockRetryMs = 10;

// The settings lock: an advisory lock on "Settings.ini.lock", taken with a time limit. The
// kernel drops it with the process, so a crashed program leaves no stale lock.
class TSettingsLock {
 public:
  explicit TSettingsLock(const QString& settingsPath) : FName(settingsPath + QStringLiteral(".lock")) {
    const QByteArray path = NameToBytes(FName);
    FFd = Retried(
        [&] { return open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600); });
    if (FFd < 0) {
      FError = QStringLiteral("Cannot lock %1: %2")
                   .arg(ShownName(FName), QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    QElapsedTimer waited;
    waited.start();
    while (flock(FFd, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK && errno != EINTR) {
        FError = QStringLiteral("Cannot lock %1: %2")
                     .arg(ShownName(FName), QString::fromLocal8Bit(std::strerror(errno)));
        return;
      }
      if (waited.elapsed() >= kLockWaitMs) {
        FError = QStringLiteral("Cannot lock %1: another program holds it").arg(ShownName(FName));
        return;
      }
      QThread::msleep(kLockRetryMs);
    }
    FLocked = true;
  }
  ~TSettingsLock() {
    // The file stays: removing it could let two programs hold locks on two different files.
    if (FFd >= 0) close(FFd);
  }
  TSettingsLock(const TSettingsLock&) = delete;
  TSettingsLock& operator=(const TSettingsLock&) = delete;

  bool Locked() const { return FLocked; }
  const QString& Error() const { return FError; }

 private:
  QString FName;
  QString FError;
  int FFd = -1;
  bool FLocked = false;
};

std::pair<QString, QString> SplitKey(const QString& key) {
  const qsizetype slash = key.indexOf(u'/');
  if (slash < 0) return {QStringLiteral("General"), key};
  return {key.left(slash), key.mid(slash + 1)};
}

// A value as an INI writer quotes it when it has blanks at its ends.
QString Unquoted(const QString& value) {
  if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
    return value.mid(1, value.size() - 2);
  return value;
}

}  // namespace

QString SettingsFilePath() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return folder + QStringLiteral("/NbQuadportSetup/Settings.ini");
}

TSettingsFile::TSettingsFile(const QString& path) : FPath(path) {
  QByteArray bytes;
  QString error;
  switch (ReadRegularFile(path, kMaxSettingsBytes, &bytes, &error)) {
    case TReadResult::Missing: return;
    case TReadResult::Failed: FProblem = error; return;
    case TReadResult::Read: break;
  }
  if (!Parse(bytes)) {
    FSections.clear();
    FProblem =
        QStringLiteral("Cannot read %1: it does not hold settings (line %2)").arg(ShownName(path), FProblem);
  }
}

bool TSettingsFile::Parse(const QByteArray& bytes) {
  if (bytes.contains('\0')) {
    FProblem = QStringLiteral("1");
    return false;
  }
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString text = decoder.decode(bytes);
  if (decoder.hasError()) {
    FProblem = QStringLiteral("1");
    return false;
  }
  FSections = {TSection{}};
  const QStringList lines = text.split(u'\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(u'\r')) line.chop(1);
    // The last line break ends the file; it does not start an empty line.
    if (i == lines.size() - 1 && line.isEmpty()) break;
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
      FSections.last().Entries.append({QString(), QString(), line});
    } else if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && trimmed.size() > 2) {
      FSections.append(TSection{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
    } else if (const qsizetype equals = trimmed.indexOf(u'='); equals > 0) {
      FSections.last().Entries.append(
          {trimmed.left(equals).trimmed(), Unquoted(trimmed.mid(equals + 1).trimmed()), line});
    } else {
      FProblem = QString::number(i + 1);
      return false;
    }
  }
  return true;
}

std::optional<QString> TSettingsFile::Value(const QString& key) const {
  const auto [group, name] = SplitKey(key);
  for (const TSection& section : FSections) {
    if (section.Name != group) continue;
    for (const TEntry& entry : section.Entries) {
      if (entry.Key == name) return entry.Value;
    }
  }
  return std::nullopt;
}

void TSettingsFile::Set(const QString& key, const QString& value) {
  const auto [group, name] = SplitKey(key);
  const QString text = name + QLatin1Char('=') + value;
  for (TSection& section : FSections) {
    if (section.Name != group) continue;
    for (TEntry& entry : section.Entries) {
      if (entry.Key == name) {
        entry = {name, value, text};
        return;
      }
    }
    // After the group's last value, before the blank lines that part it from the next group.
    qsizetype at = section.Entries.size();
    while (at > 0 && section.Entries[at - 1].Key.isEmpty() &&
           section.Entries[at - 1].Text.trimmed().isEmpty())
      --at;
    section.Entries.insert(at, {name, value, text});
    return;
  }
  if (!FSections.isEmpty() && !FSections.last().Entries.isEmpty() &&
      !FSections.last().Entries.last().Text.trimmed().isEmpty()) {
    FSections.last().Entries.append({QString(), QString(), QString()});
  }
  FSections.append(TSection{group, {{name, value, text}}});
}

QByteArray TSettingsFile::Text() const {
  QString text;
  for (const TSection& section : FSections) {
    if (!section.Name.isEmpty()) text += QLatin1Char('[') + section.Name + QStringLiteral("]\n");
    for (const TEntry& entry : section.Entries) text += entry.Text + QLatin1Char('\n');
  }
  return text.toUtf8();
}

TSettingsFile::TSaved TSettingsFile::Save(const QString& path, const QMap<QString, QString>& changes,
                                          TUnreadable unreadable, QString* error) {
  const auto fail = [&](const QString& why) {
    if (error) *error = why;
    return TSaved::Failed;
  };
  QDir().mkpath(QFileInfo(path).absolutePath());
  const TSettingsLock lock(path);
  if (!lock.Locked()) return fail(lock.Error());
  TSettingsFile current(path);
  if (current.Unreadable()) {
    if (unreadable == TUnreadable::Keep) {
      if (error) *error = current.Problem();
      return TSaved::Kept;
    }
    current.FSections.clear();
  }
  for (auto it = changes.begin(); it != changes.end(); ++it) current.Set(it.key(), it.value());
  QString writeError;
  if (!WriteFileChecked(path, current.Text(), &writeError, TLeftovers::AlsoToolkits)) return fail(writeError);
  return TSaved::Saved;
}
