// The program's one store of remembered state.

#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The program's one store of remembered state (the channel plan, the zoom): an INI file in the
// user's configuration folder, $XDG_CONFIG_HOME/NbQuadportSetup/Settings.ini, one
// "[Group]" per part and one "Key=value" line per value, so that a person can read and edit it.
// Tests point XDG_CONFIG_HOME (or QStandardPaths' test mode) at a folder of their own.
//
// The program reads and writes the file itself rather than through QSettings: QSettings waits
// without limit for its lock file (for ever when the lock's name is taken by a folder), blocks on
// a FIFO at the file's name, and in the toolkit version used here does not report a failed final
// flush. Here reading never blocks, every save is checked to the end (checked_file.h), the lock
// has a time limit, and a save writes only the values that changed, so what another program
// (a second window, a script) saved meanwhile stays.

QString SettingsFilePath();

class TSettingsFile {
 public:
  // Reads the settings file at `path` (by default the program's).
  explicit TSettingsFile(const QString& path = SettingsFilePath());

  const QString& Path() const { return FPath; }
  // Whether the file exists but could not be read: no permission, not a regular file, or bytes
  // that are not settings. Problem() says why in one line, naming the file.
  bool Unreadable() const { return !FProblem.isEmpty(); }
  const QString& Problem() const { return FProblem; }

  // The value of "Group/Key" as the file holds it, or nothing when the file holds none.
  std::optional<QString> Value(const QString& key) const;

  enum class TSaved {
    Saved,   // the changes are on the disk
    Kept,    // the file could not be read and was left alone (see TUnreadable)
    Failed,  // nothing was written; the error says why
  };
  enum class TUnreadable {
    Keep,     // a file that cannot be read stays as it is: nothing of it is known, so nothing
              // of it could be kept
    Replace,  // the user has chosen every value anew after being told; a file that cannot be
              // read is replaced (a FIFO or a folder at the name still is not)
  };
  // Writes `changes` ("Group/Key" to value) into the file at `path`. The file is read again under
  // the settings lock and every value not in `changes` is written back as it is found there.
  static TSaved Save(const QString& path, const QMap<QString, QString>& changes, TUnreadable unreadable,
                     QString* error);
  TSaved Save(const QMap<QString, QString>& changes, TUnreadable unreadable, QString* error) const {
    return Save(FPath, changes, unreadable, error);
  }

 private:
  struct TEntry {
    QString Key;  // empty for a comment or blank line, kept as it is in Text
    QString Value;
    QString Text;  // the line as written
  };
  struct TSection {
    QString Name;  // empty before the first [Group]
    QList<TEntry> Entries;
  };
  bool Parse(const QByteArray& bytes);
  void Set(const QString& key, const QString& value);
  QByteArray Text() const;

  QString FPath;
  QString FProblem;
  QList<TSection> FSections;
};
