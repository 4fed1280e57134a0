// What the program finds out about the graphical session, and the choices made from it.

#pragma once

#include <QString>
#include <functional>

// What the program finds out about the graphical session before it opens a window.
struct TSessionFacts {
  QString SessionType;          // XDG_SESSION_TYPE: "wayland", "x11", "tty" or empty
  bool WaylandDisplay = false;  // WAYLAND_DISPLAY names a compositor
  bool XReachable = false;      // an X server answers at the X display name
  QString UserPlatform;         // the platform the user chose (QT_QPA_PLATFORM or -platform), or empty
};

// The platform to ask the toolkit for, or empty to leave its own choice (or the user's)
// alone. The popups are placed at absolute screen positions, which Wayland does not let a
// client do; so a Wayland session with an X server at hand runs through that X server.
QString ChoosePlatform(const TSessionFacts& facts);

// Whether an X server answers at DisplayName. Asks the X connection library at run time,
// so the program needs no X library of its own.
bool XServerAnswers(const QString& DisplayName);

// Why no window can be opened on the platform that will be used, as one line for the
// user; empty when there is no known problem. Platform is the chosen one (possibly empty:
// the toolkit's default).
QString DisplayProblem(const TSessionFacts& facts, const QString& Platform, const QString& DisplayName);
