// What the program finds out about the graphical session, and the choices made from it.

#pragma once

#include <QString>
#include <functional>

// What the program finds out about the graphical session before it opens a window.
struct TSessionFacts {
  QString SessionType;          // XDG_SESSION_TYPE: "wayland", "x11", "tty" or empty
  bool WaylandDisplay = false;  // WAYLAND_DISPLAY names a compositor that answers
  bool XReachable = false;      // an X server answers at the X display name
  QString UserPlatform;         // the platform the user chose (QT_QPA_PLATFORM or -platform), or empty
  QString WaylandName;          // WAYLAND_DISPLAY as set, even when nothing answers there
  bool WaylandPlugin = true;    // the toolkit's Wayland platform is installed
};

// The platform to ask the toolkit for, or empty to leave its own choice (or the user's)
// alone. The popups are placed at absolute screen positions, which Wayland does not let a
// client do; so a Wayland session with an X server at hand runs through that X server.
QString ChoosePlatform(const TSessionFacts& facts);

// How long the start waits for a display server to answer. A server that accepts the
// connection and then says nothing would otherwise hold the toolkit's start for ever.
constexpr int kDisplayAnswerMs = 5000;

// Whether an X server answers at DisplayName within TimeoutMs. Asks the X connection library
// at run time, so the program needs no X library of its own.
bool XServerAnswers(const QString& DisplayName, int TimeoutMs = kDisplayAnswerMs);

// Whether a Wayland compositor answers at Name (WAYLAND_DISPLAY: a socket name in
// XDG_RUNTIME_DIR, or a path) within TimeoutMs: it must answer a sync request, which is what
// the toolkit's first round trip waits for.
bool WaylandAnswers(const QString& Name, int TimeoutMs = kDisplayAnswerMs);

// Why the platform the user named (QT_QPA_PLATFORM or -platform: "name", "name:options" or a
// list "a;b") cannot be used, as one line; empty when a plugin of one of those names is
// installed. ExtraPluginPath is the -platformpluginpath argument, if any.
QString UnknownPlatformProblem(const QString& Platform, const QString& ExtraPluginPath = QString());

// Why the toolkit could not start on the platform plugin named `Platform` ("offscreen"), as a
// reason for one line; empty when the plugin is found and loads. It is loaded here and stays
// loaded, so the toolkit, which ends the program with an abort when its platform fails, finds
// it loaded.
QString PlatformLoadProblem(const QString& Platform);

// Why no window can be opened on the platform that will be used, as one line for the
// user; empty when there is no known problem. Platform is the chosen one (possibly empty:
// the toolkit's default).
QString DisplayProblem(const TSessionFacts& facts, const QString& Platform, const QString& DisplayName);
