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
#include <algorithm>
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

// The inverse of Unquoted: a value with blanks at its ends, or one that is itself in quotes,
// goes in quotes, so that reading gives it back as it was.
QString Quoted(const QString& value) {
  const bool blankEnds = !value.isEmpty() && (value.front().isSpace() || value.back().isSpace());
  const bool inQuotes = value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"');
  return blankEnds || inQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

bool HasControlCharacter(const QString& text) {
  return std::any_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A tab is a blank a person may type into a line; any other control character is not text.
bool HasControlCharacterButTab(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c != u'\t' && c.category() == QChar::Other_Control; });
}

// A line as the user is shown it: control characters escaped, so that it stays on one line, and
// at most 40 characters.
QString ShownLine(const QString& line) {
  constexpr int kShownLength = 40;
  QString shown;
  for (const QChar c : line) {
    if (c.category() == QChar::Other_Control) {
      shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      shown += c;
    }
  }
  if (shown.size() > kShownLength) shown = shown.left(kShownLength) + QStringLiteral("...");
  return QLatin1Char('"') + shown + QLatin1Char('"');
}

// Why a change cannot be written as a line of the file, or empty when it can.
QString UnwritableChange(const QString& key, const QString& value) {
  const auto [group, name] = SplitKey(key);
  const QString trimmedGroup = group.trimmed();
  if (trimmedGroup.isEmpty() || trimmedGroup != group || group.contains(u']') || HasControlCharacter(group))
    return QStringLiteral("the group name %1 cannot be written").arg(ShownLine(group));
  if (name.trimmed().isEmpty() || name.trimmed() != name || name.contains(u'=') || name.startsWith(u'[') ||
      name.startsWith(u';') || name.startsWith(u'#') || HasControlCharacter(name))
    return QStringLiteral("the key %1 cannot be written").arg(ShownLine(name));
  if (HasControlCharacter(value)) return QStringLiteral("the value of %1 holds a control character").arg(key);
  return {};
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
  Parse(bytes);
  if (!FBadLines.isEmpty()) {
    FProblem =
        QStringLiteral("Cannot read %1: it does not hold settings (%2%3)")
            .arg(ShownName(path), FBadLines.first(),
                 FBadLines.size() == 1   ? QString()
                 : FBadLines.size() == 2 ? QStringLiteral(", and one more line")
                                         : QStringLiteral(", and %1 more lines").arg(FBadLines.size() - 1));
  }
}

void TSettingsFile::Parse(const QByteArray& bytes) {
  FSections = {TSection{}};
  const QList<QByteArray> lines = bytes.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    QByteArray raw = lines[i];
    if (raw.endsWith('\r')) raw.chop(1);
    // The last line break ends the file; it does not start an empty line.
    if (i == lines.size() - 1 && raw.isEmpty()) break;
    // Each line is decoded on its own, so that a line of bytes that are not text is named; a
    // sequence cut off at the line's end is an error too, not a state kept for a next part.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString line = decoder.decode(raw);
    const QString trimmed = line.trimmed();
    const auto bad = [&] {
      FBadLines << QStringLiteral("line %1: %2").arg(i + 1).arg(ShownLine(line));
      FSections.last().Entries.append({QString(), QString(), line, true});
    };
    if (decoder.hasError() || raw.contains('\0') || HasControlCharacterButTab(line)) {
      bad();
    } else if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#')) {
      FSections.last().Entries.append({QString(), QString(), line});
    } else if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
      // A group without a name ("[ ]") has no place for its keys.
      const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
      if (name.isEmpty()) {
        bad();
      } else {
        FSections.append(TSection{name, {}});
      }
    } else if (const qsizetype equals = trimmed.indexOf(u'='); equals > 0) {
      // Blanks around the equals sign and at the line's ends are the layout's; blanks that
      // belong to the value are in quotes.
      FSections.last().Entries.append(
          {trimmed.left(equals).trimmed(), Unquoted(trimmed.mid(equals + 1).trimmed()), line});
    } else {
      bad();
    }
  }
}

QString TSettingsFile::LostByReplacing() const {
  if (!Unreadable()) return {};
  if (FBadLines.isEmpty()) return QStringLiteral("everything %1 holds now").arg(ShownName(FPath));
  return FBadLines.join(QStringLiteral(", "));
}

std::optional<QString> TSettingsFile::Value(const QString& key) const {
  // Nothing of a file that cannot be read whole is taken for a value.
  if (Unreadable()) return std::nullopt;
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
  const QString text = name + QLatin1Char('=') + Quoted(value);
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
  for (auto it = changes.begin(); it != changes.end(); ++it) {
    if (const QString why = UnwritableChange(it.key(), it.value()); !why.isEmpty())
      return fail(QStringLiteral("Cannot write %1: %2").arg(ShownName(path), why));
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  const TSettingsLock lock(path);
  if (!lock.Locked()) return fail(lock.Error());
  TSettingsFile current(path);
  if (current.Unreadable()) {
    if (unreadable == TUnreadable::Keep) {
      if (error) *error = current.Problem();
      return TSaved::Kept;
    }
    if (current.FBadLines.isEmpty()) {
      current.FSections.clear();
    } else {
      for (TSection& section : current.FSections)
        section.Entries.removeIf([](const TEntry& entry) { return entry.Bad; });
    }
    current.FBadLines.clear();
    current.FProblem.clear();
  }
  for (auto it = changes.begin(); it != changes.end(); ++it) current.Set(it.key(), it.value());
  QString writeError;
  if (!WriteFileChecked(path, current.Text(), &writeError, TLeftovers::AlsoToolkits)) return fail(writeError);
  return TSaved::Saved;
}
