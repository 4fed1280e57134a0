// The program's one store of remembered state.

#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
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
  // Whether the file exists but could not be read: no permission, not a regular file, or a
  // line that is no setting. Problem() says why in one line, naming the file (and the first
  // such line).
  bool Unreadable() const { return !FProblem.isEmpty(); }
  const QString& Problem() const { return FProblem; }
  // What replacing the unreadable file would lose, for the question that asks the user: the
  // lines that are no settings ("line 5: \"Zoom 2\""), or the whole file when none of it could
  // be read. Empty for a readable file.
  QString LostByReplacing() const;

  // The value of "Group/Key" as the file holds it, or nothing when the file holds none.
  std::optional<QString> Value(const QString& key) const;

  enum class TSaved {
    Saved,   // the changes are on the disk
    Kept,    // the file could not be read and was left alone (see TUnreadable)
    Failed,  // nothing was written; the error says why
  };
  enum class TUnreadable {
    Keep,     // a file that cannot be read stays as it is, and nothing is written: what of it
              // could not be read would be lost
    Replace,  // the user was told what is lost and chose to replace it: the lines that are no
              // settings are dropped and every other line kept; a file that could not be read
              // at all holds `changes` alone afterwards (a FIFO or a folder at the name still is
              // never replaced)
  };
  // Writes `changes` ("Group/Key" to value) into the file at `path`. The file is read again under
  // the settings lock and every group, value, comment and blank line not in `changes` is written
  // back as it is found there, in its order. A group or key that is empty, or a group, key or
  // value with a control character (a line break would start a new line of the file), is
  // refused: nothing is written and the error names it. A value with blanks at its ends is
  // written in quotes, so that it reads back with them.
  static TSaved Save(const QString& path, const QMap<QString, QString>& changes, TUnreadable unreadable,
                     QString* error);
  TSaved Save(const QMap<QString, QString>& changes, TUnreadable unreadable, QString* error) const {
    return Save(FPath, changes, unreadable, error);
  }

 private:
  struct TEntry {
    QString Key;  // empty for a comment or blank line, kept as it is in Text
    QString Value;
    QString Text;      // the line as written
    bool Bad = false;  // no setting: kept as it is, and dropped when the file is replaced
  };
  struct TSection {
    QString Name;  // empty before the first [Group]
    QList<TEntry> Entries;
  };
  void Parse(const QByteArray& bytes);
  void Set(const QString& key, const QString& value);
  QByteArray Text() const;

  QString FPath;
  QString FProblem;
  // The lines that are no settings, each "line N: \"TEXT\"".
  QStringList FBadLines;
  QList<TSection> FSections;
};
