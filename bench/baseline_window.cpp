// The floor for the product's window: a bare maximised main window with the menus the
// product's window ends up with (File, View, Settings, Options, Help) and a label showing the same board
// photograph, decoded and scaled the plain Qt way. It prints what it measured as "BENCH name=value" lines.
//
//   baseline_window             start, first complete paint, exit (start-up and memory)
//   baseline_window --hover=N   start, then N enters of a plain area over the board that
//                               opens a stock tool window with a popup's controls
//   baseline_window --board=WxH the photograph drawn W x H, centred on the window as the
//                               product's board centres itself (a fitted board's size)
//   baseline_window --zoom-pan=N  the photograph in a stock scroll area at 400 %, then N times:
//                               the label resized to 300 % and back to 400 % about the view's
//                               middle, and the scroll bar moved 60 pixels down and up, each
//                               until the window has repainted

#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "bench/hover_probe.h"
#include "bench/launch_clock.h"
#include "bench/plain_hover_spot.h"
#include "bench/probed_application.h"

namespace {

constexpr QRect kBoardBounds(142, 74, 600, 384);
constexpr QRect kCircleBounds(264, 24, 281, 81);
// The product's largest zoom and the one below it, and its wheel notch in pixels.
constexpr double kZoomLargest = 4.0;
constexpr double kZoomBelow = 3.0;
constexpr int kPanStep = 60;

void Report(const char* name, double value) {
  std::printf("BENCH %s=%.3f\n", name, value);
  std::fflush(stdout);
}

void AddMenus(QMenuBar* bar) {
  QMenu* file = bar->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("&Exit"));
  QMenu* view = bar->addMenu(QStringLiteral("&View"));
  view->addAction(QStringLiteral("Zoom &In"));
  view->addAction(QStringLiteral("Zoom &Out"));
  view->addAction(QStringLiteral("&Actual Size"));
  view->addSeparator();
  view->addAction(QStringLiteral("&Fit to Window"))->setCheckable(true);
  QMenu* settings = bar->addMenu(QStringLiteral("&Settings"));
  settings->addAction(QStringLiteral("Mode Settings"));
  QMenu* options = bar->addMenu(QStringLiteral("&Options"));
  options->addAction(QStringLiteral("LED info"));
  options->addAction(QStringLiteral("USB Connector"));
  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->addAction(QStringLiteral("H&ow to use this program"));
  help->addAction(QStringLiteral("&Technical Support"));
}

}  // namespace

int main(int argc, char** argv) {
  int enters = 0;
  int zoomPan = 0;
  QSize boardSize = kBoardBounds.size();
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--hover=", 8) == 0) enters = std::max(1, std::atoi(argv[i] + 8));
    if (std::strncmp(argv[i], "--zoom-pan=", 11) == 0) zoomPan = std::max(1, std::atoi(argv[i] + 11));
    int w = 0, h = 0;
    if (std::sscanf(argv[i], "--board=%dx%d", &w, &h) == 2 && w > 0 && h > 0) boardSize = QSize(w, h);
  }

  TProbedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));
  Report("application_ms", MsBetween(LaunchNs(), NowNs()));

  auto* window = new QMainWindow;
  window->setWindowTitle(QStringLiteral("Setup"));
  auto* client = new QWidget(window);
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, Qt::white);
  client->setPalette(palette);
  client->setAutoFillBackground(true);
  QScrollArea* scrollArea = nullptr;
  if (zoomPan > 0) {
    // The board zoomed: the photograph scaled into a label of the zoomed size, in a scroll area.
    scrollArea = new QScrollArea(window);
    scrollArea->setWidget(client);
    client->resize(kBoardBounds.size() * kZoomLargest);
    boardSize = client->size();
    window->setCentralWidget(scrollArea);
  } else {
    window->setCentralWidget(client);
  }
  AddMenus(window->menuBar());

  auto* board = new QLabel(client);
  board->setGeometry(QRect(zoomPan > 0 ? QPoint(0, 0) : kBoardBounds.topLeft(), boardSize));
  board->setScaledContents(true);
  board->setPixmap(QPixmap(QStringLiteral(":/assets/board.jpg")));

  TPlainHoverSpot* spot = nullptr;
  if (enters > 0) {
    spot = new TPlainHoverSpot(board, client);
    spot->setGeometry(kCircleBounds);
  }

  Report("form_built_ms", MsBetween(LaunchNs(), NowNs()));

  std::int64_t firstPaintAt = 0;
  double firstPaintCpu = 0.0;
  long firstPaintRss = 0;
  bool firstPaintReported = false;
  bool boardPainted = false;
  app.SetAfterEvent([&](QObject* receiver, QEvent::Type type, int depth) {
    if (type == QEvent::Paint && receiver == board) boardPainted = true;
    if (firstPaintAt == 0 && boardPainted && TProbedApplication::IsWindowRepaint(receiver, type, window) &&
        window->windowHandle() != nullptr && window->windowHandle()->isExposed()) {
      firstPaintAt = NowNs();
      firstPaintCpu = ProcessCpuMs();
      firstPaintRss = PeakResidentKiB();
      ProfilerMark("first_paint");
    }
    if (depth != 0 || firstPaintAt == 0 || firstPaintReported) return;
    firstPaintReported = true;
    Report("first_paint_ms", MsBetween(LaunchNs(), firstPaintAt));
    Report("first_paint_cpu_ms", firstPaintCpu);
    Report("first_paint_rss_kib", static_cast<double>(firstPaintRss));
    if (enters > 0 || zoomPan > 0) {
      QCoreApplication::exit(0);
    } else {
      window->close();
    }
  });

  window->setWindowState(Qt::WindowMaximized);
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    window->setGeometry(screen->availableGeometry());
    // Where the product's board centres itself: the middle of the window's outer size.
    const QSize outer = screen->availableGeometry().size();
    if (zoomPan == 0)
      board->move((outer.width() - boardSize.width()) / 2, (outer.height() - boardSize.height()) / 2);
  }
  window->show();
  QApplication::exec();
  app.SetAfterEvent({});

  if (spot != nullptr) {
    const QList<QPoint> away{board->mapToGlobal(QPoint(300, 200)), board->mapToGlobal(QPoint(150, 250)),
                             board->mapToGlobal(QPoint(500, 350))};
    const QPointer<TPlainHoverSpot> target = spot;
    THoverProbe probe(
        app, spot, [target]() -> QWidget* { return target ? target->Popup() : nullptr; }, away);
    const QList<double> times = probe.Measure(enters);
    for (qsizetype i = 0; i < times.size(); ++i)
      Report(i == 0 ? "hover_first_ms" : "hover_later_ms", times[i]);
    window->close();
  }

  if (scrollArea != nullptr) {
    // Each step from the change to the end of the window's repaint after the board's paint.
    bool painted = false;
    std::int64_t doneAt = 0;
    app.SetAfterEvent([&](QObject* receiver, QEvent::Type type, int /*depth*/) {
      if (type == QEvent::Paint && receiver == board) painted = true;
      if (doneAt == 0 && painted && TProbedApplication::IsWindowRepaint(receiver, type, window))
        doneAt = NowNs();
    });
    const auto step = [&](const std::function<void()>& change, const char* name, const char* cpuName) {
      painted = false;
      doneAt = 0;
      const double cpuFrom = ProcessCpuMs();
      const std::int64_t from = NowNs();
      change();
      while (doneAt == 0 && MsBetween(from, NowNs()) < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      if (doneAt != 0) {
        Report(name, MsBetween(from, doneAt));
        Report(cpuName, ProcessCpuMs() - cpuFrom);
      }
    };
    // A zoom about the middle of the view: the label takes the new size and the scroll bars
    // move so that the middle stays.
    const auto zoomTo = [&](double zoom) {
      QScrollBar* h = scrollArea->horizontalScrollBar();
      QScrollBar* v = scrollArea->verticalScrollBar();
      const QSize view = scrollArea->viewport()->size();
      const double factor = zoom * kBoardBounds.width() / client->width();
      const QPointF middle(h->value() + view.width() / 2.0, v->value() + view.height() / 2.0);
      const QSize size = kBoardBounds.size() * zoom;
      client->resize(size);
      board->resize(size);
      h->setValue(qRound(middle.x() * factor - view.width() / 2.0));
      v->setValue(qRound(middle.y() * factor - view.height() / 2.0));
    };
    QScrollBar* vertical = scrollArea->verticalScrollBar();
    for (int i = 0; i < zoomPan; ++i) {
      step([&] { zoomTo(kZoomBelow); }, "zoom4_step_ms", "zoom4_step_cpu_ms");
      step([&] { zoomTo(kZoomLargest); }, "zoom4_step_ms", "zoom4_step_cpu_ms");
      step([&] { vertical->setValue(vertical->value() + kPanStep); }, "pan_step_ms", "pan_step_cpu_ms");
      step([&] { vertical->setValue(vertical->value() - kPanStep); }, "pan_step_ms", "pan_step_cpu_ms");
    }
    app.SetAfterEvent({});
    window->close();
  }

  delete window;
  Report("peak_rss_kib", static_cast<double>(PeakResidentKiB()));
  return 0;
}
