// Page events as values that may be empty, and running page code guarded.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QObject>
#include <functional>
#include <stdexcept>

namespace BoardSetup {

// Events are values that may be empty: an assigned handler is called with its sender.
using TNotifyEvent = std::function<void(QObject* Sender)>;

/// The platform's out-of-resources error ("Not enough timers available").
class BOARDSETUP_EXPORT EOutOfResources : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Runs page code called from a Qt handler; an exception is handed to the application's
/// exception handler, which reports it, so that none ever crosses a Qt frame.
BOARDSETUP_EXPORT void Guarded(QObject* sender, const std::function<void()>& action);

// Calls an event when it is assigned, through Guarded.
inline void Fire(const TNotifyEvent& event, QObject* sender) {
  if (event) Guarded(sender, [&] { event(sender); });
}

}  // namespace BoardSetup
