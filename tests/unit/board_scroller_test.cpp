#include "app/view/board_scroller.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "app/files/settings_store.h"
#include "app/page/main_form.h"
#include "app/view/view_zoom.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

constexpr QSize kScreen(1024, 768);

// A small screen, so that a zoomed board is larger than the window, with windows that have no
// frame. The platform reads its configuration when the application starts, after this.
[[maybe_unused]] const bool kScreenConfigured = [] {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("board_scroller_test_screen_" + std::to_string(QCoreApplication::applicationPid()) + ".json");
  std::ofstream(path) << R"({"windowFrameMargins":false,"screens":[{"name":"small","x":0,"y":0,"width":)"
                      << kScreen.width() << R"(,"height":)" << kScreen.height()
                      << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.string().c_str());
  return true;
}();

// The main form, shown maximised with its header built, on a clean settings store.
struct Shown {
  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form;

  Shown() {
    QFile::remove(SettingsFilePath());
    form = std::make_unique<TMainForm>();
    Application().SetMainForm(form.get());
    QCursor::setPos(kScreen.width() - 1, kScreen.height() - 1);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    bool done = false;
    form->SetSup->FirstIdle(form.get(), done);
    if (QWidget* help = form->SetSup->HelpForm()) help->hide();
    Settle();
  }
  ~Shown() {
    Application().SetOnIdle({});
    Application().SetMainForm(nullptr);
  }

  TBoardImage* Board() const { return form->BoardImage1; }
  QScrollArea* Area() const { return form->Scroller->Area(); }
  QScrollBar* H() const { return Area()->horizontalScrollBar(); }
  QScrollBar* V() const { return Area()->verticalScrollBar(); }
  QWidget* Header() const { return form->Client()->findChild<QLabel*>(QStringLiteral("HeaderLabel")); }
  // The board's rectangle in the scroll area's view.
  QRect BoardInView() const {
    return QRect(Board()->mapTo(Area()->viewport(), QPoint(0, 0)), Board()->size());
  }
  void Zoom(double zoom) {
    form->ViewZoom->ActualSize();
    while (Board()->Zoom() < zoom) form->ViewZoom->ZoomIn();
    Settle();
  }
};

// At the declared size nothing scrolls; a board larger than the window gets scroll bars that
// reach every edge of it, and it never lies under the header.
TEST(BoardScroller, ScrollBarsReachTheWholeZoomedBoardAndTheHeaderStaysClear) {
  Shown s;
  EXPECT_FALSE(s.H()->isVisible());
  EXPECT_FALSE(s.V()->isVisible());
  EXPECT_EQ(s.form->Client()->pos(), QPoint(0, 0));
  for (const double zoom : {2.0, 4.0}) {
    s.Zoom(zoom);
    ASSERT_DOUBLE_EQ(s.Board()->Zoom(), zoom);
    EXPECT_TRUE(s.H()->isVisible()) << zoom;
    EXPECT_TRUE(s.V()->isVisible()) << zoom;
    ASSERT_NE(s.Header(), nullptr);
    EXPECT_FALSE(s.Header()->geometry().intersects(s.Board()->geometry())) << zoom;
    // Scrolled to the far corner, the board's far corner is in the view; at the near one, its
    // near corner is.
    s.H()->setValue(s.H()->maximum());
    s.V()->setValue(s.V()->maximum());
    const QRect view = s.Area()->viewport()->rect();
    EXPECT_TRUE(view.contains(s.BoardInView().bottomRight())) << zoom;
    s.H()->setValue(0);
    s.V()->setValue(0);
    EXPECT_TRUE(view.contains(s.BoardInView().topLeft())) << zoom;
  }
  s.Zoom(1.0);
  EXPECT_FALSE(s.H()->isVisible());
  EXPECT_FALSE(s.V()->isVisible());
}

// Ctrl with the wheel zooms about the pointer: the point of the photograph under it stays under
// it. The keys zoom about the middle of the view.
TEST(BoardScroller, ZoomKeepsThePointUnderThePointerOrTheMiddle) {
  Shown s;
  s.Zoom(2.0);
  QWidget* viewport = s.Area()->viewport();
  const QPoint pointer(700, 300);
  auto photoFraction = [&](QPoint inView) {
    const QPointF onBoard = s.Board()->mapFrom(viewport, inView);
    return QPointF(onBoard.x() / s.Board()->width(), onBoard.y() / s.Board()->height());
  };
  const QPointF before = photoFraction(pointer);
  const QPoint global = viewport->mapToGlobal(pointer);
  QWheelEvent wheel(s.Board()->mapFromGlobal(global), global, QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(s.Board(), &wheel);
  Settle();
  EXPECT_DOUBLE_EQ(s.Board()->Zoom(), 2.5);
  const QPointF after = photoFraction(pointer);
  EXPECT_NEAR(after.x(), before.x(), 2.0 / s.Board()->width());
  EXPECT_NEAR(after.y(), before.y(), 2.0 / s.Board()->height());

  const QPoint middle = viewport->rect().center();
  const QPointF centre = photoFraction(middle);
  s.form->ViewZoom->ZoomInAction()->trigger();
  Settle();
  EXPECT_DOUBLE_EQ(s.Board()->Zoom(), 3.0);
  EXPECT_NEAR(photoFraction(middle).x(), centre.x(), 2.0 / s.Board()->width());
  EXPECT_NEAR(photoFraction(middle).y(), centre.y(), 2.0 / s.Board()->height());
}

// The wheel scrolls down, Shift with it sideways; the middle button drags the board along.
TEST(BoardScroller, WheelScrollsAndTheMiddleButtonPans) {
  Shown s;
  s.Zoom(4.0);
  s.H()->setValue(0);
  s.V()->setValue(0);
  const QPoint at = s.Board()->rect().center();
  const QPoint global = s.Board()->mapToGlobal(at);
  QWheelEvent down(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
  QCoreApplication::sendEvent(s.Board(), &down);
  EXPECT_GT(s.V()->value(), 0);
  EXPECT_EQ(s.H()->value(), 0);
  const int v = s.V()->value();
  QWheelEvent sideways(at, global, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                       Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(s.Board(), &sideways);
  EXPECT_GT(s.H()->value(), 0);
  EXPECT_EQ(s.V()->value(), v);

  const int h = s.H()->value();
  const QPoint from = s.Board()->mapToGlobal(at);
  QTest::mousePress(s.Board(), Qt::MiddleButton, Qt::NoModifier, at);
  EXPECT_TRUE(s.form->Scroller->Panning());
  QMouseEvent drag(QEvent::MouseMove, QPointF(at - QPoint(50, 40)), QPointF(from - QPoint(50, 40)),
                   Qt::NoButton, Qt::MiddleButton, Qt::NoModifier);
  QCoreApplication::sendEvent(s.Board(), &drag);
  QTest::mouseRelease(s.Board(), Qt::MiddleButton, Qt::NoModifier, at - QPoint(50, 40));
  EXPECT_FALSE(s.form->Scroller->Panning());
  // Dragging the board up and left shows more of its right and bottom.
  EXPECT_EQ(s.H()->value(), h + 50);
  EXPECT_EQ(s.V()->value(), v + 40);
}

// A popup shown on a zoomed board opens beside its circle, and follows it when the board is
// scrolled under it; shown again at the declared size it is back at its declared place.
TEST(BoardScroller, PopupsOpenBesideTheirCircleAndFollowTheScrolledBoard) {
  Shown s;
  TBoardHighlight* usb = s.form->usbHLT;
  usb->ShowPopup();
  ASSERT_NE(usb->Popup(), nullptr);
  const QPoint declared = usb->Popup()->frameGeometry().topLeft();
  usb->Popup()->close();

  s.Zoom(2.0);
  s.H()->setValue(0);
  s.V()->setValue(s.V()->maximum());
  Settle();
  usb->ShowPopup();
  Settle();
  auto circleRect = [&] { return QRect(usb->mapToGlobal(QPoint(0, 0)), usb->size()); };
  const QRect screen(QPoint(0, 0), kScreen);
  EXPECT_FALSE(usb->Popup()->frameGeometry().intersects(circleRect()));
  EXPECT_TRUE(screen.contains(usb->Popup()->frameGeometry()));
  EXPECT_EQ(usb->Popup()->frameGeometry().topLeft(), usb->PopupPlace());

  // Scrolled under it, the popup goes along to the circle's new place.
  const QPoint before = usb->Popup()->frameGeometry().topLeft();
  s.V()->setValue(s.V()->value() - 30);
  ASSERT_TRUE(QTest::qWaitFor([&] { return usb->Popup()->frameGeometry().topLeft() != before; }, 5000));
  EXPECT_EQ(usb->Popup()->frameGeometry().topLeft(), usb->PopupPlace());
  EXPECT_FALSE(usb->Popup()->frameGeometry().intersects(circleRect()));
  usb->Popup()->close();

  s.Zoom(1.0);
  usb->ShowPopup();
  EXPECT_EQ(usb->Popup()->frameGeometry().topLeft(), declared);
}

// The board's view takes the keyboard's focus from Tab or a click on an empty place, and then
// shows a frame; the focus the window hands it when it opens shows none (the default view stays
// as it was). Focused, the arrows, the page keys, Home and End scroll a zoomed board.
TEST(BoardScroller, TheKeyboardReachesAndScrollsTheBoard) {
  Shown s;
  // The help window opens by itself shortly after the start; it is put out of the way here.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return s.form->SetSup->HelpForm() != nullptr && s.form->SetSup->HelpForm()->isVisible(); },
      5000));
  s.form->SetSup->HelpForm()->hide();
  s.form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(s.form.get()));
  QWidget* frame = s.Area()->findChild<QWidget*>(QStringLiteral("BoardFocusFrame"));
  ASSERT_NE(frame, nullptr);
  // The active window hands the board its focus, with no frame: the view is as before.
  ASSERT_TRUE(QTest::qWaitFor([&] { return s.Area()->hasFocus(); }, 5000));
  EXPECT_FALSE(s.form->Scroller->FocusFrameShown());
  // Tab, with nowhere else to go, shows the frame.
  QTest::keyClick(s.Area(), Qt::Key_Tab);
  EXPECT_TRUE(s.Area()->hasFocus());
  EXPECT_TRUE(s.form->Scroller->FocusFrameShown());
  s.Area()->clearFocus();
  EXPECT_FALSE(s.form->Scroller->FocusFrameShown());

  s.Zoom(2.0);
  s.H()->setValue(0);
  s.V()->setValue(0);
  // Tab from nowhere comes to the board.
  QWidget* from = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : s.form.get();
  QTest::keyClick(from, Qt::Key_Tab);
  ASSERT_TRUE(s.Area()->hasFocus());
  EXPECT_TRUE(s.form->Scroller->FocusFrameShown());
  EXPECT_EQ(frame->geometry(), s.Area()->viewport()->geometry());

  struct Case {
    Qt::Key Key;
    int H;  // -1 back, 0 no move, 1 forward, 2 at the end, -2 at the start
    int V;
  };
  const Case cases[] = {
      {Qt::Key_Down, 0, 1}, {Qt::Key_Right, 1, 0}, {Qt::Key_PageDown, 0, 1}, {Qt::Key_End, 2, 2},
      {Qt::Key_Up, 0, -1},  {Qt::Key_Left, -1, 0}, {Qt::Key_PageUp, 0, -1},  {Qt::Key_Home, -2, -2},
  };
  for (const Case& c : cases) {
    const int h = s.H()->value();
    const int v = s.V()->value();
    QTest::keyClick(s.Area(), c.Key);
    const auto moved = [](QScrollBar* bar, int before, int how) {
      switch (how) {
        case 0: return bar->value() == before;
        case 1: return bar->value() > before;
        case -1: return bar->value() < before;
        case 2: return bar->value() == bar->maximum();
        default: return bar->value() == bar->minimum();
      }
    };
    EXPECT_TRUE(moved(s.H(), h, c.H))
        << QKeySequence(c.Key).toString().toStdString() << " " << s.H()->value();
    EXPECT_TRUE(moved(s.V(), v, c.V))
        << QKeySequence(c.Key).toString().toStdString() << " " << s.V()->value();
  }
  EXPECT_GT(s.H()->maximum(), 0);
  EXPECT_GT(s.V()->maximum(), 0);

  // A click on an empty place of the page brings the focus and its frame back; a click on the
  // photograph does not take the focus.
  s.Area()->clearFocus();
  EXPECT_FALSE(s.form->Scroller->FocusFrameShown());
  QTest::mouseClick(s.Board(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_FALSE(s.Area()->hasFocus());
  s.Zoom(1.0);
  QTest::mouseClick(s.form->Client(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(3, s.form->Client()->height() - 3));
  EXPECT_TRUE(s.Area()->hasFocus());
  EXPECT_TRUE(s.form->Scroller->FocusFrameShown());
}

// However the zoomed board is scrolled, a popup beside its circle stays on the screen, off the
// menu bar and off the status line, also as it follows the board.
TEST(BoardScroller, PopupsBesideTheirCircleLeaveTheMenuBarAndTheStatusLineFree) {
  Shown s;
  const auto global = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
  const QRect screen(QPoint(0, 0), kScreen);
  for (const double zoom : {2.0, 4.0}) {
    s.Zoom(zoom);
    for (TBoardHighlight* circle : {s.form->ModeHLT, s.form->usbHLT, s.form->ledHLT}) {
      for (const double across : {0.0, 0.5, 1.0}) {
        for (const double down : {0.0, 0.5, 1.0}) {
          s.H()->setValue(static_cast<int>(s.H()->maximum() * across));
          s.V()->setValue(static_cast<int>(s.V()->maximum() * down));
          Settle();
          circle->ShowPopup();
          Settle();
          TPopupForm* popup = circle->Popup();
          ASSERT_NE(popup, nullptr);
          const QRect frame = popup->frameGeometry();
          const std::string where = circle->objectName().toStdString() + " at zoom " + std::to_string(zoom) +
                                    ", scrolled " + std::to_string(across) + "/" + std::to_string(down);
          EXPECT_TRUE(screen.contains(frame)) << where;
          EXPECT_FALSE(frame.intersects(global(s.form->menuBar()))) << where;
          EXPECT_FALSE(frame.intersects(global(s.form->statusBar()))) << where;
          // Following the board scrolled under it keeps it there.
          s.V()->setValue(s.V()->value() == 0 ? s.V()->maximum() : 0);
          ASSERT_TRUE(QTest::qWaitFor(
              [&] { return popup->frameGeometry().topLeft() == circle->PopupPlace(); }, 5000));
          EXPECT_FALSE(popup->frameGeometry().intersects(global(s.form->menuBar()))) << where << ", followed";
          EXPECT_FALSE(popup->frameGeometry().intersects(global(s.form->statusBar())))
              << where << ", followed";
          popup->close();
        }
      }
    }
  }
}

}  // namespace
