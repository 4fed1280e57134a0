// The display choice at start: which platform to run on, whether an X server answers, and
// the line that says why no window opens.

#include "app/startup/display_session.h"
#include "app/files/command_name.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QStringList>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <thread>

#include "BoardSetup/platform/dynamic_library.h"

using namespace BoardSetup;

namespace {

bool IsWaylandSession(const TSessionFacts& facts) {
  return facts.SessionType.compare(QStringLiteral("wayland"), Qt::CaseInsensitive) == 0 ||
         facts.WaylandDisplay;
}

bool XServerAnswersNow(const QByteArray& name) {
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
  void* connection = connect(name.constData(), nullptr);
  // A failed connection is still an object that must be given back.
  const bool answers = connection != nullptr && hasError(connection) == 0;
  if (connection != nullptr) disconnect(connection);
  return answers;
}

// The names of the platform plugins in one folder, from their metadata (nothing is loaded).
QStringList PlatformKeysIn(const QString& folder) {
  QStringList keys;
  const QDir dir(folder);
  for (const QString& file : dir.entryList(QDir::Files)) {
    const QPluginLoader loader(dir.filePath(file));
    const QJsonArray names = loader.metaData()
                                 .value(QStringLiteral("MetaData"))
                                 .toObject()
                                 .value(QStringLiteral("Keys"))
                                 .toArray();
    for (const auto& name : names) keys << name.toString().toLower();
  }
  return keys;
}

// The folders the toolkit looks in for platform plugins, in its order.
QStringList PlatformFolders(const QString& ExtraPluginPath) {
  QStringList folders;
  if (!ExtraPluginPath.isEmpty()) folders << ExtraPluginPath;
  for (const QString& folder :
       qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
    folders << folder;
  for (const QString& folder : qEnvironmentVariable("QT_PLUGIN_PATH").split(u':', Qt::SkipEmptyParts))
    folders << folder + QStringLiteral("/platforms");
  folders << QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
  return folders;
}

}  // namespace

QString ChoosePlatform(const TSessionFacts& facts) {
  if (!facts.UserPlatform.isEmpty()) return {};
  if (IsWaylandSession(facts) && facts.XReachable) return QStringLiteral("xcb");
  // A WAYLAND_DISPLAY left over from an earlier session would send the toolkit there first.
  if (!facts.WaylandName.isEmpty() && !facts.WaylandDisplay && facts.XReachable) return QStringLiteral("xcb");
  return {};
}

bool XServerAnswers(const QString& DisplayName, int TimeoutMs) {
  if (DisplayName.isEmpty()) return false;
  // The X library offers no time limit of its own: it asks on a thread of its own, which is left
  // behind when the server does not answer in time (the program then ends anyway).
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> answered = answer->get_future();
  std::thread([answer, name = DisplayName.toLocal8Bit()] {
    answer->set_value(XServerAnswersNow(name));
  }).detach();
  if (answered.wait_for(std::chrono::milliseconds(TimeoutMs)) != std::future_status::ready) return false;
  return answered.get();
}

bool WaylandAnswers(const QString& Name, int TimeoutMs) {
  if (Name.isEmpty()) return false;
  QByteArray path = Name.toLocal8Bit();
  if (!path.startsWith('/')) {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) return false;
    path = runtime + '/' + path;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path)) return false;
  std::memcpy(address.sun_path, path.constData(), path.size());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool answers = false;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    // wl_display (object 1) request 0, sync, with the new callback's id 2: 12 bytes of header and
    // argument. The compositor answers with the callback's done event.
    const quint32 request[3] = {1, (12u << 16) | 0u, 2};
    if (send(fd, request, sizeof request, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof request)) {
      QElapsedTimer waited;
      waited.start();
      pollfd wait{fd, POLLIN, 0};
      while (!answers) {
        const qint64 left = TimeoutMs - waited.elapsed();
        if (left <= 0) break;
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char reply[64];
        answers = recv(fd, reply, sizeof reply, MSG_DONTWAIT) > 0;
        if (!answers) break;
      }
    }
  }
  close(fd);
  return answers;
}

QString UnknownPlatformProblem(const QString& Platform, const QString& ExtraPluginPath) {
  const QStringList folders = PlatformFolders(ExtraPluginPath);
  QStringList installed;
  for (const QString& folder : folders) installed += PlatformKeysIn(folder);
  installed.removeDuplicates();
  QStringList named;
  for (const QString& choice : Platform.split(u';', Qt::SkipEmptyParts)) {
    const QString name = choice.section(u':', 0, 0).trimmed().toLower();
    if (installed.contains(name)) return {};
    named << name;
  }
  installed.sort();
  return QStringLiteral("%1: no display platform named \"%2\" is installed (installed: %3).")
      .arg(CommandName(), named.join(QStringLiteral("\", \"")), installed.join(QStringLiteral(", ")));
}

QString DisplayProblem(const TSessionFacts& facts, const QString& Platform, const QString& DisplayName) {
  const QString platform = Platform.isEmpty() ? facts.UserPlatform : Platform;
  if (platform.startsWith(QStringLiteral("wayland"))) {
    if (facts.WaylandDisplay) return {};
    return QStringLiteral(
               "%1: no Wayland compositor answers at \"%2\"; this program needs a graphical session.")
        .arg(CommandName(), facts.WaylandName);
  }
  // Other platforms than these two report for themselves; the toolkit's default on a Wayland
  // session with a compositor that answers is its Wayland platform, where it has one.
  const bool usesX = platform.startsWith(QStringLiteral("xcb")) ||
                     (platform.isEmpty() && !(facts.WaylandDisplay && facts.WaylandPlugin));
  if (!usesX || facts.XReachable) return {};
  if (DisplayName.isEmpty()) {
    return CommandName() +
           QStringLiteral(
               ": no display to open (DISPLAY is not set and no Wayland session was found); this "
               "program needs a graphical session.");
  }
  return CommandName() + QStringLiteral(": cannot open the X display \"") + DisplayName +
         QStringLiteral("\"; this program needs a graphical session.");
}

QString PlatformLoadProblem(const QString& Platform) {
  QString failure;
  for (const QString& folder : PlatformFolders(QString())) {
    const QDir dir(folder);
    for (const QString& file : dir.entryList(QDir::Files)) {
      QPluginLoader loader(dir.filePath(file));
      const QJsonArray names = loader.metaData()
                                   .value(QStringLiteral("MetaData"))
                                   .toObject()
                                   .value(QStringLiteral("Keys"))
                                   .toArray();
      if (!names.contains(QJsonValue(Platform))) continue;
      // Loaded once, it stays loaded: the toolkit takes this very library instead of reading the
      // file again.
      if (loader.load()) return {};
      failure = loader.errorString().simplified();
    }
  }
  if (failure.isEmpty())
    return QStringLiteral("the display platform \"%1\" is not installed or cannot be read").arg(Platform);
  return QStringLiteral("the display platform \"%1\" cannot be loaded (%2)").arg(Platform, failure);
}
