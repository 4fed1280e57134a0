// TSingleInstance: one window of the program per user and settings folder.

#pragma once

#include <sys/types.h>
#include <QObject>
#include <QString>

class QSocketNotifier;

// One window of the program per user and settings folder, as desktop programs usually keep:
// a second start asks the running window to come to the front and ends. The key holds the
// settings folder, so programs started with configuration folders of their own (tests side by
// side) do not meet. The card export from the command line does not take part: it runs
// alongside a window and reads the saved file.
//
// The running window listens on a plain Unix socket, watched by the event loop, in a folder
// that only this user can enter: the user's runtime folder, or, without one, a folder of the
// user's own in the temporary folder. A second start connects without blocking, sends one line
// and waits for the answer, all within one time limit. Both ends check that the other runs as
// the same user. Anything that does not answer as it should (a program that hangs, a socket
// nobody accepts on, a folder someone else made) costs the second start at most that limit:
// it then opens a window of its own.
class TSingleInstance : public QObject {
  Q_OBJECT

 public:
  explicit TSingleInstance(const QString& settingsFolder, QObject* parent = nullptr);
  ~TSingleInstance() override;

  // The socket's path for this user and settings folder.
  static QString SocketPath(const QString& settingsFolder);

  enum class THandOver {
    NoneRunning,  // nothing listens: this program is the first
    Raised,       // a running program took the request
    NoAnswer,     // something is there but did not answer as the program does, in time
    Unsafe,       // the socket's folder is not this user's own: nothing there is trusted
  };
  // Asks a running program to show its window, within timeoutMs from the call. Needs no
  // application object. For NoAnswer and Unsafe, `problem` says what was found (one line).
  static THandOver HandOver(const QString& settingsFolder, int timeoutMs, QString* problem = nullptr);

  // Starts listening. A socket left behind by a program that ended, or one that did not
  // answer, is replaced. Returns false when the socket cannot be made (its folder is not this
  // user's own, for one); the program then runs alone.
  bool Listen();

 signals:
  // A second start asked for the window.
  void activationRequested();

 private:
  void Accept();

  QString FPath;
  int FFd = -1;
  // The socket file this program made, so that it removes only that one when it ends.
  dev_t FDevice = 0;
  ino_t FInode = 0;
  QSocketNotifier* FNotifier = nullptr;
};
