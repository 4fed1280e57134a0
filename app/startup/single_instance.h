// TSingleInstance: one window of the program per user and settings folder.

#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

// One window of the program per user and settings folder, as desktop programs usually keep:
// a second start asks the running window to come to the front and ends. The key holds the
// settings folder, so programs started with configuration folders of their own (tests side by
// side) do not meet. The card export from the command line does not take part: it runs
// alongside a window and reads the saved file.
//
// The running window listens on a local socket in the user's runtime folder (or, without one,
// the temporary folder, then open to this user only); a second start connects, sends one line
// and waits for the answer with a time limit. Both ends check that the other runs as the same
// user.
class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit TSingleInstance(const QString& settingsFolder, QObject* parent = nullptr);

  // The socket's path for this user and settings folder.
  static QString SocketPath(const QString& settingsFolder);

  enum class THandOver {
    NoneRunning,  // nothing listens: this program is the first
    Raised,       // a running program took the request
    NoAnswer,     // a program listens but did not answer in time
  };
  // Asks a running program to show its window. Needs no application object.
  static THandOver HandOver(const QString& settingsFolder, int timeoutMs);

  // Starts listening. A socket left behind by a program that ended without removing it is
  // replaced. Returns false when the socket cannot be made; the program then runs alone.
  bool Listen();

 signals:
  // A second start asked for the window.
  void activationRequested();

 private:
  void Answer();

  QString FPath;
  QLocalServer FServer;
};
