#include "app/view/view_zoom.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "support/popup_places.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

constexpr QSize kScreen(3000, 2000);

// A screen large enough that no popup of a zoomed board is pushed back onto it, with windows
// that have no frame, so a maximised window's outer size is the screen's. The platform reads
// its configuration when the application starts, after this.
[[maybe_unused]] const bool kScreenConfigured = [] {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("view_zoom_test_screen_" + std::to_string(QCoreApplication::applicationPid()) + ".json");
  std::ofstream(path) << R"({"windowFrameMargins":false,"screens":[{"name":"large","x":0,"y":0,"width":)"
                      << kScreen.width() << R"(,"height":)" << kScreen.height()
                      << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.string().c_str());
  return true;
}();

// A main form on a clean settings store; the store is cleared again when it goes.
struct Form {
  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form;

  explicit Form(bool clearStore = true) {
    if (clearStore) QFile::remove(SettingsFilePath());
    form = std::make_unique<TMainForm>();
    Application().SetMainForm(form.get());
  }
  ~Form() { Application().SetMainForm(nullptr); }

  TBoardImage* Board() const { return form->BoardImage1; }

  // Shows the window and waits until the board sits centred on the window's outer size.
  void ShowCentred() {
    QCursor::setPos(kScreen.width() - 1, kScreen.height() - 1);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Board()->pos() == Centred(); }, 5000));
  }
  QPoint Centred() const {
    const QSize outer = form->frameGeometry().size();
    return QPoint((outer.width() - Board()->width()) / 2, (outer.height() - Board()->height()) / 2);
  }
};

TEST(ZoomSteps, StepToTheNextLevelAndStopAtTheEnds) {
  const struct {
    double zoom;
    int direction;
    double expected;
  } cases[] = {
      {1.0, +1, 1.1},
      {1.0, -1, 0.9},
      {1.1, -1, 1.0},
      {1.3, +1, 1.5},
      {1.3, -1, 1.25},
      {4.0, +1, 4.0},
      {0.5, -1, 0.5},
      {6.0, +1, 6.0},
      {0.3, -1, 0.3},
      {0.3, +1, 0.5},
      // A zoom read back from the settings file a hair off a level still steps past it.
      {1.1 + 1e-9, +1, 1.25},
      {2.5 - 1e-9, -1, 2.0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(NextZoomStep(c.zoom, c.direction), c.expected) << c.zoom << " " << c.direction;
  }
}

// The zoom that fits is the largest at which the board, centred on the outer size, lies in the
// client area under the header: it fits, and a hair more does not.
TEST(FitZoom, LargestZoomThatKeepsTheCentredBoardInTheClientAreaUnderTheHeader) {
  const struct {
    QSize outer, client;
    int header;
  } cases[] = {
      {{1920, 1080}, {1920, 1038}, 29},
      {{1024, 768}, {1024, 726}, 29},
      {{1280, 1024}, {1280, 982}, 29},
      {{700, 500}, {700, 480}, 29},
      // Wide and low: the height decides; narrow and tall: the width does.
      {{3000, 600}, {3000, 560}, 40},
      {{500, 2000}, {500, 1960}, 40},
  };
  const QSize board(600, 384);
  auto fits = [&](double zoom, const auto& c) {
    const int w = static_cast<int>(std::floor(600 * zoom + 0.5));
    const int h = static_cast<int>(std::floor(384 * zoom + 0.5));
    const int left = (c.outer.width() - w) / 2;
    const int top = (c.outer.height() - h) / 2;
    return left >= 0 && left + w <= c.client.width() && top >= c.header && top + h <= c.client.height();
  };
  for (const auto& c : cases) {
    const double zoom = FitZoom(board, c.outer, c.client, c.header);
    EXPECT_TRUE(fits(zoom, c)) << c.outer.width() << "x" << c.outer.height();
    EXPECT_FALSE(fits(zoom * 1.005, c)) << c.outer.width() << "x" << c.outer.height();
  }
  // A full-HD screen gets a board more than twice its declared size.
  EXPECT_GE(std::floor(600 * FitZoom(board, {1920, 1080}, {1920, 1038}, 29)), 1200);
  // Nothing fits a window smaller than the smallest board: the smallest zoom it is.
  EXPECT_DOUBLE_EQ(FitZoom(board, {100, 100}, {100, 80}, 29), TBoardImage::kMinZoom);
}

TEST(ViewMenu, FollowsFileWithTheZoomCommandsAndTheirKeys) {
  Form f;
  QStringList menus;
  for (const QAction* a : f.form->MainMenu1->actions()) menus << a->text();
  ASSERT_GE(menus.size(), 2);
  ASSERT_GE(menus.size(), 3);
  EXPECT_EQ(menus.at(0), QStringLiteral("&File"));
  EXPECT_EQ(menus.at(1), QStringLiteral("&Edit"));
  EXPECT_EQ(menus.at(2), QStringLiteral("&View"));
  const TViewZoom* view = f.form->ViewZoom;
  EXPECT_EQ(view->ZoomInAction()->text(), QStringLiteral("Zoom &In"));
  EXPECT_EQ(view->ZoomOutAction()->text(), QStringLiteral("Zoom &Out"));
  EXPECT_EQ(view->ActualSizeAction()->text(), QStringLiteral("&Actual Size"));
  EXPECT_EQ(view->FitToWindowAction()->text(), QStringLiteral("&Fit to Window"));
  EXPECT_TRUE(view->ZoomInAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Plus)));
  EXPECT_EQ(view->ZoomOutAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Minus));
  EXPECT_EQ(view->ActualSizeAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_0));
  EXPECT_TRUE(view->FitToWindowAction()->isCheckable());
  EXPECT_FALSE(view->FitToWindowAction()->isChecked());
  EXPECT_EQ(f.Board()->Zoom(), 1.0);
}

// The board, its circles and the popups' places at each zoom. The board grows about its centre
// (the centring puts it in the middle of the window whatever its size); each circle's edges are
// its declared edges times the zoom. At the declared size each popup opens where its panel was
// declared relative to the board; at any other zoom beside its circle, on the screen, never
// over the circle.
struct ZoomGeometry {
  double zoom;
  QSize board;
  QRect mode, led, usb;
};

// From the board's corner, at the declared size.
constexpr QPoint kModePopup(482, 119), kLedPopup(-134, 142), kUsbPopup(-118, 422);
// Between a circle and a popup beside it.
constexpr int kBesideGap = 6;

class ZoomGeometryTest : public ::testing::TestWithParam<ZoomGeometry> {};

TEST_P(ZoomGeometryTest, BoardCirclesAndPopupPlaces) {
  const ZoomGeometry& c = GetParam();
  Form f;
  f.ShowCentred();
  f.Board()->SetZoom(c.zoom);
  ASSERT_EQ(f.Board()->size(), c.board);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Board()->pos() == f.Centred(); }, 5000));
  EXPECT_EQ(f.form->ModeHLT->geometry(), c.mode);
  EXPECT_EQ(f.form->ledHLT->geometry(), c.led);
  EXPECT_EQ(f.form->usbHLT->geometry(), c.usb);
  // The design position stays the declared one whatever the zoom.
  EXPECT_EQ(f.Board()->DesignLeft(), 142);
  EXPECT_EQ(f.Board()->DesignTop(), 74);

  const QPoint corner = f.Board()->pos();
  const struct {
    TBoardHighlight* circle;
    QPoint offset;
  } popups[] = {{f.form->ModeHLT, kModePopup}, {f.form->ledHLT, kLedPopup}, {f.form->usbHLT, kUsbPopup}};
  for (const auto& p : popups) {
    p.circle->ShowPopup();
    ASSERT_NE(p.circle->Popup(), nullptr);
    const std::string name = p.circle->objectName().toStdString();
    const TPopupForm* popup = p.circle->Popup();
    if (c.zoom == 1.0) {
      EXPECT_EQ(popup->frameGeometry().topLeft(), corner + p.offset) << name;
    } else {
      const QRect circle(p.circle->mapToGlobal(QPoint(0, 0)), p.circle->size());
      // Beside it: the gap to the circle on one side, overlapping it along that side. Placed
      // again once the window system has told the popup's frame.
      const auto beside = [&] { return BesideWithGap(popup->frameGeometry(), circle, kBesideGap); };
      EXPECT_TRUE(QTest::qWaitFor(beside, 5000)) << name;
      EXPECT_FALSE(popup->frameGeometry().intersects(circle)) << name;
      EXPECT_TRUE(QRect(QPoint(0, 0), kScreen).contains(popup->frameGeometry())) << name;
    }
    p.circle->Popup()->close();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, ZoomGeometryTest,
    ::testing::Values(
        // At 100 % everything is where the page declares it.
        ZoomGeometry{1.0, {600, 384}, {264, 24, 281, 81}, {32, 0, 233, 81}, {32, 312, 65, 57}},
        ZoomGeometry{2.0, {1200, 768}, {528, 48, 562, 162}, {64, 0, 466, 162}, {64, 624, 130, 114}},
        ZoomGeometry{1.5, {900, 576}, {396, 36, 422, 122}, {48, 0, 350, 122}, {48, 468, 98, 86}},
        ZoomGeometry{0.5, {300, 192}, {132, 12, 141, 41}, {16, 0, 117, 41}, {16, 156, 33, 29}}));

// After a zoom each circle builds its looks at its new size from the photograph under it at
// the new scale: outside the ring its pixels are the board's own.
TEST(Zoom, CirclesBuildTheirLooksAgainOverTheZoomedPhotograph) {
  Form f;
  f.ShowCentred();
  TBoardHighlight* circle = f.form->ModeHLT;
  ASSERT_TRUE(QTest::qWaitFor([&] { return circle->FirstPaintDone(); }, 5000));
  f.Board()->SetZoom(2.0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return circle->NormalImage().size() == QSize(562, 162); }, 5000));
  QImage background(circle->size(), QImage::Format_RGB32);
  f.Board()->RenderBackground(background, circle->geometry());
  const QImage& look = circle->NormalImage();
  for (const QPoint corner :
       {QPoint(0, 0), QPoint(561, 0), QPoint(0, 161), QPoint(561, 161), QPoint(40, 10)}) {
    EXPECT_EQ(look.pixel(corner) & 0xFFFFFFu, background.pixel(corner) & 0xFFFFFFu)
        << corner.x() << "," << corner.y();
  }
  // Inside the ring the look differs: it is drawn at all.
  EXPECT_NE(look.pixel(281, 81) & 0xFFFFFFu, background.pixel(281, 81) & 0xFFFFFFu);
}

TEST(Zoom, CommandsStepTheZoomAndEndFitting) {
  Form f;
  f.ShowCentred();
  TViewZoom* view = f.form->ViewZoom;
  view->ZoomInAction()->trigger();
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.1);
  view->ZoomInAction()->trigger();
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.25);
  view->ZoomOutAction()->trigger();
  view->ZoomOutAction()->trigger();
  view->ZoomOutAction()->trigger();
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 0.9);

  view->FitToWindowAction()->trigger();
  EXPECT_TRUE(view->FitToWindow());
  const double fitted =
      FitZoom({600, 384}, f.form->frameGeometry().size(), f.form->Client()->size(), view->HeaderBottom());
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), fitted);
  EXPECT_GT(f.Board()->width(), 1200);

  view->ActualSizeAction()->trigger();
  EXPECT_FALSE(view->FitToWindow());
  EXPECT_EQ(f.Board()->Zoom(), 1.0);
  EXPECT_EQ(f.Board()->size(), QSize(600, 384));
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Board()->pos() == f.Centred(); }, 5000));
}

TEST(Zoom, FittingFollowsTheWindowsSize) {
  Form f;
  f.form->setWindowState(Qt::WindowNoState);
  f.form->setGeometry(0, 0, 1000, 700);
  f.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.form.get()));
  TViewZoom* view = f.form->ViewZoom;
  view->SetFitToWindow(true);
  const double small = f.Board()->Zoom();
  f.form->resize(1800, 1300);
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Board()->Zoom() > small; }, 5000));
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), FitZoom({600, 384}, f.form->frameGeometry().size(),
                                              f.form->Client()->size(), view->HeaderBottom()));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Board()->pos() == f.Centred(); }, 5000));
  const QRect board = f.Board()->geometry();
  EXPECT_GE(board.top(), view->HeaderBottom());
  EXPECT_LE(board.bottom(), f.form->Client()->height() - 1);
  EXPECT_LE(board.right(), f.form->Client()->width() - 1);
}

TEST(Zoom, RememberedBetweenRuns) {
  {
    Form first;
    first.form->ViewZoom->ZoomInAction()->trigger();
    first.form->ViewZoom->ZoomInAction()->trigger();
  }
  {
    Form second(/*clearStore=*/false);
    // Before the window is even shown, the board has the remembered size.
    EXPECT_DOUBLE_EQ(second.Board()->Zoom(), 1.25);
    EXPECT_EQ(second.Board()->size(), QSize(750, 480));
    EXPECT_FALSE(second.form->ViewZoom->FitToWindow());
    second.form->ViewZoom->SetFitToWindow(true);
  }
  Form third(/*clearStore=*/false);
  EXPECT_TRUE(third.form->ViewZoom->FitToWindow());
  EXPECT_TRUE(third.form->ViewZoom->FitToWindowAction()->isChecked());
}

// A settings file written by hand or by another version may hold anything; what is not a zoom
// the board can show gives the declared view.
TEST(Zoom, UnusableRememberedZoomGivesTheDeclaredView) {
  const struct {
    const char* stored;
    double expected;
  } cases[] = {{"large", 1.0}, {"nan", 1.0}, {"inf", 1.0}, {"0", 1.0},
               {"-2", 1.0},    {"1e9", 1.0}, {"2", 2.0},   {"0.75", 0.75}};
  for (const auto& c : cases) {
    QFile::remove(SettingsFilePath());
    ASSERT_EQ(
        TSettingsFile::Save(SettingsFilePath(), {{QStringLiteral("View/Zoom"), QString::fromUtf8(c.stored)}},
                            TSettingsFile::TUnreadable::Keep, nullptr),
        TSettingsFile::TSaved::Saved);
    Form f(/*clearStore=*/false);
    EXPECT_EQ(f.Board()->Zoom(), c.expected) << c.stored;
  }
}

TEST(Zoom, ControlAndTheWheelOverTheBoardZoom) {
  Form f;
  f.ShowCentred();
  TBoardHighlight* circle = f.form->ModeHLT;
  auto turn = [&](QWidget* over, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at = over->rect().center();
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    // As from the window system: only such wheel events go on to the parent when ignored.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QCoreApplication::sendEvent(over, &wheel);
  };
  turn(f.Board(), 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.1);
  // Over a circle the wheel reaches the board too.
  turn(circle, -120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.0);
  // Without Ctrl the wheel does not zoom.
  turn(f.Board(), 120, Qt::NoModifier);
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.0);
  // A fine wheel's small turns add up to one step.
  turn(f.Board(), 60, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.0);
  turn(f.Board(), 60, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(f.Board()->Zoom(), 1.1);
}

}  // namespace
