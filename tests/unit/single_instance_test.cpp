// One window per user: the hand-over to a running window, and every way it can be stood in the
// way of (a socket nobody accepts on, one whose queue is full, a folder or socket of another
// user, a planted link), each of which must give up within the time limit; the socket's private
// folder; and the real program opening a window of its own beside a jammed socket.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "app/files/command_name.h"
#include "app/startup/single_instance.h"

namespace {

// Generous: only a hand-over that never returns runs into it.
constexpr int kGiveUpMs = 60000;
// The hand-overs' own time limit in these tests.
constexpr int kLimitMs = 300;
// An unprivileged user that owns nothing here.
constexpr uid_t kOtherUser = 65534;

// Points the runtime and temporary folders at a scene of the test's own for its lifetime.
class TScene {
 public:
  TScene() : FRuntime(qgetenv("XDG_RUNTIME_DIR")), FTmp(qgetenv("TMPDIR")) {
    qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", QFile::encodeName(FDir.path()));
  }
  ~TScene() {
    Restore("XDG_RUNTIME_DIR", FRuntime);
    Restore("TMPDIR", FTmp);
  }
  QString Settings() const { return FDir.filePath(QStringLiteral("config")); }
  QString Socket() const { return TSingleInstance::SocketPath(Settings()); }
  QByteArray SocketBytes() const { return QFile::encodeName(Socket()); }
  QByteArray FolderBytes() const { return QFile::encodeName(QFileInfo(Socket()).path()); }
  // The socket's folder as this program makes it: this user's, closed to others.
  void MakeFolder(mode_t mode = 0700) const {
    ASSERT_EQ(mkdir(FolderBytes().constData(), mode), 0) << std::strerror(errno);
    ASSERT_EQ(chmod(FolderBytes().constData(), mode), 0);
  }

 private:
  static void Restore(const char* name, const QByteArray& value) {
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value);
    }
  }
  QTemporaryDir FDir;
  QByteArray FRuntime;
  QByteArray FTmp;
};

// A listening socket at a path that nobody ever accepts on.
class TDeafListener {
 public:
  TDeafListener(const QByteArray& path, int backlog) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FBound = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    FListening = FBound && listen(FFd, backlog) == 0;
    FAddress = address;
  }
  ~TDeafListener() {
    for (int fd : FQueued) close(fd);
    if (FFd >= 0) close(FFd);
    if (FChild > 0) {
      close(FRelease);
      waitpid(FChild, nullptr, 0);
    }
  }
  bool Listening() const { return FListening; }

  // Fills the queue of connections until the next connect would have to wait.
  bool Jam() {
    for (int i = 0; i < 1000; ++i) {
      const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
      if (fd < 0) return false;
      if (connect(fd, reinterpret_cast<sockaddr*>(&FAddress), sizeof FAddress) != 0) {
        const bool full = errno == EAGAIN;
        close(fd);
        return full;
      }
      FQueued.push_back(fd);
    }
    return false;
  }

  // Bound here but listening in a child process of another user, whose credentials a connecting
  // peer then sees (only root can do this).
  static std::unique_ptr<TDeafListener> OfAnotherUser(const QByteArray& path) {
    auto deaf = std::unique_ptr<TDeafListener>(new TDeafListener(path));
    int release[2];
    if (!deaf->FBound || pipe2(release, O_CLOEXEC) != 0) return deaf;
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return deaf;
    const pid_t child = fork();
    if (child == 0) {
      close(release[1]);
      close(ready[0]);
      char done = 1;
      if (setuid(kOtherUser) != 0 || listen(deaf->FFd, 8) != 0) _exit(1);
      if (write(ready[1], &done, 1) != 1) _exit(1);
      // Listens until the test lets it go (its end of the pipe closes).
      [[maybe_unused]] const ssize_t released = read(release[0], &done, 1);
      _exit(0);
    }
    close(release[0]);
    close(ready[1]);
    char done = 0;
    deaf->FListening = child > 0 && read(ready[0], &done, 1) == 1;
    close(ready[0]);
    deaf->FChild = child;
    deaf->FRelease = release[1];
    if (chown(path.constData(), kOtherUser, kOtherUser) != 0) deaf->FListening = false;
    return deaf;
  }

 private:
  explicit TDeafListener(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    FFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    FBound = FFd >= 0 && bind(FFd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    FAddress = address;
  }

  int FFd = -1;
  bool FBound = false;
  bool FListening = false;
  sockaddr_un FAddress{};
  std::vector<int> FQueued;
  pid_t FChild = -1;
  int FRelease = -1;
};

// The file at a path (followed through links), or none.
std::optional<ino_t> Inode(const QByteArray& path) {
  struct stat info {};
  if (stat(path.constData(), &info) != 0) return std::nullopt;
  return info.st_ino;
}

// Sets an environment variable for its lifetime.
class TEnvSet {
 public:
  TEnvSet(const char* name, const QByteArray& value) : FName(name), FBefore(qgetenv(name)) {
    qputenv(name, value);
  }
  ~TEnvSet() {
    if (FBefore.isNull()) {
      qunsetenv(FName);
    } else {
      qputenv(FName, FBefore);
    }
  }

 private:
  const char* FName;
  QByteArray FBefore;
};

struct THandOverResult {
  TSingleInstance::THandOver outcome;
  QString problem;
};

// Runs the hand-over on a thread of its own while this one keeps the event loop going (a
// listener of this process answers from it), and waits for it with a limit: a hand-over that
// blocks for good fails the test instead of hanging it.
std::optional<THandOverResult> HandOverFrom(const QString& settings, int limitMs) {
  auto result = std::make_shared<std::promise<THandOverResult>>();
  std::future<THandOverResult> future = result->get_future();
  std::thread([result, settings, limitMs] {
    QString problem;
    const auto outcome = TSingleInstance::HandOver(settings, limitMs, &problem);
    result->set_value({outcome, problem});
  }).detach();
  const bool done = QTest::qWaitFor(
      [&] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, kGiveUpMs);
  if (!done) return std::nullopt;
  return future.get();
}

struct TBlockedCase {
  const char* name;
  bool needsRoot;
  // Stands in the way; returns what must stay alive during the hand-over.
  std::function<std::shared_ptr<void>(const TScene&)> block;
  TSingleInstance::THandOver outcome;
  const char* says;  // part of the line the program prints
};

class SingleInstanceHandOver : public ::testing::TestWithParam<TBlockedCase> {};

TEST_P(SingleInstanceHandOver, GivesUpWithinItsLimitAndSaysWhy) {
  const TBlockedCase& c = GetParam();
  if (c.needsRoot && geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TScene scene;
  const std::shared_ptr<void> blocker = c.block(scene);
  ASSERT_FALSE(::testing::Test::HasFatalFailure());
  const auto result = HandOverFrom(scene.Settings(), kLimitMs);
  ASSERT_TRUE(result.has_value()) << "the hand-over never returned";
  EXPECT_EQ(result->outcome, c.outcome);
  EXPECT_TRUE(result->problem.contains(QLatin1String(c.says))) << result->problem.toStdString();
  EXPECT_FALSE(result->problem.contains(u'\n'));

  // And a window that starts beside it does not listen through what it does not trust: what
  // lies there stays as it was.
  if (c.outcome == TSingleInstance::THandOver::Unsafe) {
    const auto before = Inode(scene.SocketBytes());
    TSingleInstance instance(scene.Settings());
    EXPECT_FALSE(instance.Listen());
    EXPECT_EQ(Inode(scene.SocketBytes()), before);
  }
}

std::shared_ptr<void> Keep(std::unique_ptr<TDeafListener> listener) {
  EXPECT_TRUE(listener->Listening());
  return std::shared_ptr<void>(std::move(listener));
}

const TBlockedCase kBlockedCases[] = {
    {"queue_full_nobody_accepts", false,
     [](const TScene& s) {
       s.MakeFolder();
       auto deaf = std::make_unique<TDeafListener>(s.SocketBytes(), 0);
       EXPECT_TRUE(deaf->Jam()) << "the queue never filled";
       return Keep(std::move(deaf));
     },
     TSingleInstance::THandOver::NoAnswer, "nobody takes connections on"},
    {"connection_taken_into_the_queue_never_answered", false,
     [](const TScene& s) {
       s.MakeFolder();
       return Keep(std::make_unique<TDeafListener>(s.SocketBytes(), 8));
     },
     TSingleInstance::THandOver::NoAnswer, "did not answer within 0.3 s"},
    {"socket_of_another_user", true,
     [](const TScene& s) {
       s.MakeFolder();
       return Keep(TDeafListener::OfAnotherUser(s.SocketBytes()));
     },
     TSingleInstance::THandOver::NoAnswer, "is held by another user"},
    {"folder_open_to_others", false,
     [](const TScene& s) {
       s.MakeFolder(0777);
       return Keep(std::make_unique<TDeafListener>(s.SocketBytes(), 8));
     },
     TSingleInstance::THandOver::Unsafe, "is open to other users"},
    {"folder_of_another_user", true,
     [](const TScene& s) {
       s.MakeFolder();
       auto deaf = std::make_unique<TDeafListener>(s.SocketBytes(), 8);
       EXPECT_EQ(chown(s.FolderBytes().constData(), kOtherUser, kOtherUser), 0);
       return Keep(std::move(deaf));
     },
     TSingleInstance::THandOver::Unsafe, "belongs to another user"},
    {"folder_planted_as_a_link", false,
     [](const TScene& s) {
       const QByteArray elsewhere = s.FolderBytes() + "-elsewhere";
       EXPECT_EQ(mkdir(elsewhere.constData(), 0700), 0);
       EXPECT_EQ(symlink(elsewhere.constData(), s.FolderBytes().constData()), 0);
       return Keep(std::make_unique<TDeafListener>(s.SocketBytes(), 8));
     },
     TSingleInstance::THandOver::Unsafe, "is a link"},
    {"folder_planted_as_a_file", false,
     [](const TScene& s) {
       QFile file(QFile::decodeName(s.FolderBytes()));
       EXPECT_TRUE(file.open(QIODevice::WriteOnly));
       return std::shared_ptr<void>();
     },
     TSingleInstance::THandOver::Unsafe, "is not a folder"},
};

INSTANTIATE_TEST_SUITE_P(Blocked, SingleInstanceHandOver, ::testing::ValuesIn(kBlockedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SingleInstanceListen, MakesAPrivateFolderAndAnswersASecondStart) {
  TScene scene;
  TSingleInstance instance(scene.Settings());
  QSignalSpy asked(&instance, &TSingleInstance::activationRequested);
  ASSERT_TRUE(instance.Listen());
  struct stat folder {};
  ASSERT_EQ(lstat(scene.FolderBytes().constData(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  EXPECT_EQ(folder.st_uid, geteuid());
  EXPECT_EQ(folder.st_mode & 077, 0u);

  const auto result = HandOverFrom(scene.Settings(), kGiveUpMs);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, TSingleInstance::THandOver::Raised) << result->problem.toStdString();
  EXPECT_EQ(asked.count(), 1);
}

TEST(SingleInstanceListen, ASecondStartFindsNoneWhereNothingListens) {
  TScene scene;
  {
    TSingleInstance instance(scene.Settings());
    ASSERT_TRUE(instance.Listen());
  }
  // The program that ended took its socket with it.
  EXPECT_FALSE(QFileInfo::exists(scene.Socket()));
  const auto result = HandOverFrom(scene.Settings(), kGiveUpMs);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, TSingleInstance::THandOver::NoneRunning);
}

TEST(SingleInstanceListen, TakesTheSocketOfAProgramThatNoLongerAnswers) {
  TScene scene;
  scene.MakeFolder();
  TDeafListener deaf(scene.SocketBytes(), 8);
  ASSERT_TRUE(deaf.Listening());
  TSingleInstance instance(scene.Settings());
  QSignalSpy asked(&instance, &TSingleInstance::activationRequested);
  ASSERT_TRUE(instance.Listen());
  const auto result = HandOverFrom(scene.Settings(), kGiveUpMs);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, TSingleInstance::THandOver::Raised) << result->problem.toStdString();
  EXPECT_EQ(asked.count(), 1);
}

TEST(SingleInstanceListen, LeavesASocketThatALaterProgramMade) {
  TScene scene;
  auto first = std::make_unique<TSingleInstance>(scene.Settings());
  ASSERT_TRUE(first->Listen());
  TSingleInstance second(scene.Settings());
  ASSERT_TRUE(second.Listen());
  first.reset();
  const auto result = HandOverFrom(scene.Settings(), kGiveUpMs);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(result->outcome, TSingleInstance::THandOver::Raised) << result->problem.toStdString();
}

TEST(SingleInstanceListen, DropsALineThatIsNoRequest) {
  TScene scene;
  TSingleInstance instance(scene.Settings());
  QSignalSpy asked(&instance, &TSingleInstance::activationRequested);
  ASSERT_TRUE(instance.Listen());
  const QByteArray path = scene.SocketBytes();
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(send(fd, "open\n", 5, MSG_NOSIGNAL), 5);
  // The window closes the connection without an answer.
  char reply[8];
  ssize_t got = -1;
  EXPECT_TRUE(
      QTest::qWaitFor([&] { return (got = recv(fd, reply, sizeof reply, MSG_DONTWAIT)) >= 0; }, kGiveUpMs));
  EXPECT_EQ(got, 0);
  EXPECT_EQ(asked.count(), 0);
  close(fd);
}

#ifdef SETTINGS_PROGRAM
// The real program beside a socket whose queue is full: it gives up on the hand-over within its
// limit, says so in one line, and opens a window of its own, which then answers the next start.
TEST(SingleInstanceProgram, OpensItsOwnWindowBesideAJammedSocket) {
  QTemporaryDir dir;
  const QString runtime = dir.filePath(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  ASSERT_EQ(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
  const QString config = dir.filePath(QStringLiteral("config"));
  const QString settingsFolder = config + QStringLiteral("/NbQuadportSetup");
  const TEnvSet runtimeHere("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  const QString socket = TSingleInstance::SocketPath(settingsFolder);
  auto deaf = std::make_unique<TDeafListener>(QFile::encodeName(socket), 0);
  ASSERT_TRUE(deaf->Listening());
  ASSERT_TRUE(deaf->Jam());

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(QLatin1String(name));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(QStringLiteral(SETTINGS_PROGRAM), QStringList{});
  ASSERT_TRUE(program.waitForStarted(kGiveUpMs));
  QByteArray err;
  const QByteArray expected =
      CommandName().toUtf8() + ": nobody takes connections on " + QFile::encodeName(socket);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        err += program.readAllStandardError();
        return err.contains(expected) || program.state() == QProcess::NotRunning;
      },
      kGiveUpMs))
      << err.constData();
  EXPECT_TRUE(err.contains(expected + " within 5 s; opening a window of its own.\n")) << err.constData();
  // Its own window took the place over and answers there.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return program.state() == QProcess::NotRunning ||
               TSingleInstance::HandOver(settingsFolder, 2000) == TSingleInstance::THandOver::Raised;
      },
      kGiveUpMs));
  EXPECT_EQ(program.state(), QProcess::Running) << (err + program.readAllStandardError()).constData();
  program.terminate();
  if (!program.waitForFinished(30000)) {
    program.kill();
    program.waitForFinished(30000);
  }
}
#endif

}  // namespace
