// TMessageTimer: a periodic timer whose ticks arrive on the user-interface thread.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QObject>
#include <functional>
#include <memory>

namespace BoardSetup {

/// A hidden message window with one periodic timer, whose ticks arrive as events on the
/// user-interface thread. Starting the timer restarts its period from zero; destroying the
/// window ends the timer.
class BOARDSETUP_EXPORT TMessageTimer : public QObject {
  Q_OBJECT

 public:
  // The window procedure: runs once per tick. It must not let exceptions escape.
  using TTimerProc = std::function<void()>;

  explicit TMessageTimer(TTimerProc proc, QObject* parent = nullptr);
  ~TMessageTimer() override;

  // Starts (or restarts) the timer; false when no timer could be had.
  bool Start(int intervalMs);
  void Kill();
  bool IsActive() const;
  int Interval() const;

  // Makes every later start fail, as when the system has no timers left; for tests.
  static void SetStartRefused(bool refused);

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
