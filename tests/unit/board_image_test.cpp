/*
 * Tests TBoardImage, a control that shows a picture, using GoogleTest and Qt Test. The tests cover
 * where the picture is drawn inside the control, how the control centres itself on its parent, and
 * when auto-size follows the picture. They also check what shows for an empty or damaged picture,
 * and that RenderBackground and a prepared scaled picture give the same pixels as a real paint.
 * Further tests cover how zoom scales child TBoardHighlight circles and which mouse events are
 * raised, in what order. Most tests build a Page, which is a form owning one board, and turn
 * AutoSize and CenterOnForm off where they need a fixed geometry. Otherwise a picture change would
 * resize the board and a paint would move it.
 */
#include "BoardSetup/setupctrls/board/board_image.h"

#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/colour.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "support/pictures.h"

using namespace BoardSetup;

namespace {

// A top-level parent of a given size; offscreen windows have no frame, so their outer
// size is their size.
struct Page {
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  // The board is parented to the form, so Qt frees it when the unique_ptr destroys the form. Tests
  // hold only this raw pointer and never delete it.
  TBoardImage* image = new TBoardImage(form.get());

  // Later expectations rely on the default size of 1032 x 776, for example the top-aligned board
  // that spans a width of 1032.
  explicit Page(QSize formSize = QSize(1032, 776)) { form->resize(formSize); }

  // grab() renders the board offscreen, which runs its paint. The centring tests use this to
  // trigger the re-centring and the saving of the design position.
  void Paint() { image->grab(); }
};

TEST(BoardImage, ConstructionDefaults) {
  Page page;
  // These are the defaults of a fresh board before any picture is set. No design position has been
  // saved yet, so DesignLeft reads 0.
  EXPECT_EQ(page.image->size(), QSize(105, 105));
  EXPECT_TRUE(page.image->AutoSize());
  EXPECT_TRUE(page.image->Scale());
  EXPECT_TRUE(page.image->CenterOnForm());
  EXPECT_FALSE(page.image->Stretch());
  EXPECT_FALSE(page.image->Center());
  EXPECT_FALSE(page.image->Transparent());
  EXPECT_EQ(page.image->Menu(), nullptr);
  EXPECT_EQ(page.image->First(), nullptr);
  EXPECT_DOUBLE_EQ(page.image->AspectRatio(), 1.0);
  EXPECT_FALSE(page.image->PositionSaved());
  EXPECT_EQ(page.image->DesignLeft(), 0);
}

// Each case holds the stretch and center flags, the control and picture sizes, and the rectangle
// DestinationRect should report in control coordinates.
struct DestinationCase {
  const char* name;
  bool stretch, center;
  QSize control, picture;
  QRect expected;
};

class BoardImageDestination : public ::testing::TestWithParam<DestinationCase> {};

TEST_P(BoardImageDestination, PlacesThePicture) {
  const DestinationCase& c = GetParam();
  Page page;
  // Auto-size is off so that setting the picture does not resize the control, which keeps the
  // control at c.control.
  page.image->SetAutoSize(false);
  page.image->resize(c.control);
  page.image->SetPicture(MakePicture(c.picture.width(), c.picture.height()));
  page.image->SetStretch(c.stretch);
  page.image->SetCenter(c.center);
  EXPECT_EQ(page.image->DestinationRect(), c.expected);
}

// Stretch maps the picture onto the whole control whatever its ratio, and it wins over center.
// Center offsets the picture by half the size difference, which is negative for a larger picture:
// (600 - 793) / 2 = -96 and (384 - 508) / 2 = -62. With neither flag set, the picture sits at the
// top left at its own size.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardImageDestination,
    ::testing::Values(
        DestinationCase{"stretch_fills", true, false, {600, 384}, {793, 508}, {0, 0, 600, 384}},
        DestinationCase{"stretch_squeezes", true, false, {600, 300}, {793, 508}, {0, 0, 600, 300}},
        DestinationCase{"center_wider_picture", false, true, {600, 384}, {793, 508}, {-96, -62, 793, 508}},
        DestinationCase{"center_narrower_picture", false, true, {600, 384}, {401, 200}, {99, 92, 401, 200}},
        DestinationCase{"stretch_wins_over_center", true, true, {600, 384}, {793, 508}, {0, 0, 600, 384}},
        DestinationCase{"natural_size_top_left", false, false, {600, 384}, {793, 508}, {0, 0, 793, 508}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each case holds the form size, the geometry the page declares, and the position expected after
// the first paint.
struct CentringCase {
  const char* name;
  QSize form;
  QRect declared;
  QPoint expected;
};

class BoardImageCentring : public ::testing::TestWithParam<CentringCase> {};

TEST_P(BoardImageCentring, CentresOnTheParentsOuterSizeAndKeepsTheDesignPosition) {
  const CentringCase& c = GetParam();
  Page page(c.form);
  page.image->SetAutoSize(false);
  page.image->setGeometry(c.declared);
  // The first paint both records the declared position as the design position and moves the board
  // to the centre of the form.
  page.Paint();
  EXPECT_EQ(page.image->pos(), c.expected);
  EXPECT_EQ(page.image->DesignLeft(), c.declared.left());
  EXPECT_EQ(page.image->DesignTop(), c.declared.top());
  // A second paint re-centres but never takes a new design position.
  const QSize larger = c.form + QSize(201, 101);
  // The form grows by an odd amount. The new position must come from the new size, while
  // DesignLeft keeps the first declared value.
  page.form->resize(larger);
  page.Paint();
  EXPECT_EQ(page.image->pos(),
            QPoint((larger.width() - c.declared.width()) / 2, (larger.height() - c.declared.height()) / 2));
  EXPECT_EQ(page.image->DesignLeft(), c.declared.left());
}

// The centre is (form - board) / 2 with truncating division. Widths 1032 and 1033 both give 216,
// and height 776 gives 196. A board wider than its form goes negative, and (499 - 600) / 2 gives
// -50 rather than -51, so the rounding is toward zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardImageCentring,
    ::testing::Values(CentringCase{"even", {1032, 776}, {142, 74, 600, 384}, {216, 196}},
                      CentringCase{"odd_width", {1033, 776}, {142, 74, 600, 384}, {216, 196}},
                      CentringCase{"wider_by_100", {500, 400}, {5, 6, 600, 400}, {-50, 0}},
                      CentringCase{"wider_by_101", {499, 400}, {5, 6, 600, 400}, {-50, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// With CenterOnForm off, the paint leaves the board where it is, but the declared position is
// still reported as the design position.
TEST(BoardImage, WithoutCentringStaysWhereDeclared) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->SetCenterOnForm(false);
  page.image->setGeometry(142, 74, 600, 384);
  page.Paint();
  EXPECT_EQ(page.image->pos(), QPoint(142, 74));
  EXPECT_EQ(page.image->DesignLeft(), 142);
  EXPECT_EQ(page.image->DesignTop(), 74);
}

// With auto-size on, a new picture resizes the board to the picture's size and keeps its position.
// With auto-size off, the geometry stays, but AspectRatio still follows the picture as height over
// width, 508 / 793.
TEST(BoardImage, AutoSizeFollowsThePictureOnlyWhenOn) {
  Page on;
  on.image->move(10, 20);
  on.image->SetPicture(MakePicture(793, 508));
  EXPECT_EQ(on.image->geometry(), QRect(10, 20, 793, 508));

  Page off;
  off.image->SetAutoSize(false);
  off.image->setGeometry(142, 74, 600, 384);
  off.image->SetPicture(MakePicture(793, 508));
  EXPECT_EQ(off.image->geometry(), QRect(142, 74, 600, 384));
  EXPECT_DOUBLE_EQ(off.image->AspectRatio(), 508.0 / 793.0);
}

TEST(BoardImage, EqualValueSettersDoNotRunThePictureChange) {
  Page page;
  page.image->SetPicture(MakePicture(40, 30));
  // The board is not shown, so this resize holds even with auto-size on. Only the picture-change
  // step of a setter would snap the board back to 40 x 30.
  page.image->resize(50, 50);
  // Equal values: the auto-size step of the picture change does not run.
  page.image->SetStretch(false);
  page.image->SetCenter(false);
  page.image->SetTransparent(false);
  page.image->SetScale(true);
  EXPECT_EQ(page.image->size(), QSize(50, 50));
  // A new value runs it, and the control takes the picture's size again.
  page.image->SetStretch(true);
  EXPECT_EQ(page.image->size(), QSize(40, 30));
}

// Opaque holds only when the drawn picture covers every pixel. A 100 x 100 picture on a 600 x 384
// control does not, the same picture stretched does, and an empty picture never does.
TEST(BoardImage, OpaqueOnlyWhenThePictureCoversTheControl) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->resize(600, 384);
  page.image->SetPicture(MakePicture(100, 100));
  EXPECT_FALSE(page.image->Opaque());
  page.image->SetStretch(true);
  EXPECT_TRUE(page.image->Opaque());
  page.image->SetPicture(TPicture());
  EXPECT_FALSE(page.image->Opaque());
}

// An empty picture leaves the aspect ratio at 1.0 and the size at the default 105 x 105. The paint
// fills the control with clBtnFace, which the centre pixel checks.
TEST(BoardImage, EmptyPictureShowsTheBackground) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->SetCenterOnForm(false);
  page.image->SetPicture(TPicture());
  EXPECT_DOUBLE_EQ(page.image->AspectRatio(), 1.0);
  EXPECT_EQ(page.image->size(), QSize(105, 105));
  const QImage shown = page.image->grab().toImage();
  EXPECT_EQ(FromQColor(shown.pixelColor(50, 50)), ColorToRGB(clBtnFace));
}

TEST(BoardImage, DamagedPictureLeavesTheBackgroundAndKeepsRunning) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->SetStretch(true);
  TPicture damaged;
  // A JPEG cut to its first 300 bytes cannot be decoded. The picture then reports no graphic, and
  // the stretched paint shows only the background.
  damaged.LoadFromJpeg(JpegBytes(100, 100).left(300));
  page.image->SetPicture(damaged);
  EXPECT_FALSE(page.image->Picture().HasGraphic());
  const QImage shown = page.image->grab().toImage();
  EXPECT_EQ(FromQColor(shown.pixelColor(10, 10)), ColorToRGB(clBtnFace));
}

TEST(BoardImage, StretchedPictureFillsTheControl) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->SetCenterOnForm(false);
  page.image->resize(600, 300);
  page.image->SetPicture(MakePicture(793, 508, QColor(200, 30, 30)));
  page.image->SetStretch(true);
  const QImage shown = page.image->grab().toImage();
  // Red 200 is checked at the four corners and the centre with a tolerance of 8. Small colour
  // drift passes, but an unfilled edge or corner fails.
  for (const QPoint p : {QPoint(0, 0), QPoint(599, 0), QPoint(0, 299), QPoint(599, 299), QPoint(300, 150)}) {
    EXPECT_NEAR(shown.pixelColor(p).red(), 200, 8) << p.x() << "," << p.y();
  }
}

// RenderBackground must reproduce the painted pixels exactly for a sub-rectangle. A gradient
// stretched from 317 x 203 to 200 x 100 makes neighbouring pixels differ, so any offset or scaling
// mismatch shows.
TEST(BoardImage, RenderBackgroundMatchesTheScreen) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->SetCenterOnForm(false);
  page.image->resize(200, 100);
  QImage gradient(317, 203, QImage::Format_RGB32);
  for (int y = 0; y < gradient.height(); ++y)
    for (int x = 0; x < gradient.width(); ++x) gradient.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
  page.image->SetPicture(PictureOf(gradient, 95));
  page.image->SetStretch(true);

  const QImage shown = page.image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage part(40, 30, QImage::Format_RGB32);
  // The target image has the same 40 x 30 size as the requested rectangle. It is compared with the
  // same rectangle cut from the screen grab.
  page.image->RenderBackground(part, QRect(50, 20, 40, 30));
  EXPECT_EQ(part, shown.copy(50, 20, 40, 30));
}

// A picture with detail everywhere, so that a scale to another size shows in every pixel.
TPicture DetailedPicture(int w, int h, int seed) {
  // The channels vary with x, y and x * y. The seed shifts red and blue, so two seeds give
  // different pictures of the same size.
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      image.setPixel(x, y, qRgb((x * 7 + seed) % 256, (y * 5) % 256, (x * y + seed) % 256));
  return PictureOf(image, 95);
}

// Preparing the scaled picture ahead of the paint changes nothing on the screen: the paint
// shows the picture at the size it is shown at, also when the picture or the size changed
// after the preparation.
struct PrepareCase {
  const char* name;
  // Sets whether PrepareDevicePicture runs before any later change.
  bool prepare;
  // Sets whether a picture with seed 2 replaces the first one after the preparation.
  bool changePicture;
  // This is the board size at paint time. Any size other than 300 x 190 makes the prepared scale
  // stale.
  QSize finalSize;
};

class BoardImagePrepared : public ::testing::TestWithParam<PrepareCase> {};

TEST_P(BoardImagePrepared, PaintsWhatAnUnpreparedBoardPaints) {
  const PrepareCase& c = GetParam();
  // Both boards get the same setup. The plain board is built straight away with the final seed and
  // size, so it paints without any preparation.
  auto board = [](Page& page, int seed) {
    page.image->SetAutoSize(false);
    page.image->SetCenterOnForm(false);
    page.image->resize(300, 190);
    page.image->SetPicture(DetailedPicture(317, 203, seed));
    page.image->SetStretch(true);
  };
  Page prepared;
  board(prepared, 1);
  if (c.prepare) prepared.image->PrepareDevicePicture();
  if (c.changePicture) prepared.image->SetPicture(DetailedPicture(317, 203, 2));
  prepared.image->resize(c.finalSize);

  Page plain;
  board(plain, c.changePicture ? 2 : 1);
  plain.image->resize(c.finalSize);

  const auto shown = [](Page& page) {
    return page.image->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  // The comparison is exact, so a prepared board must paint the same pixels as an unprepared one.
  EXPECT_EQ(shown(prepared), shown(plain));
}

INSTANTIATE_TEST_SUITE_P(Cases, BoardImagePrepared,
                         ::testing::Values(PrepareCase{"not_prepared", false, false, {300, 190}},
                                           PrepareCase{"prepared", true, false, {300, 190}},
                                           PrepareCase{"picture_changed_after", true, true, {300, 190}},
                                           PrepareCase{"resized_after", true, false, {410, 250}}),
                         [](const auto& info) { return std::string(info.param.name); });

// An enlarged photograph is the picture Qt's smooth scale makes of the whole, pixel for pixel:
// on the screen, and under any rectangle a circle asks for, also one away from the part of the
// board that has been drawn.
struct EnlargeCase {
  const char* name;
  QSize picture;
  QSize board;
};

class BoardImageEnlarged : public ::testing::TestWithParam<EnlargeCase> {};

TEST_P(BoardImageEnlarged, IsTheWholePictureScaledByQt) {
  const EnlargeCase& c = GetParam();
  // The form is 40 pixels larger in each direction so that the whole board fits inside it.
  Page page(c.board + QSize(40, 40));
  page.image->SetAutoSize(false);
  page.image->SetCenterOnForm(false);
  page.image->resize(c.board);
  page.image->SetPicture(DetailedPicture(c.picture.width(), c.picture.height(), 3));
  page.image->SetStretch(true);
  // The reference image is Qt's smooth scale of the whole picture to the board size, ignoring the
  // ratio as stretch does.
  const QImage expected =
      page.image->Picture().Image().scaled(c.board, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  EXPECT_EQ(page.image->grab().toImage().convertToFormat(QImage::Format_RGB32), expected);
  const int w = c.board.width();
  const int h = c.board.height();
  // The areas are the top left (clipped for small boards), an inner block, the bottom-right
  // corner, and a one-pixel column and row through the middle. Each must equal the same cut from
  // the whole scaled picture, so rendering a part alone gives no edge differences.
  for (const QRect& area : {QRect(0, 0, std::min(w, 37), std::min(h, 29)), QRect(w / 3, h / 2, w / 2, h / 3),
                            QRect(w - 23, h - 19, 23, 19), QRect(w / 2, 0, 1, h), QRect(0, h / 2, w, 1)}) {
    QImage part(area.size(), QImage::Format_RGB32);
    page.image->RenderBackground(part, area);
    EXPECT_EQ(part, expected.copy(area))
        << area.x() << "," << area.y() << " " << area.width() << "x" << area.height();
  }
}

// The cases cover odd sizes, growth in one direction only, growth by one pixel, and a 5 x 3
// picture enlarged to 640 x 480.
INSTANTIATE_TEST_SUITE_P(Cases, BoardImageEnlarged,
                         ::testing::Values(EnlargeCase{"odd_sizes", {317, 203}, {954, 611}},
                                           EnlargeCase{"zoom_400", {793, 508}, {2400, 1536}},
                                           EnlargeCase{"fitted", {793, 508}, {1601, 1024}},
                                           EnlargeCase{"one_pixel_more", {100, 80}, {101, 81}},
                                           EnlargeCase{"same_width", {64, 48}, {64, 200}},
                                           EnlargeCase{"tiny_picture", {5, 3}, {640, 480}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A board zoomed past its view has the part in view enlarged; what is scrolled to later, and
// the pixels under a circle far from the view, are the same pixels the whole picture has.
TEST(BoardImageEnlarged, PartsInViewAndAwayFromItAreThoseOfTheWhole) {
  // The 320 x 240 scroll area shows only part of the 1600 x 1024 board at each scroll position.
  QScrollArea area;
  area.resize(320, 240);
  auto* client = new QWidget;
  client->resize(1610, 1030);
  auto* board = new TBoardImage(client);
  board->SetAutoSize(false);
  board->SetCenterOnForm(false);
  board->setGeometry(5, 5, 1600, 1024);
  board->SetPicture(DetailedPicture(397, 254, 5));
  board->SetStretch(true);
  area.setWidget(client);
  area.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
  const QImage expected =
      board->Picture().Image().scaled(QSize(1600, 1024), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // For each scroll position, the visible part in board coordinates is mapped into the viewport.
  // The screen cut there must equal the same part of the whole scaled picture.
  for (const QPoint scrolled : {QPoint(0, 0), QPoint(700, 400), QPoint(730, 460), QPoint(1290, 790)}) {
    area.horizontalScrollBar()->setValue(scrolled.x());
    area.verticalScrollBar()->setValue(scrolled.y());
    const QRect shown = board->visibleRegion().boundingRect();
    ASSERT_FALSE(shown.isEmpty());
    const QImage screen = area.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint corner = board->mapTo(area.viewport(), shown.topLeft());
    EXPECT_EQ(screen.copy(QRect(corner, shown.size())), expected.copy(shown))
        << scrolled.x() << "," << scrolled.y();
  }
  // After the last scroll to 1290,790, this rectangle near the bottom left is out of view.
  // RenderBackground must therefore produce pixels the screen has not drawn.
  const QRect away(60, 900, 90, 70);
  QImage under(away.size(), QImage::Format_RGB32);
  board->RenderBackground(under, away);
  EXPECT_EQ(under, expected.copy(away));
}

// A board that centres itself is at its place as soon as its window shows, before any paint,
// and keeps the place the page declared.
TEST(BoardImage, CentresWhenItsWindowShows) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->setGeometry(142, 74, 600, 384);
  // Only show() runs here, with no grab afterwards, so the centring must happen on showing rather
  // than on painting.
  page.form->show();
  // Centred on the window's outer size, its frame included once it is on the screen.
  const QSize outer = page.form->frameGeometry().size();
  EXPECT_EQ(page.image->pos(), QPoint((outer.width() - 600) / 2, (outer.height() - 384) / 2));
  EXPECT_EQ(page.image->DesignLeft(), 142);
  EXPECT_EQ(page.image->DesignTop(), 74);
}

// Zoom and the circles on it: a circle deleted on a zoomed board is forgotten (the next zoom
// once read it after it was freed), and a circle placed on a zoomed board zooms like the others.
struct ZoomedPage : Page {
  // This circle is made in the constructor and stays on the board through every zoom, so it serves
  // as the reference geometry.
  TBoardHighlight* kept = nullptr;

  ZoomedPage() {
    image->SetCenterOnForm(false);
    image->SetAutoSize(false);
    // Auto-size and centring are off so that zoom is the only thing that changes geometries. The
    // board is fixed at 400 x 200 at the form's origin.
    image->setGeometry(0, 0, 400, 200);
    kept = Circle(QRect(10, 10, 20, 20));
  }
  TBoardHighlight* Circle(const QRect& bounds) {
    // The circle is a child of the board, which places it under the board's zoom. The geometry
    // given here is taken as unzoomed.
    auto* circle = new TBoardHighlight(image);
    circle->setGeometry(bounds);
    return circle;
  }
};

// Zooming to 3 after one circle is deleted must still scale the remaining circle: 10,10,20,20
// times 3 is 30,30,60,60. The later zoom of 1 restores the circle exactly, so each zoom works from
// saved unzoomed geometry instead of compounding 2 and 3.
TEST(BoardImageZoom, ACircleDeletedOnAZoomedBoardIsForgotten) {
  ZoomedPage page;
  TBoardHighlight* gone = page.Circle(QRect(40, 10, 20, 20));
  page.image->SetZoom(2.0);
  delete gone;
  page.image->SetZoom(3.0);
  EXPECT_EQ(page.kept->geometry(), QRect(30, 30, 60, 60));
  page.image->SetZoom(1.0);
  EXPECT_EQ(page.kept->geometry(), QRect(10, 10, 20, 20));
}

// Once reparented, the circle's own geometry is left alone by later zooms. The kept circle scales
// by 4, from 10,10,20,20 to 40,40,80,80.
TEST(BoardImageZoom, ACircleMovedToAnotherParentLeavesTheZoom) {
  ZoomedPage page;
  QWidget elsewhere;
  TBoardHighlight* moved = page.Circle(QRect(40, 10, 20, 20));
  page.image->SetZoom(2.0);
  moved->setParent(&elsewhere);
  moved->setGeometry(1, 2, 3, 4);
  page.image->SetZoom(4.0);
  EXPECT_EQ(moved->geometry(), QRect(1, 2, 3, 4));
  EXPECT_EQ(page.kept->geometry(), QRect(40, 40, 80, 80));
}

TEST(BoardImageZoom, ACirclePlacedOnAZoomedBoardZoomsFromItsFirstShowing) {
  ZoomedPage page;
  page.form->show();
  page.image->SetZoom(2.0);
  // This circle is created at zoom 2 with geometry 50,20,30,10, which is read as unzoomed. On show
  // it doubles to 100,40,60,20, and UnzoomedGeometry still reports the declared value.
  TBoardHighlight* late = page.Circle(QRect(50, 20, 30, 10));
  late->show();
  EXPECT_EQ(late->geometry(), QRect(100, 40, 60, 20));
  EXPECT_EQ(page.image->UnzoomedGeometry(late), QRect(50, 20, 30, 10));
  page.image->SetZoom(3.0);
  EXPECT_EQ(late->geometry(), QRect(150, 60, 90, 30));
  page.image->SetZoom(1.0);
  EXPECT_EQ(late->geometry(), QRect(50, 20, 30, 10));
  EXPECT_EQ(page.kept->geometry(), QRect(10, 10, 20, 20));
}

TEST(BoardImage, TourMessageWithoutFirstDoesNothing) {
  Page page;
  QEvent tour(WM_STARTTOUR);
  // sendEvent returning true means the board accepted the start-tour event. With no First control
  // set, the board must leave First null.
  EXPECT_TRUE(QCoreApplication::sendEvent(page.image, &tour));
  EXPECT_EQ(page.image->First(), nullptr);
}

// --- Mouse events of the board itself ----------------------------------------------------

// Records the board's mouse events in the order they arrive.
struct MouseLog {
  // Entries look like "down right+shift 5,6" and are kept in arrival order. Each test compares the
  // whole list with the case's expected list.
  QStringList entries;

  // Only the shift and double-click flags are recorded, so other modifiers leave no trace in the
  // log.
  static QString Shift(TShiftState shift) {
    QString text;
    if (shift.testFlag(ssShift)) text += QStringLiteral("+shift");
    if (shift.testFlag(ssDouble)) text += QStringLiteral("+double");
    return text;
  }

  void Attach(TBoardImage* image) {
    // Any button other than left or right is logged as middle.
    const auto button = [](TMouseButton b) {
      return b == mbLeft    ? QStringLiteral("left")
             : b == mbRight ? QStringLiteral("right")
                            : QStringLiteral("middle");
    };
    // Each handler formats its arguments into one entry. The x and y values are the board-local
    // positions the events were sent at.
    image->SetOnMouseDown([=, this](QObject*, TMouseButton b, TShiftState s, int x, int y) {
      entries << QStringLiteral("down %1%2 %3,%4").arg(button(b), Shift(s)).arg(x).arg(y);
    });
    image->SetOnMouseUp([=, this](QObject*, TMouseButton b, TShiftState s, int x, int y) {
      entries << QStringLiteral("up %1%2 %3,%4").arg(button(b), Shift(s)).arg(x).arg(y);
    });
    image->SetOnMouseMove([this](QObject*, TShiftState s, int x, int y) {
      entries << QStringLiteral("move%1 %2,%3").arg(Shift(s)).arg(x).arg(y);
    });
    image->SetOnClick([this](QObject*) { entries << QStringLiteral("click"); });
    image->SetOnDblClick([this](QObject*) { entries << QStringLiteral("dblclick"); });
  }
};

struct MouseCase {
  const char* name;
  std::function<void(TBoardImage*)> act;
  QStringList expected;
};

// Lets GoogleTest print only the case name for this parameter instead of the raw bytes of its
// std::function and list.
void PrintTo(const MouseCase& c, std::ostream* os) { *os << c.name; }

class BoardImageMouse : public ::testing::TestWithParam<MouseCase> {};

TEST_P(BoardImageMouse, RaisesThePublishedEventsInOrder) {
  Page page;
  page.image->SetAutoSize(false);
  page.image->SetCenterOnForm(false);
  page.image->setGeometry(0, 0, 200, 100);
  // The form is shown and exposed first so that the synthetic mouse events reach a visible widget.
  page.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.form.get()));
  MouseLog log;
  log.Attach(page.image);
  GetParam().act(page.image);
  EXPECT_EQ(log.entries, GetParam().expected);
}

// A click is logged between down and up, only for the left button, and only when the button is
// released inside the board.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoardImageMouse,
    ::testing::Values(
        MouseCase{"left_click",
                  [](TBoardImage* i) { QTest::mouseClick(i, Qt::LeftButton, {}, QPoint(10, 20)); },
                  {"down left 10,20", "click", "up left 10,20"}},
        MouseCase{
            "right_click_is_no_click",
            [](TBoardImage* i) { QTest::mouseClick(i, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 6)); },
            {"down right+shift 5,6", "up right+shift 5,6"}},
        MouseCase{"released_outside_is_no_click",
                  [](TBoardImage* i) {
                    // The release is at x = 300, outside the 200-wide board, so no click is
                    // raised.
                    QTest::mousePress(i, Qt::LeftButton, {}, QPoint(10, 10));
                    QTest::mouseRelease(i, Qt::LeftButton, {}, QPoint(300, 10));
                  },
                  {"down left 10,10", "up left 300,10"}},
        MouseCase{
            "double_click",
            [](TBoardImage* i) {
              // What the window system delivers: press, release, double click, release.
              const QPoint at(7, 8);
              // The click raises down, click and up. The double-click event then raises dblclick
              // before a down flagged as double, and the final release gives a plain up.
              QTest::mouseClick(i, Qt::LeftButton, {}, at);
              QMouseEvent second(QEvent::MouseButtonDblClick, at, i->mapToGlobal(at), Qt::LeftButton,
                                 Qt::LeftButton, Qt::NoModifier);
              QCoreApplication::sendEvent(i, &second);
              QTest::mouseRelease(i, Qt::LeftButton, {}, at);
            },
            {"down left 7,8", "click", "up left 7,8", "dblclick", "down left+double 7,8", "up left 7,8"}},
        MouseCase{"move", [](TBoardImage* i) { QTest::mouseMove(i, QPoint(30, 40)); }, {"move 30,40"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Mouse tracking makes Qt send moves while no button is held. It is switched on by setting a move
// handler and off by clearing it.
TEST(BoardImage, MovesAreFollowedOnlyWhileAHandlerListens) {
  Page page;
  EXPECT_FALSE(page.image->hasMouseTracking());
  page.image->SetOnMouseMove([](QObject*, TShiftState, int, int) {});
  EXPECT_TRUE(page.image->hasMouseTracking());
  page.image->SetOnMouseMove({});
  EXPECT_FALSE(page.image->hasMouseTracking());
}

// --- Auto-size ------------------------------------------------------------------------------

struct AutoSizeCase {
  const char* name;
  TAlign align;
  QSize picture;
  QSize expected;  // from a proposed 300 x 200
};

void PrintTo(const AutoSizeCase& c, std::ostream* os) { *os << c.name; }

class BoardImageCanAutoSize : public ::testing::TestWithParam<AutoSizeCase> {};

TEST_P(BoardImageCanAutoSize, FollowsThePictureAlongTheFreeEdges) {
  const AutoSizeCase& c = GetParam();
  Page page;
  page.image->SetAutoSize(false);
  // An invalid QSize marks the empty-picture case, in which no picture is set.
  if (c.picture.isValid()) page.image->SetPicture(MakePicture(c.picture.width(), c.picture.height()));
  page.image->SetAlign(c.align);
  int w = 300;
  int h = 200;
  // CanAutoSize adjusts the proposed size in place and returns true in every case here.
  EXPECT_TRUE(page.image->CanAutoSize(w, h));
  EXPECT_EQ(QSize(w, h), c.expected);
}

// Edges held by the alignment keep the proposal. Left and right keep height 200, top and bottom
// keep width 300, and client keeps both. Without alignment both sides follow the picture, and with
// no picture the proposal stands.
INSTANTIATE_TEST_SUITE_P(Cases, BoardImageCanAutoSize,
                         ::testing::Values(AutoSizeCase{"none", alNone, {90, 60}, {90, 60}},
                                           AutoSizeCase{"left", alLeft, {90, 60}, {90, 200}},
                                           AutoSizeCase{"right", alRight, {90, 60}, {90, 200}},
                                           AutoSizeCase{"top", alTop, {90, 60}, {300, 60}},
                                           AutoSizeCase{"bottom", alBottom, {90, 60}, {300, 60}},
                                           AutoSizeCase{"client", alClient, {90, 60}, {300, 200}},
                                           AutoSizeCase{"empty_picture", alNone, {}, {300, 200}}),
                         [](const auto& info) { return std::string(info.param.name); });

// When the board is shown with auto-size on, a resize snaps straight back to the picture size.
// Once auto-size is off, the same resize holds.
TEST(BoardImage, AShownBoardWithAutoSizeSnapsBackToThePicture) {
  Page page;
  page.image->SetCenterOnForm(false);
  page.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.form.get()));
  page.image->SetPicture(MakePicture(90, 60));
  page.image->resize(300, 200);
  EXPECT_EQ(page.image->size(), QSize(90, 60));
  // Aligned to the top edge, the board spans the parent's width and keeps the picture's height.
  page.image->SetAlign(alTop);
  EXPECT_EQ(page.image->geometry(), QRect(0, 0, 1032, 60));
  page.image->SetAutoSize(false);
  page.image->resize(300, 200);
  EXPECT_EQ(page.image->size(), QSize(300, 200));
}

}  // namespace
