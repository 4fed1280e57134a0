// The line test's engine through a pty loopback (an echoing thread on the master side):
//  - at full speed against `cat` copying a file through the same kind of pty, read off by a
//    plain read loop: engine bytes/s, cat bytes/s, their ratio (goal >= 0.9) and the engine's
//    processor time per MB;
//  - at 115200 baud with the echo paced to the line's 11520 bytes/s: the share of one core the
//    engine takes (goal < 1 %).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QTemporaryFile>
#include <chrono>
#include <vector>

#include "serial/line_test.h"
#include "tests/support/pty_plug.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kCatBytes = 64 << 20;
constexpr double kEngineSeconds = 2.0;

// cat writes the file into the pty's slave; the echo sends it back; this thread reads it off.
double CatBytesPerSecond(const QString& file) {
  TPty pty;
  TPlug echo(pty, pkEcho);
  const int fd = ::open(pty.Path().toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  const QByteArray path = file.toLocal8Bit();
  char* argv[] = {const_cast<char*>("cat"), const_cast<char*>(path.constData()), nullptr};
  std::vector<char> buffer(1 << 16);
  std::size_t got = 0;
  const auto start = Clock::now();
  pid_t pid = 0;
  posix_spawnp(&pid, "cat", &actions, nullptr, argv, environ);
  const auto giveUp = start + std::chrono::seconds(60);
  while (got < kCatBytes && Clock::now() < giveUp) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n > 0) got += static_cast<std::size_t>(n);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  waitpid(pid, nullptr, 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fd);
  return got / seconds;
}

void BM_PtyLoopbackAgainstCat(benchmark::State& state) {
  QTemporaryFile file;
  file.open();
  const QByteArray block(1 << 20, 'x');
  for (std::size_t i = 0; i < kCatBytes / block.size(); ++i) file.write(block);
  file.flush();
  for (auto _ : state) {
    const double cat = CatBytesPerSecond(file.fileName());
    TPty pty;
    TPlug echo(pty, pkEcho);
    TLineTestSettings settings;
    settings.Device = pty.Path();
    settings.Baud = 4000000;
    settings.Seconds = kEngineSeconds;
    TLineTest test(settings);
    if (!test.Open(nullptr)) {
      state.SkipWithError("cannot open the pty");
      return;
    }
    test.Run();
    const TLineTestProgress p = test.Progress();
    const double engine = p.BytesReceived / p.Elapsed;
    state.SetIterationTime(p.Elapsed);
    state.counters["engine_MBps"] = engine / 1e6;
    state.counters["cat_MBps"] = cat / 1e6;
    state.counters["engine_per_cat"] = engine / cat;
    state.counters["cpu_ms_per_MB"] = 1000 * p.CpuSeconds / (p.BytesReceived / 1e6);
    state.counters["passed"] = test.Passed() ? 1 : 0;
  }
}
BENCHMARK(BM_PtyLoopbackAgainstCat)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// An echo that hands back at most a 115200-baud line's bytes per 10 ms.
void PacedEcho(int master, std::atomic<bool>& quit) {
  constexpr std::size_t kPerTick = 11520 / 100;
  std::vector<std::uint8_t> buffer(kPerTick);
  auto next = Clock::now();
  while (!quit.load()) {
    next += std::chrono::milliseconds(10);
    std::this_thread::sleep_until(next);
    const ssize_t n = ::read(master, buffer.data(), buffer.size());
    if (n > 0) [[maybe_unused]]
      ssize_t put = ::write(master, buffer.data(), static_cast<std::size_t>(n));
  }
}

void BM_Engine115200CpuShare(benchmark::State& state) {
  for (auto _ : state) {
    TPty pty;
    std::atomic<bool> quit{false};
    std::thread echo(PacedEcho, pty.Master(), std::ref(quit));
    TLineTestSettings settings;
    settings.Device = pty.Path();
    settings.Baud = 115200;
    settings.Seconds = 3;
    TLineTest test(settings);
    if (!test.Open(nullptr)) {
      state.SkipWithError("cannot open the pty");
      quit = true;
      echo.join();
      return;
    }
    test.Run();
    quit = true;
    echo.join();
    const TLineTestProgress p = test.Progress();
    state.SetIterationTime(p.Elapsed);
    state.counters["bytes_per_s"] = p.BytesReceived / p.Elapsed;
    state.counters["cpu_share_pct"] = 100 * p.CpuSeconds / p.Elapsed;
  }
}
BENCHMARK(BM_Engine115200CpuShare)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
