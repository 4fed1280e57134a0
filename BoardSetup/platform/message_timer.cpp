// TMessageTimer: starting and killing the periodic timer, and delivering its ticks.

#include "BoardSetup/platform/message_timer.h"

#include <QBasicTimer>
#include <QTimerEvent>

namespace BoardSetup {

namespace {
bool startRefused = false;
}  // namespace

struct TMessageTimer::Private {
  TTimerProc FProc;
  QBasicTimer FTimer;
  int FInterval = 0;
};

TMessageTimer::TMessageTimer(TTimerProc proc, QObject* parent)
    : QObject(parent), d(std::make_unique<Private>()) {
  d->FProc = std::move(proc);
}

TMessageTimer::~TMessageTimer() { d->FTimer.stop(); }

bool TMessageTimer::Start(int intervalMs) {
  d->FTimer.stop();
  if (startRefused) return false;
  d->FTimer.start(intervalMs, this);
  d->FInterval = intervalMs;
  return d->FTimer.isActive();
}

void TMessageTimer::Kill() { d->FTimer.stop(); }

void TMessageTimer::SetStartRefused(bool refused) { startRefused = refused; }

void TMessageTimer::timerEvent(QTimerEvent* event) {
  // The window has only the one timer; any tick runs the procedure. The procedure may end the
  // window's owner and the window with it, so it runs from a copy and nothing of the window
  // is touched once it has run.
  Q_UNUSED(event);
  const TTimerProc proc = d->FProc;
  if (proc) proc();
}

bool TMessageTimer::IsActive() const { return d->FTimer.isActive(); }
int TMessageTimer::Interval() const { return d->FInterval; }

}  // namespace BoardSetup
