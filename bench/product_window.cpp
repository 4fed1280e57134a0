// The program as app/startup/main.cpp starts it, timed from outside: the same hand-over and
// socket of the one window per user, the same application object calls and the same main form,
// with hooks that only watch events. It prints what it measured as "BENCH name=value" lines on
// standard output.
//
//   product_window               start, first complete paint, exit (start-up and memory)
//   product_window --help-window start, first idle moment, help window painted, exit
//   product_window --hover=N     start, help window shown and closed, then N enters of the
//                                "Mode Settings" circle, each until its popup is painted
//   product_window --zoom-steps=N  start, help window shown and closed, then N steps of
//                                View, Zoom In and N of Zoom Out, each until the window has
//                                repainted the board and its circles at the new size
//   product_window --zoom-pan=N  start, help window shown and closed, zoomed in to 400 %, then
//                                N times: Zoom Out, Zoom In, and the view scrolled one wheel
//                                notch down and up, each until the window has repainted
//
// Every run reports the board's size at the first complete paint (with Fit to Window
// remembered it is the fitted size, which the baseline is then asked to draw).

#include <QFileInfo>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "app/startup/single_instance.h"
#include "app/view/board_scroller.h"
#include "app/view/view_zoom.h"
#include "bench/hover_probe.h"
#include "bench/launch_clock.h"
#include "bench/probed_application.h"

using namespace BoardSetup;

namespace {

// One notch of the mouse wheel scrolls the board by this many pixels.
constexpr int kPanStep = 60;
// The program's time limit for the hand-over to a running window.
constexpr int kHandOverMs = 5000;

enum class TRun { StartUp, HelpWindow, Hover, Zoom, ZoomPan };

struct TOptions {
  TRun run = TRun::StartUp;
  int enters = 0;
  int zoomSteps = 0;
};

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help-window") == 0) options.run = TRun::HelpWindow;
    if (std::strncmp(argv[i], "--hover=", 8) == 0) {
      options.run = TRun::Hover;
      options.enters = std::max(1, std::atoi(argv[i] + 8));
    }
    if (std::strncmp(argv[i], "--zoom-pan=", 11) == 0) {
      options.run = TRun::ZoomPan;
      options.zoomSteps = std::max(1, std::atoi(argv[i] + 11));
    }
    if (std::strncmp(argv[i], "--zoom-steps=", 13) == 0) {
      options.run = TRun::Zoom;
      options.zoomSteps = std::max(1, std::atoi(argv[i] + 13));
    }
  }
  return options;
}

void Report(const char* name, double value) {
  std::printf("BENCH %s=%.3f\n", name, value);
  std::fflush(stdout);
}

// The first moment the main window is on the screen complete: shown and exposed, the
// board painted at the place it centres itself to, and every circle past its first paint
// (its normal look built and its menu entry made).
class TFirstPaintWatch {
 public:
  void Before(QObject* receiver, QEvent::Type type) {
    if (type == QEvent::Paint && MainForm != nullptr && receiver == MainForm->BoardImage1)
      FBoardPosBefore = MainForm->BoardImage1->pos();
  }

  void After(QObject* receiver, QEvent::Type type) {
    if (type == QEvent::Paint && MainForm != nullptr && receiver == MainForm->BoardImage1 &&
        MainForm->BoardImage1->pos() == FBoardPosBefore) {
      FBoardPainted = true;
    }
  }

  bool Complete() const {
    if (MainForm == nullptr || !FBoardPainted || !MainForm->isVisible()) return false;
    if (MainForm->windowHandle() == nullptr || !MainForm->windowHandle()->isExposed()) return false;
    const double ratio = MainForm->devicePixelRatioF();
    for (QObject* child : MainForm->BoardImage1->children()) {
      auto* circle = qobject_cast<TBoardHighlight*>(child);
      if (circle == nullptr) continue;
      // Past its first paint, with looks of its present size (after a zoom, rebuilt). A circle
      // that a zoomed board holds out of the view paints, and builds its looks, when it is
      // scrolled into it.
      if (!circle->FirstPaintDone()) return false;
      if (ratio == 1.0 && circle->NormalImage().size() != circle->size() &&
          !circle->visibleRegion().isEmpty())
        return false;
    }
    return true;
  }

  void Restart() { FBoardPainted = false; }

 private:
  QPoint FBoardPosBefore;
  bool FBoardPainted = false;
};

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);

  // One window per user, as the program keeps it: the hand-over to a running window (none runs
  // for a settings folder of the run's own), then the socket the window listens on.
  const QString settingsFolder = QFileInfo(SettingsFilePath()).absolutePath();
  TSingleInstance::HandOver(settingsFolder, kHandOverMs);

  TProbedApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  QGuiApplication::setDesktopFileName(QStringLiteral("org.example.NbQuadportSetup"));
  TSingleInstance instance(settingsFolder);
  instance.Listen();
  Report("application_ms", MsBetween(LaunchNs(), NowNs()));

  Application().Initialize();
  Application().CreateForm(MainForm);
  Report("form_built_ms", MsBetween(LaunchNs(), NowNs()));

  // The idle handler the form installed, called unchanged, with the moment noted.
  std::int64_t idleAt = 0;
  if (const TApplication::TIdleEvent installed = Application().OnIdle()) {
    Application().SetOnIdle([installed, &idleAt](QObject* sender, bool& done) {
      const bool first = idleAt == 0;
      if (first) idleAt = NowNs();
      installed(sender, done);
      if (first) {
        Report("first_idle_ms", MsBetween(LaunchNs(), idleAt));
        Report("first_idle_handler_ms", MsBetween(idleAt, NowNs()));
      }
    });
  }

  TFirstPaintWatch firstPaint;
  std::int64_t firstPaintAt = 0;
  double firstPaintCpu = 0.0;
  long firstPaintRss = 0;
  bool firstPaintReported = false;
  bool helpPainted = false;
  std::int64_t helpAt = 0;
  bool helpReported = false;
  qtApplication.SetBeforeEvent(
      [&](QObject* receiver, QEvent::Type type, int /*depth*/) { firstPaint.Before(receiver, type); });
  qtApplication.SetAfterEvent([&](QObject* receiver, QEvent::Type type, int depth) {
    firstPaint.After(receiver, type);
    if (MainForm == nullptr) return;
    // Times are taken where the window's repaint ends, at whatever depth: the idle handler,
    // for one, may run the pending repaint itself before it builds.
    if (firstPaintAt == 0 && TProbedApplication::IsWindowRepaint(receiver, type, MainForm) &&
        firstPaint.Complete()) {
      firstPaintAt = NowNs();
      firstPaintCpu = ProcessCpuMs();
      firstPaintRss = PeakResidentKiB();
      ProfilerMark("first_paint");
    }
    QWidget* help = MainForm->SetSup != nullptr ? MainForm->SetSup->HelpForm() : nullptr;
    if (type == QEvent::Paint && help != nullptr && receiver == help) helpPainted = true;
    if (helpAt == 0 && helpPainted && TProbedApplication::IsWindowRepaint(receiver, type, help))
      helpAt = NowNs();
    // What the run does next waits for the event loop itself.
    if (depth != 0) return;
    if (firstPaintAt != 0 && !firstPaintReported) {
      firstPaintReported = true;
      Report("first_paint_ms", MsBetween(LaunchNs(), firstPaintAt));
      Report("first_paint_cpu_ms", firstPaintCpu);
      Report("first_paint_rss_kib", static_cast<double>(firstPaintRss));
      Report("board_width", MainForm->BoardImage1->width());
      Report("board_height", MainForm->BoardImage1->height());
      // The user's way out: the File menu's Exit closes the main form.
      if (options.run == TRun::StartUp) MainForm->close();
    }
    if (helpAt != 0 && !helpReported) {
      helpReported = true;
      if (idleAt != 0) Report("help_after_idle_ms", MsBetween(idleAt, helpAt));
      if (options.run == TRun::HelpWindow) MainForm->close();
      // The user closes the help window with its close box before going to the board.
      if (options.run == TRun::Hover || options.run == TRun::Zoom || options.run == TRun::ZoomPan) {
        help->close();
        QCoreApplication::exit(0);
      }
    }
  });

  Application().Run();

  if (options.run == TRun::Hover && MainForm != nullptr) {
    qtApplication.SetBeforeEvent({});
    qtApplication.SetAfterEvent({});
    TBoardImage* board = MainForm->BoardImage1;
    const QList<QPoint> away{board->mapToGlobal(QPoint(300, 200)), board->mapToGlobal(QPoint(150, 250)),
                             board->mapToGlobal(QPoint(500, 350))};
    const QPointer<TBoardHighlight> circle = MainForm->ModeHLT;
    THoverProbe probe(
        qtApplication, circle, [circle]() -> QWidget* { return circle ? circle->Popup() : nullptr; }, away);
    const QList<double> times = probe.Measure(options.enters);
    for (qsizetype i = 0; i < times.size(); ++i)
      Report(i == 0 ? "hover_first_ms" : "hover_later_ms", times[i]);
    MainForm->close();
  }

  if ((options.run == TRun::Zoom || options.run == TRun::ZoomPan) && MainForm != nullptr) {
    // Each step from the command to the end of the window's repaint that shows the board and
    // every circle at the new size (or, for a scroll, at the new place).
    TFirstPaintWatch repainted;
    std::int64_t doneAt = 0;
    qtApplication.SetBeforeEvent(
        [&](QObject* receiver, QEvent::Type type, int /*depth*/) { repainted.Before(receiver, type); });
    qtApplication.SetAfterEvent([&](QObject* receiver, QEvent::Type type, int /*depth*/) {
      repainted.After(receiver, type);
      if (doneAt == 0 && TProbedApplication::IsWindowRepaint(receiver, type, MainForm) &&
          repainted.Complete())
        doneAt = NowNs();
    });
    // Runs one command and waits for its repaint; reports its time under name when given.
    const auto step = [&](const std::function<void()>& command, const char* name, const char* cpuName) {
      repainted.Restart();
      doneAt = 0;
      const double cpuFrom = ProcessCpuMs();
      const std::int64_t from = NowNs();
      command();
      if (name != nullptr && options.run == TRun::Zoom) Report("zoom_command_ms", MsBetween(from, NowNs()));
      while (doneAt == 0 && MsBetween(from, NowNs()) < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      // A step that never shows its result is told, not left out of the figures unseen.
      if (doneAt == 0) Report("unfinished_step", 1);
      if (doneAt != 0 && name != nullptr) {
        Report(name, MsBetween(from, doneAt));
        Report(cpuName, ProcessCpuMs() - cpuFrom);
      }
    };
    TViewZoom* zoom = MainForm->ViewZoom;
    if (options.run == TRun::Zoom) {
      for (int i = 0; i < options.zoomSteps; ++i)
        step([zoom] { zoom->ZoomIn(); }, "zoom_step_ms", "zoom_step_cpu_ms");
      for (int i = 0; i < options.zoomSteps; ++i)
        step([zoom] { zoom->ZoomOut(); }, "zoom_step_ms", "zoom_step_cpu_ms");
    } else {
      // Up to the largest zoom, untimed; then steps between it and the one below, and the
      // view scrolled by one wheel notch (60 pixels) down and back up.
      while (MainForm->BoardImage1->Zoom() < kZoomSteps[std::size(kZoomSteps) - 1])
        step([zoom] { zoom->ZoomIn(); }, nullptr, nullptr);
      TBoardScroller* scroller = MainForm->Scroller;
      for (int i = 0; i < options.zoomSteps; ++i) {
        step([zoom] { zoom->ZoomOut(); }, "zoom4_step_ms", "zoom4_step_cpu_ms");
        step([zoom] { zoom->ZoomIn(); }, "zoom4_step_ms", "zoom4_step_cpu_ms");
        step([scroller] { scroller->ScrollBy(QPoint(0, kPanStep)); }, "pan_step_ms", "pan_step_cpu_ms");
        step([scroller] { scroller->ScrollBy(QPoint(0, -kPanStep)); }, "pan_step_ms", "pan_step_cpu_ms");
      }
      Report("zoom4_board_width", MainForm->BoardImage1->width());
    }
    qtApplication.SetBeforeEvent({});
    qtApplication.SetAfterEvent({});
    MainForm->close();
  }

  // The main form takes everything it owns with it; nothing is saved.
  delete MainForm;
  Report("peak_rss_kib", static_cast<double>(PeakResidentKiB()));
  return 0;
}
