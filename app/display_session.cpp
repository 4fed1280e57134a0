// The display choice at start: which platform to run on, whether an X server answers, and
// the line that says why no window opens.

#include "app/display_session.h"

#include <QByteArray>

#include "platform/dynamic_library.h"

namespace {

bool IsWaylandSession(const TSessionFacts& facts) {
  return facts.SessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0 ||
         facts.WaylandDisplay;
}

}  // namespace

QString ChoosePlatform(const TSessionFacts& facts) {
  if (!facts.UserPlatform.isEmpty()) return {};
  if (IsWaylandSession(facts) && facts.XReachable) return QStringLiteral("xcb");
  return {};
}

bool XServerAnswers(const QString& DisplayName) {
  if (DisplayName.isEmpty()) return false;
  using Connect = void* (*)(const char*, int*);
  using HasError = int (*)(void*);
  using Disconnect = void (*)(void*);
  // The toolkit's X platform loads this very library; without it no X window can open.
  static const DynamicLibrary::THandle library = DynamicLibrary::LoadLibrary("libxcb.so.1");
  const auto connect = reinterpret_cast<Connect>(DynamicLibrary::GetProcAddress(library, "xcb_connect"));
  const auto hasError =
      reinterpret_cast<HasError>(DynamicLibrary::GetProcAddress(library, "xcb_connection_has_error"));
  const auto disconnect =
      reinterpret_cast<Disconnect>(DynamicLibrary::GetProcAddress(library, "xcb_disconnect"));
  if (connect == nullptr || hasError == nullptr || disconnect == nullptr) return false;
  const QByteArray name = DisplayName.toLocal8Bit();
  void* connection = connect(name.constData(), nullptr);
  // A failed connection is still an object that must be given back.
  const bool answers = connection != nullptr && hasError(connection) == 0;
  if (connection != nullptr) disconnect(connection);
  return answers;
}

QString DisplayProblem(const TSessionFacts& facts, const QString& Platform, const QString& DisplayName) {
  const QString platform = Platform.isEmpty() ? facts.UserPlatform : Platform;
  // Only the X platform is checked: other platforms report for themselves, and the
  // toolkit's default on a Wayland session is its Wayland platform.
  const bool usesX = platform.startsWith(QStringLiteral("xcb")) ||
                     (platform.isEmpty() && !(IsWaylandSession(facts) && facts.WaylandDisplay));
  if (!usesX || facts.XReachable) return {};
  if (DisplayName.isEmpty()) {
    return QStringLiteral(
        "Settings: no display to open (DISPLAY is not set and no Wayland session was found); this program "
        "needs a graphical session.");
  }
  return QStringLiteral("Settings: cannot open the X display \"") + DisplayName +
         QStringLiteral("\"; this program needs a graphical session.");
}
