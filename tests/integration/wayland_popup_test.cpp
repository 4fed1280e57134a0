// The popups on a Wayland compositor, which places a program's windows itself: each popup is a
// panel inside the main window, beside its circle, between the menu bar and the status line,
// with its caption and close box drawn, following the board when it is zoomed or scrolled.
// The program runs on a headless compositor this test starts; the mouse and the keys are
// handed to the main window's own window, as the compositor would hand them.

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSizeGrip>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <chrono>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "app/view/view_zoom.h"
#include "support/popup_places.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

constexpr QSize kOutput(1280, 800);
// Between a circle and a popup beside it.
constexpr int kBesideGap = 6;

// A headless weston of the test's own, drawing with pixman so that it has pixels to give, and
// with the debug protocol that lets the screenshot client in; its desktop has no panel, so the
// maximised window takes the whole output at once. Started before the application, which
// connects to it; it ends with the test program, after the application's last word to it.
class Compositor {
 public:
  Compositor() {
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    const QString plugins = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    if (weston.isEmpty()) {
      FSkip = "weston is not installed (tools/install_deps.sh test installs it)";
    } else if (QDir(plugins).entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty()) {
      FSkip = "the toolkit's Wayland platform plugin is not installed (qt6-wayland)";
    } else {
      Start(weston);
    }
    // Without a compositor the application still has to start, so that the tests can say why.
    if (!Running()) qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  bool Running() const { return FPid > 0 && FFailure.empty(); }
  const std::string& Skip() const { return FSkip; }
  const std::string& Failure() const { return FFailure; }

  // The compositor's whole output, as its screenshot client saves it; a null image when none came.
  QImage Screenshot() const {
    const QString folder = FRuntime.path() + QStringLiteral("/shots");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess client;
    client.setWorkingDirectory(folder);
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QStringLiteral("weston-screenshooter"), {});
    if (!client.waitForFinished(20000)) {
      client.kill();
      client.waitForFinished(5000);
      return {};
    }
    const QStringList shots = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files);
    return shots.isEmpty() ? QImage() : QImage(folder + QLatin1Char('/') + shots.first());
  }

 private:
  void Start(const QString& weston) {
    if (!FRuntime.isValid()) {
      FFailure = "no folder for the compositor's socket";
      return;
    }
    QFile::setPermissions(FRuntime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QByteArray socket = "setup-wayland-test-" + QByteArray::number(getpid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(FRuntime.path()));
    qputenv("WAYLAND_DISPLAY", socket);
    qputenv("QT_QPA_PLATFORM", "wayland");
    // The headless compositor has no seat: the toolkit's Wayland text input, which asks the seat
    // for it at every focus change, would find none. Keys are composed by the toolkit itself.
    qputenv("QT_IM_MODULE", "compose");
    qunsetenv("DISPLAY");
    const std::string program = QFile::encodeName(weston).toStdString();
    const std::string log = QFile::encodeName(FRuntime.path() + QStringLiteral("/weston.log")).toStdString();
    const QString config = FRuntime.path() + QStringLiteral("/weston.ini");
    QFile ini(config);
    if (!ini.open(QIODevice::WriteOnly) || ini.write("[shell]\npanel-position=none\n") < 0) {
      FFailure = "the compositor's configuration could not be written";
      return;
    }
    ini.close();
    std::vector<std::string> args = {program,
                                     "--backend=headless-backend.so",
                                     "--use-pixman",
                                     "--debug",
                                     "--config=" + QFile::encodeName(config).toStdString(),
                                     "--idle-time=0",
                                     "--socket=" + socket.toStdString(),
                                     "--width=" + std::to_string(kOutput.width()),
                                     "--height=" + std::to_string(kOutput.height())};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const pid_t parent = getpid();
    FPid = fork();
    if (FPid == 0) {
      // The compositor goes when the test program does, however it ends.
      prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (getppid() != parent) _exit(1);
      const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (out >= 0) {
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
      }
      execv(program.c_str(), argv.data());
      _exit(127);
    }
    if (FPid < 0) {
      FFailure = "weston did not start: " + std::string(strerror(errno));
      return;
    }
    // Up once its socket is there; a compositor that ends first has said why in its log.
    const QString path = FRuntime.path() + QLatin1Char('/') + QString::fromLatin1(socket);
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(path)) {
      if (waitpid(FPid, nullptr, WNOHANG) == FPid || waited.elapsed() > 30000) {
        QFile file(QString::fromStdString(log));
        file.open(QIODevice::ReadOnly);
        FFailure = "the headless compositor did not come up:\n" + file.readAll().toStdString();
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }

  QTemporaryDir FRuntime;
  pid_t FPid = -1;
  std::string FSkip;
  std::string FFailure;
};

Compositor& TheCompositor() {
  static Compositor compositor;
  return compositor;
}

// The platform is read when the application starts, after this.
[[maybe_unused]] const bool kPlatformChosen = [] {
  TheCompositor();
  return true;
}();

bool ClearedStore() {
  QFile::remove(SettingsFilePath());
  return true;
}

// The main window shown maximised on the compositor, its board drawn.
class WaylandPopups : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TheCompositor().Skip().empty()) GTEST_SKIP() << TheCompositor().Skip();
    ASSERT_TRUE(TheCompositor().Running()) << TheCompositor().Failure();
    ASSERT_TRUE(QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        << QGuiApplication::platformName().toStdString();
    ClearedStore();
    form = std::make_unique<TMainForm>();
    Application().SetMainForm(form.get());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return form->usbHLT->FirstPaintDone() && form->isMaximized(); }, 10000));
    // The first start's help window opens by itself a moment after the first paint, a window of
    // its own that the compositor puts over the board: it is put away before the board is read.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return form->SetSup->HelpForm() != nullptr && form->SetSup->HelpForm()->isVisible(); }, 10000));
    form->SetSup->HelpForm()->hide();
    // A compositor hands the keyboard to the window it maps; a headless one has no keyboard to
    // hand, so the window is made the active one as a compositor would make it.
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->isActiveWindow(); }, 5000));
    Settle();
  }
  void TearDown() override {
    Application().SetMainForm(nullptr);
    form.reset();
  }

  QWindow* Window() const { return form->windowHandle(); }
  // The mouse to a point of a widget, as the compositor reports it to the main window.
  void MoveTo(const QWidget* widget, QPoint at) {
    if (!form->underMouse()) {
      const QPointF local = widget->mapTo(form.get(), at);
      QEnterEvent enter(local, local, Window()->mapToGlobal(local));
      QCoreApplication::sendEvent(Window(), &enter);
    }
    QTest::mouseMove(Window(), widget->mapTo(form.get(), at));
    Settle();
  }
  void ClickAt(const QWidget* widget, QPoint at) {
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, widget->mapTo(form.get(), at));
    Settle();
  }
  // A place of the page far from every circle and popup: the client's bottom-left corner.
  void MoveAway() { MoveTo(form->Client(), QPoint(2, form->centralWidget()->height() - 3)); }

  // Rectangles in the main window's coordinates.
  QRect InWindow(const QWidget* widget) const {
    return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size());
  }
  // The panel around a popup: its caption, close box and border included.
  static QWidget* PanelOf(const TPopupForm* popup) { return popup->parentWidget(); }

  // A popup that opened as a panel of the main window: a child widget, not a window, drawn in the
  // band between the menu bar and the status line.
  void ExpectPanelInBand(const TPopupForm* popup, const std::string& name) {
    ASSERT_NE(popup, nullptr) << name;
    EXPECT_FALSE(popup->isWindow()) << name;
    const QWidget* panel = PanelOf(popup);
    ASSERT_NE(panel, nullptr) << name;
    EXPECT_FALSE(panel->isWindow()) << name;
    EXPECT_EQ(panel->parentWidget(), form.get()) << name;
    EXPECT_TRUE(panel->isVisible()) << name;
    const QRect outer = InWindow(panel);
    EXPECT_TRUE(InWindow(form->centralWidget()).contains(outer)) << name;
    EXPECT_FALSE(outer.intersects(InWindow(form->menuBar()))) << name;
    EXPECT_FALSE(outer.intersects(InWindow(form->statusBar()))) << name;
    // The popup fills its panel below the caption.
    const QMargins frame = popup->FrameMargins();
    EXPECT_EQ(popup->geometry(), QRect(QPoint(frame.left(), frame.top()), popup->size())) << name;
    EXPECT_EQ(panel->size(), popup->size().grownBy(frame)) << name;
    EXPECT_GE(frame.top(), popup->fontMetrics().height()) << name;
  }
  // Beside the circle: the gap to it on one side, overlapping it along that side, not over it.
  bool Beside(const TPopupForm* popup, const TBoardHighlight* circle) const {
    const QRect r = InWindow(PanelOf(popup));
    const QRect c = InWindow(circle);
    return BesideWithGap(r, c, kBesideGap) && !r.intersects(c);
  }
  // Hovers the circle and clicks it, which pins its popup, and takes the mouse away.
  TPopupForm* Pin(TBoardHighlight* circle) {
    MoveTo(circle, circle->rect().center());
    ClickAt(circle, circle->rect().center());
    MoveAway();
    return circle->Popup();
  }
  QScrollArea* Area() const { return static_cast<QScrollArea*>(form->centralWidget()); }
  // Zooms step by step from the View menu, as the user does, to one of its levels.
  void Zoom(double zoom) {
    for (int step = 0; step < 20 && form->BoardImage1->Zoom() != zoom; ++step) {
      (form->BoardImage1->Zoom() < zoom ? form->ViewZoom->ZoomInAction() : form->ViewZoom->ZoomOutAction())
          ->trigger();
      Settle();
    }
    ASSERT_EQ(form->BoardImage1->Zoom(), zoom);
  }

  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form;
};

// Hovering a circle opens its popup as a panel beside the circle (at the declared size where its
// panel was designed on the page); leaving the circle for the page closes it, leaving it into
// the popup keeps it until the mouse leaves the popup.
TEST_F(WaylandPopups, HoverOpensAPanelBesideTheCircleThatClosesAsTheMouseLeaves) {
  const struct {
    double zoom;
    const char* circle;
  } cases[] = {{1.0, "ModeHLT"}, {1.0, "usbHLT"}, {1.5, "ModeHLT"}, {1.5, "ledHLT"}, {0.75, "usbHLT"}};
  for (const auto& c : cases) {
    ASSERT_NO_FATAL_FAILURE(Zoom(c.zoom));
    auto* circle = form->findChild<TBoardHighlight*>(QString::fromLatin1(c.circle));
    ASSERT_NE(circle, nullptr) << c.circle;
    const std::string name = std::string(c.circle) + " at " + std::to_string(c.zoom);
    MoveTo(circle, circle->rect().center());
    TPopupForm* popup = circle->Popup();
    ASSERT_NE(popup, nullptr) << name;
    ExpectPanelInBand(popup, name);
    if (c.zoom != 1.0) {
      EXPECT_TRUE(Beside(popup, circle)) << name;
    }
    EXPECT_FALSE(InWindow(PanelOf(popup)).intersects(InWindow(circle))) << name;

    MoveAway();
    EXPECT_FALSE(popup->isVisible()) << name;
    EXPECT_FALSE(PanelOf(popup)->isVisible()) << name;

    // Into the popup from the circle: it stays while the mouse is on it, and closes as it leaves.
    MoveTo(circle, circle->rect().center());
    ASSERT_TRUE(popup->isVisible()) << name;
    MoveTo(popup, popup->rect().center());
    EXPECT_TRUE(popup->isVisible()) << name;
    MoveTo(PanelOf(popup), QPoint(PanelOf(popup)->width() / 3, 2));
    EXPECT_TRUE(popup->isVisible()) << name;
    MoveAway();
    EXPECT_FALSE(popup->isVisible()) << name;
  }
}

// A pinned popup stays with the board: zoomed in, zoomed out from the View menu and scrolled,
// it is beside its circle again each time, inside the window.
TEST_F(WaylandPopups, PinnedPanelFollowsTheZoomedAndScrolledBoard) {
  TBoardHighlight* circle = form->usbHLT;
  TPopupForm* popup = Pin(circle);
  ASSERT_NE(popup, nullptr);
  // A popup that is a window of its own has no panel to look at.
  ASSERT_FALSE(popup->isWindow());
  EXPECT_TRUE(circle->Pinned());
  ASSERT_TRUE(popup->isVisible());

  QAction* in = form->ViewZoom->ZoomInAction();
  QAction* out = form->ViewZoom->ZoomOutAction();
  for (QAction* zoom : {in, in, in, in, in, out}) {
    const QRect before = InWindow(PanelOf(popup));
    zoom->trigger();
    Settle();
    const std::string name = zoom->text().toStdString() + " to " + std::to_string(form->BoardImage1->Zoom());
    ExpectPanelInBand(popup, name);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Beside(popup, circle); }, 5000)) << name;
    EXPECT_NE(InWindow(PanelOf(popup)), before) << name;
  }
  // Scrolled: the circle moves under the view, the popup with it.
  QScrollBar* v = Area()->verticalScrollBar();
  ASSERT_GT(v->maximum(), 0);
  for (int value : {v->maximum(), v->maximum() / 2, 0}) {
    v->setValue(value);
    Settle();
    ExpectPanelInBand(popup, "scrolled to " + std::to_string(value));
    if (InWindow(Area()->viewport()).intersects(InWindow(circle))) {
      EXPECT_TRUE(QTest::qWaitFor([&] { return Beside(popup, circle); }, 5000)) << value;
    }
  }
}

// The caption drags the panel within the band and no further; its close box does what Done does.
TEST_F(WaylandPopups, CaptionDragsThePanelInsideTheBandAndTheCloseBoxCloses) {
  TBoardHighlight* circle = form->ModeHLT;
  TPopupForm* popup = Pin(circle);
  ASSERT_NE(popup, nullptr);
  // A popup that is a window of its own has no panel to look at.
  ASSERT_FALSE(popup->isWindow());
  QWidget* panel = PanelOf(popup);
  const QRect band = InWindow(form->centralWidget());
  const QPoint grip(panel->width() / 3, popup->FrameMargins().top() / 2);
  const struct {
    QPoint to;  // where the grip is dropped, in the main window
    QPoint expected;
  } drags[] = {
      {band.center(), band.center() - grip},
      // Above the menu bar, off the left edge, below the status line, off the right edge.
      {QPoint(band.center().x(), 0), QPoint(band.center().x() - grip.x(), band.top())},
      {QPoint(-50, band.center().y()), QPoint(band.left(), band.center().y() - grip.y())},
      {QPoint(band.center().x(), form->height() + 40),
       QPoint(band.center().x() - grip.x(), band.bottom() + 1 - panel->height())},
      {QPoint(form->width() + 40, band.top() + 100),
       QPoint(band.right() + 1 - panel->width(), band.top() + 100 - grip.y())},
  };
  for (const auto& drag : drags) {
    const QPoint from = InWindow(panel).topLeft() + grip;
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(Window(), drag.to);
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, drag.to);
    Settle();
    EXPECT_EQ(InWindow(panel).topLeft(), drag.expected) << drag.to.x() << "," << drag.to.y();
    ExpectPanelInBand(popup, "dragged");
  }
  // The popup's size grip makes the panel larger, popup and all (in the middle of the band,
  // where it has room to grow).
  const QPoint from = InWindow(panel).topLeft() + grip;
  QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(Window(), band.center());
  QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, band.center());
  const auto* sizeGrip = popup->PopupStatus->findChild<QSizeGrip*>();
  ASSERT_NE(sizeGrip, nullptr);
  ASSERT_TRUE(sizeGrip->isVisible());
  const QSize sized = popup->size();
  const QPoint corner = InWindow(sizeGrip).center();
  QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, corner);
  QTest::mouseMove(Window(), corner + QPoint(40, 30));
  QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, corner + QPoint(40, 30));
  Settle();
  EXPECT_EQ(popup->size(), sized + QSize(40, 30));
  ExpectPanelInBand(popup, "made larger");

  QSignalSpy closing(popup, &TPopupForm::closing);
  // The close box is at the caption's right end.
  const int caption = popup->FrameMargins().top();
  ClickAt(panel, QPoint(panel->width() - caption / 2, caption / 2));
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(panel->isVisible());
  EXPECT_EQ(closing.count(), 1);
  EXPECT_FALSE(circle->Pinned() && popup->isVisible());

  // A panel that goes (as with its main window) takes its popup along; the circle opens a new one.
  delete panel;
  EXPECT_EQ(circle->Popup(), nullptr);
  MoveAway();
  MoveTo(circle, circle->rect().center());
  ASSERT_NE(circle->Popup(), nullptr);
  ExpectPanelInBand(circle->Popup(), "opened again");
}

// The keyboard: the focus starts in the panel, which stands for the popup's activation; Tab goes
// round inside the panel; the focus leaving it deactivates the popup and coming back activates
// it; Esc closes it and the focus goes back where it was.
TEST_F(WaylandPopups, FocusInThePanelIsThePopupsActivationAndTabStaysInside) {
  TBoardHighlight* circle = form->ModeHLT;
  Area()->setFocus(Qt::OtherFocusReason);
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), Area());
  TPopupForm* popup = Pin(circle);
  ASSERT_NE(popup, nullptr);
  // A popup that is a window of its own has no panel to look at.
  ASSERT_FALSE(popup->isWindow());
  QWidget* panel = PanelOf(popup);
  EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));
  EXPECT_TRUE(circle->PopupActive());

  QSignalSpy activated(popup, &TPopupForm::activated);
  QSignalSpy deactivated(popup, &TPopupForm::deactivated);
  int activations = 0;
  int deactivations = 0;
  popup->SetOnActivate([&](QObject*) { ++activations; });
  popup->SetOnDeactivate([&](QObject*) { ++deactivations; });

  QList<QWidget*> seen;
  for (int i = 0; i < 40; ++i) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    ASSERT_TRUE(panel->isAncestorOf(focus)) << i << " " << focus->objectName().toStdString();
    if (!seen.contains(focus)) seen << focus;
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  EXPECT_TRUE(seen.contains(popup->DoneButton()));
  EXPECT_GE(seen.size(), 4);
  EXPECT_EQ(activated.count(), 0);
  EXPECT_EQ(deactivated.count(), 0);

  Area()->setFocus(Qt::MouseFocusReason);
  Settle();
  EXPECT_FALSE(circle->PopupActive());
  EXPECT_EQ(deactivated.count(), 1);
  EXPECT_EQ(deactivations, 1);
  EXPECT_TRUE(popup->isVisible());

  // A click on the popup's own background activates it again.
  ClickAt(panel, QPoint(panel->width() / 2, panel->height() - 2));
  EXPECT_TRUE(circle->PopupActive());
  EXPECT_EQ(activated.count(), 1);
  EXPECT_EQ(activations, 1);
  ASSERT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(popup->isVisible());
  EXPECT_FALSE(circle->PopupActive());
  EXPECT_EQ(deactivated.count(), 2);
  EXPECT_EQ(QApplication::focusWidget(), Area());
}

// On the compositor's own screen: a pinned popup is drawn where the main window has it, caption
// and all, its circle beside it is not covered, and the menu bar and the status line are drawn
// whole. At the declared size, on a zoomed board and on a zoomed board scrolled to its bottom.
struct ScreenCase {
  double zoom;
  const char* circle;
  bool scrolledDown;
  const char* shot;
};

class WaylandScreens : public WaylandPopups, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(WaylandScreens, CompositorShowsThePanelInsideTheWindow) {
  const ScreenCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(Zoom(c.zoom));
  if (c.scrolledDown) {
    Area()->verticalScrollBar()->setValue(Area()->verticalScrollBar()->maximum());
    Settle();
  }
  auto* circle = form->findChild<TBoardHighlight*>(QString::fromLatin1(c.circle));
  ASSERT_NE(circle, nullptr);
  TPopupForm* popup = Pin(circle);
  ASSERT_NE(popup, nullptr);
  // A popup that is a window of its own has no panel to look at.
  ASSERT_FALSE(popup->isWindow());
  ASSERT_TRUE(popup->isVisible());
  QWidget* panel = PanelOf(popup);
  ExpectPanelInBand(popup, c.circle);
  if (c.zoom != 1.0) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return Beside(popup, circle); }, 5000));
  }

  // The active caption's colour is found first at the panel's corner, one pixel in from its
  // outline; from there the main window's place on the screen follows.
  const QRgb caption = panel->palette().color(QPalette::Active, QPalette::Highlight).rgb();
  const auto findPanel = [&](const QImage& shot) -> std::optional<QPoint> {
    for (int y = 0; y < shot.height(); ++y) {
      int run = 0;
      for (int x = 0; x < shot.width(); ++x) {
        run = (shot.pixel(x, y) & 0xffffff) == (caption & 0xffffff) ? run + 1 : 0;
        if (run == panel->width() - 2) return QPoint(x - run, y - 1);
      }
    }
    return std::nullopt;
  };
  // Share of the pixels of a widget's own drawing that differ on the screen at a place.
  const auto differing = [](const QImage& shot, const QImage& own, QPoint at) {
    if (!shot.rect().contains(QRect(at, own.size()))) return 1.0;
    qint64 differ = 0;
    for (int y = 0; y < own.height(); ++y)
      for (int x = 0; x < own.width(); ++x)
        if ((shot.pixel(at.x() + x, at.y() + y) & 0xffffff) != (own.pixel(x, y) & 0xffffff)) ++differ;
    return static_cast<double>(differ) / (own.width() * own.height());
  };
  const QString shots = qEnvironmentVariableIsSet("SETUP_TEST_SHOTS")
                            ? qEnvironmentVariable("SETUP_TEST_SHOTS")
                            : QCoreApplication::applicationDirPath() + QStringLiteral("/../e2e-screenshots");
  QDir().mkpath(shots);
  const QString file = shots + QLatin1Char('/') + QString::fromLatin1(c.shot);
  // The circle beside the panel, as the board draws it now: the screen must show it too, not
  // hidden under the panel. The compositor may still show an earlier frame of the board (the
  // circle's look changes as its popup is pinned and activated), so both are waited for.
  const auto circleDiffers = [&](const QImage& shot, QPoint window) {
    const QImage board = form->BoardImage1->grab(circle->geometry()).toImage();
    return differing(shot, board.convertToFormat(QImage::Format_RGB32), window + InWindow(circle).topLeft());
  };
  QImage shot;
  std::optional<QPoint> onScreen;
  double panelDiffers = 1.0;
  double circleDiffer = 1.0;
  const bool shown = QTest::qWaitFor(
      [&] {
        shot = TheCompositor().Screenshot().convertToFormat(QImage::Format_RGB32);
        onScreen = shot.isNull() ? std::nullopt : findPanel(shot);
        panelDiffers =
            onScreen
                ? differing(shot, panel->grab().toImage().convertToFormat(QImage::Format_RGB32), *onScreen)
                : 1.0;
        circleDiffer = onScreen ? circleDiffers(shot, *onScreen - InWindow(panel).topLeft()) : 1.0;
        return panelDiffers < 0.01 && circleDiffer < 0.05;
      },
      60000);
  shot.save(file);
  ASSERT_TRUE(shown) << (shot.isNull() ? "no screenshot came"
                         : onScreen    ? "the panel, or the circle beside it, differs on the screen"
                                       : "the panel's caption is not on the screen")
                     << " (" << panelDiffers << " of its pixels, " << circleDiffer
                     << " of the circle's, main window active: " << form->isActiveWindow()
                     << ", the popup's: " << circle->PopupActive() << "): " << file.toStdString();

  const QPoint window = *onScreen - InWindow(panel).topLeft();
  for (QWidget* bar : {static_cast<QWidget*>(form->menuBar()), static_cast<QWidget*>(form->statusBar())}) {
    EXPECT_LT(differing(shot, bar->grab().toImage().convertToFormat(QImage::Format_RGB32),
                        window + InWindow(bar).topLeft()),
              0.02)
        << bar->objectName().toStdString();
  }
  EXPECT_TRUE(QRect(window, form->size()).contains(QRect(*onScreen, panel->size())));
}

INSTANTIATE_TEST_SUITE_P(Shots, WaylandScreens,
                         ::testing::Values(ScreenCase{1.0, "ledHLT", false, "wayland_popup_led.png"},
                                           ScreenCase{1.5, "ModeHLT", false, "wayland_popup_mode_zoomed.png"},
                                           ScreenCase{2.0, "usbHLT", true,
                                                      "wayland_popup_usb_scrolled.png"}));

}  // namespace
