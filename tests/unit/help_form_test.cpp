/*
 * Checks the help window: the rich text HelpText builds for each combination of its flags, the
 * window's controls and their settings, how its fitted size grows with the screen, and how Start,
 * Return, Enter and Escape hide it and send the tour message to a board image. MainForm registers
 * a main window with the application for each test, and each help form is created with that window
 * as owner, so it is destroyed with the window. TourBoard counts the tour messages to show which
 * board received them. Other cases walk the laid-out document to check text contrast, the opening
 * scroll position, and that no line is cut by the view's bottom edge.
 */
#include "BoardSetup/setupctrls/supporter/help_form.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QMainWindow>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <cmath>
#include <functional>
#include <memory>

#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_image.h"

using namespace BoardSetup;

namespace {

// A board image that counts the tour messages it receives, and derives from the board image
// as a page's own board could.
class TourBoard : public TBoardImage {
  Q_OBJECT

 public:
  using TBoardImage::TBoardImage;
  // Number of WM_STARTTOUR events this board has received.
  int Tours = 0;

 protected:
  bool event(QEvent* event) override {
    // Counted and then passed on, so the base class still handles the event.
    if (event->type() == WM_STARTTOUR) ++Tours;
    return TBoardImage::event(event);
  }
};

// A main form with a client area, registered as the application's main form while it lives.
struct MainForm {
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  // Parentless until setCentralWidget hands it to the form.
  QWidget* client = new QWidget;

  MainForm() {
    form->setCentralWidget(client);
    form->resize(1000, 700);
    // The Start cases find the boards through this registration. The destructor removes it so that
    // no later test sees this form.
    Application().SetMainForm(form.get());
  }
  ~MainForm() { Application().SetMainForm(nullptr); }

  // The default screen of 800 x 600 scales by 1.0 in the table below. The form owns the new
  // window, so callers do not delete it.
  THelpForm* NewHelpForm(QSize screen = QSize(800, 600)) {
    return new THelpForm(form.get(), THelpForm::HelpText("TORVO", "NB-QUADPORT", true, true, false), screen);
  }
};

// The expected text for NewHelpForm's arguments. The other HelpText tests build their expectations
// from it by exchanging one piece. The colour table has four entries, and \cf1 to \cf3 select its
// last three.
const QString kProductHelpText = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 Verdana;}}"
    "{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64\\blue255;"
    "\\red255\\green64"
    "\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n"
    "{\\b TORVO NB-QUADPORT Series Settings Program}\\par\\par\\fs24\r\n"
    "This program will help you configure the option jumpers and settings associated with this product. You "
    "should have the product in-hand when first using this program.\\par\\par\r\n"
    "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and switches.\\par\\par\r\n"
    "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard and optional "
    "features of the product family.\\par\\par\r\n"
    "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require actually "
    "controlling the hardware device. Run this settings program again once the card is installed. Repeat the "
    "{\\cf1 setup circles} (using the same settings) to configure this program, then perform the {\\cf3 "
    "calibration circles}.\\par\\par\r\n"
    "Mouse over the highlight circles to see configuration or information popups for {\\cf1 setup}, {\\cf2 "
    "features}, and {\\cf3 calibration}. Click a highlight circle to make its popup remain on-screen. You "
    "can "
    "have all or as many of these popups onscreen at the same time as you desire.\\par\\par\r\n"
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
    "options "
    "for each port are handled identically; this program only shows the setup once, but you need to perform "
    "this setup for each group of options on your device.\\par\\par\r\n"
    "}");

// The paragraph present only when the fourth flag is true.
const QString kNoteParagraph = QStringLiteral(
    "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the configuration "
    "options "
    "for each port are handled identically; this program only shows the setup once, but you need to perform "
    "this setup for each group of options on your device.\\par\\par\r\n");

// The paragraph present only when the fifth flag is true; it goes just before the closing brace.
const QString kCardsParagraph = QStringLiteral(
    "To see a list of NB-QUADPORT cards installed, click \"Display NB-QUADPORT Cards Installed\" under the "
    "File "
    "menu.\\par\\par\r\n");

// The product text with one piece exchanged; the piece must be there to be exchanged.
QString ProductTextWith(const QString& piece, const QString& replacement) {
  // EXPECT rather than ASSERT: a missing piece is reported, and the comparison that follows then
  // fails because replace changes nothing.
  EXPECT_TRUE(kProductHelpText.contains(piece)) << piece.toStdString();
  QString text = kProductHelpText;
  // replace exchanges every occurrence; each piece used here occurs once in the text.
  return text.replace(piece, replacement);
}

TEST(HelpText, ProductValues) {
  EXPECT_EQ(THelpForm::HelpText("TORVO", "NB-QUADPORT", true, true, false), kProductHelpText);
}

TEST(HelpText, WithoutMultiPortTheNoteIsAbsent) {
  EXPECT_EQ(THelpForm::HelpText("TORVO", "NB-QUADPORT", true, false, false),
            ProductTextWith(kNoteParagraph, ""));
}

TEST(HelpText, WithoutSeriesTheTitleNamesTheCardOnly) {
  EXPECT_EQ(THelpForm::HelpText("TORVO", "NB-QUADPORT", false, true, false),
            ProductTextWith("{\\b TORVO NB-QUADPORT Series Settings Program}",
                            "{\\b TORVO NB-QUADPORT Settings Program}"));
}

TEST(HelpText, ListingCardsEndsWithTheFileMenuParagraph) {
  EXPECT_EQ(THelpForm::HelpText("TORVO", "NB-QUADPORT", true, true, true),
            ProductTextWith(kNoteParagraph + "}", kNoteParagraph + kCardsParagraph + "}"));
  EXPECT_EQ(THelpForm::HelpText("TORVO", "NB-QUADPORT", true, false, true),
            ProductTextWith(kNoteParagraph + "}", kCardsParagraph + "}"));
}

TEST(HelpText, EmptyValuesLeaveTheirPlacesEmpty) {
  // Empty strings leave the separators around them: "{\b", a space, nothing, a space, nothing,
  // then " Settings Program}" gives three spaces in a row.
  EXPECT_EQ(THelpForm::HelpText("", "", false, true, false),
            ProductTextWith("{\\b TORVO NB-QUADPORT Series Settings Program}", "{\\b   Settings Program}"));
}

TEST(HelpForm, WindowAndControls) {
  MainForm main;
  THelpForm* help = main.NewHelpForm();
  EXPECT_EQ(help->objectName(), QStringLiteral("HelpForm"));
  EXPECT_EQ(help->windowTitle(), QStringLiteral("Instructions for Settings utility"));
  EXPECT_EQ(help->parent(), main.form.get());
  // The help window is a separate, non-modal top window owned by the main form, and stays hidden
  // until shown.
  EXPECT_TRUE(help->isWindow());
  EXPECT_TRUE(help->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(help->isModal());
  EXPECT_FALSE(help->isVisible());

  // Controls in their order of creation.
  const QList<QWidget*> controls = help->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(controls.size(), 3);
  EXPECT_EQ(controls[0], help->HelpLabel);
  EXPECT_EQ(controls[1], help->HelpRich);
  EXPECT_EQ(controls[2], help->StartButton);
  EXPECT_EQ(help->CloseButton, nullptr);

  EXPECT_EQ(help->HelpLabel->objectName(), QStringLiteral("HelpLabel"));
  EXPECT_EQ(help->HelpLabel->text(), QStringLiteral("How to use this program"));
  // The mask keeps only the horizontal alignment bits, so vertical flags cannot affect the
  // comparison.
  EXPECT_EQ(help->HelpLabel->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
  EXPECT_EQ(help->HelpLabel->font().family(), QStringLiteral("Verdana"));
  EXPECT_EQ(help->HelpLabel->font().pointSize(), 12);
  EXPECT_TRUE(help->HelpLabel->font().bold());
  EXPECT_EQ(help->HelpLabel->pos(), QPoint(0, 0));

  EXPECT_EQ(help->HelpRich->objectName(), QStringLiteral("HelpRich"));
  EXPECT_TRUE(help->HelpRich->isReadOnly());
  EXPECT_EQ(help->HelpRich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(help->HelpRich->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // This light grey is also the page colour used by the contrast test below.
  EXPECT_EQ(help->HelpRich->palette().color(QPalette::Base), QColor(0xDD, 0xDD, 0xDD));
  // The RTF heading becomes the first plain-text line.
  EXPECT_TRUE(help->HelpRich->toPlainText().startsWith(
      QStringLiteral("TORVO NB-QUADPORT Series Settings Program\n")));

  EXPECT_EQ(help->StartButton->objectName(), QStringLiteral("StartButton"));
  EXPECT_EQ(help->StartButton->text(), QStringLiteral("Start"));
  EXPECT_TRUE(help->StartButton->isDefault());
  EXPECT_EQ(help->StartButton->size(), QSize(173, 25));
  // Start has focus, so keys typed into the window reach the button first.
  EXPECT_EQ(help->focusWidget(), help->StartButton);
}

struct ScaleCase {
  const char* name;
  QSize screen;
  double factor;
  QSize client;
};

class HelpFormScale : public ::testing::TestWithParam<ScaleCase> {};

// The fitted client area is 305 by 138: the text's width, and the button's bottom (130) plus 8.
TEST_P(HelpFormScale, ScalesTheFittedWindowToTheScreen) {
  const ScaleCase& c = GetParam();
  // The table's factors match max(1, min(width / 800, height / 450)). For example, 1920 x 1080
  // gives min(2.4, 2.4) and 2000 x 675 gives min(2.5, 1.5), while 640 x 480 and 0 x 0 stay at 1.
  EXPECT_DOUBLE_EQ(THelpForm::ScaleFactor(c.screen), c.factor);
  MainForm main;
  THelpForm* help = main.NewHelpForm(c.screen);
  EXPECT_EQ(help->size(), c.client);
}

// 1920 x 1080 at 2.4 gives 305 * 2.4 = 732 and 138 * 2.4 = 331.2, rounded to 331. For
// height_limits, 305 * 1.5 = 457.5 goes to the even 458 and 138 * 1.5 = 207.
INSTANTIATE_TEST_SUITE_P(Screens, HelpFormScale,
                         ::testing::Values(ScaleCase{"s640x480", {640, 480}, 1.0, {305, 138}},
                                           ScaleCase{"s800x600", {800, 600}, 1.0, {305, 138}},
                                           ScaleCase{"s800x450", {800, 450}, 1.0, {305, 138}},
                                           ScaleCase{"no_screen", {0, 0}, 1.0, {305, 138}},
                                           // Scaled to 390 x 177 the text shows three lines; the
                                           // window grows on until it shows six.
                                           ScaleCase{"s1024x768", {1024, 768}, 1.28, {456, 207}},
                                           ScaleCase{"s1920x1080", {1920, 1080}, 2.4, {732, 331}},
                                           ScaleCase{"height_limits", {2000, 675}, 1.5, {458, 207}},
                                           // 396.5 goes to the even neighbour, and on for six lines.
                                           ScaleCase{"half_to_even", {1040, 800}, 1.3, {458, 207}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HelpForm, FittedLayoutBeforeScaling) {
  MainForm main;
  THelpForm* help = main.NewHelpForm();
  // The label takes the top 24 pixels, the text runs from 24 to 97, there is an 8-pixel gap, the
  // 25-pixel button ends at 130, and 8 more pixels make 138. The button's x is (305 - 173) / 2 =
  // 66.
  EXPECT_EQ(help->HelpRich->geometry(), QRect(0, 24, 305, 73));
  EXPECT_EQ(help->StartButton->geometry(), QRect(66, 105, 173, 25));
  // The text stretches with the window on every side. The button is anchored only to the bottom,
  // so the window keeps it centred itself, as the resize case below shows.
  EXPECT_EQ(Anchors(help->HelpRich), akLeft | akTop | akRight | akBottom);
  EXPECT_EQ(Anchors(help->StartButton), TAnchors(akBottom));
}

// A window made without an owner starts wider than one made with an owner; the layout must
// not depend on that start.
class HelpFormOwner : public ::testing::TestWithParam<bool> {};

TEST_P(HelpFormOwner, LaysOutTheSameWithOrWithoutAnOwner) {
  MainForm main;
  const QString text = THelpForm::HelpText("TORVO", "NB-QUADPORT", true, true, false);
  // Only the ownerless window is held by the unique_ptr; the owned one belongs to the main form.
  std::unique_ptr<THelpForm> ownerless(GetParam() ? nullptr : new THelpForm(nullptr, text, QSize(800, 600)));
  THelpForm* help = GetParam() ? main.NewHelpForm() : ownerless.get();
  EXPECT_EQ(help->size(), QSize(305, 138));
  EXPECT_EQ(help->HelpLabel->geometry().left(), 0);
  EXPECT_EQ(help->HelpLabel->width(), 305);
  EXPECT_EQ(help->StartButton->geometry(), QRect(66, 105, 173, 25));
  // Widening by 100 pixels must widen the heading to 405 and put Start at (405 - 173) / 2 = 116.
  help->resize(405, 138);
  help->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  // The heading follows the width; Start stays centred.
  EXPECT_EQ(help->HelpLabel->width(), 405);
  EXPECT_EQ(help->StartButton->x(), 116);
}

INSTANTIATE_TEST_SUITE_P(Owners, HelpFormOwner, ::testing::Bool(), [](const auto& info) {
  return std::string(info.param ? "owned" : "without_owner");
});

TEST(HelpForm, ScaledWindowGrowsTheTextAndKeepsTheButtonCentredAtTheBottom) {
  MainForm main;
  THelpForm* help = main.NewHelpForm(QSize(1024, 768));
  help->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  EXPECT_EQ(help->HelpLabel->geometry().width(), 456);
  // The text keeps 24 pixels above and 41 below it (8 gap, 25 button, 8 margin), so its height is
  // 207 - 24 - 41 = 142. The button's x is (456 - 173) / 2 = 141.5, kept as 141.
  EXPECT_EQ(help->HelpRich->geometry(), QRect(0, 24, 456, 207 - 24 - 41));
  EXPECT_EQ(help->StartButton->geometry(), QRect(141, 207 - 8 - 25, 173, 25));
}

// On small and scaled screens (1024 x 768; 1366 x 768 at 150 %, 910 x 512 in its pixels) the
// window shows at least six lines of its text, and stays smaller than the screen.
TEST(HelpForm, ShowsSixLinesOnSmallAndScaledScreens) {
  for (const QSize screen : {QSize(1024, 768), QSize(910, 512), QSize(1280, 720)}) {
    MainForm main;
    THelpForm* help = main.NewHelpForm(screen);
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_GE(help->HelpRich->height(), help->TextHeightOfLines(THelpForm::kMinVisibleLines))
        << screen.width() << "x" << screen.height();
    // Six lines must be strictly shorter than seven, so the height check above cannot pass with an
    // empty measure.
    EXPECT_LT(help->TextHeightOfLines(THelpForm::kMinVisibleLines),
              help->TextHeightOfLines(THelpForm::kMinVisibleLines + 1));
    // The window must also fit the screen it was scaled for.
    EXPECT_LE(help->width(), screen.width());
    EXPECT_LE(help->height(), screen.height());
  }
}

// How the user starts the tour from the open help window.
struct StartCase {
  const char* name;
  // One user action on the shown window.
  std::function<void(THelpForm*)> act;
};

class HelpFormStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(HelpFormStart, HidesAndSendsTheTourToTheFirstBoardImage) {
  MainForm main;
  // A plain widget comes first, so the tour must skip non-board children and reach the first board
  // image.
  new QWidget(main.client);
  auto* first = new TourBoard(main.client);
  auto* second = new TourBoard(main.client);
  THelpForm* help = main.NewHelpForm();
  help->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
  GetParam().act(help);
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(first->Tours, 1);
  // Only the first board receives the message, and only once.
  EXPECT_EQ(second->Tours, 0);
}

// Every way, Escape included, must both hide the window and start the tour.
INSTANTIATE_TEST_SUITE_P(
    Ways, HelpFormStart,
    ::testing::Values(
        StartCase{"click", [](THelpForm* help) { QTest::mouseClick(help->StartButton, Qt::LeftButton); }},
        StartCase{"return_in_window", [](THelpForm* help) { QTest::keyClick(help, Qt::Key_Return); }},
        StartCase{"enter_in_window",
                  [](THelpForm* help) { QTest::keyClick(help, Qt::Key_Enter, Qt::KeypadModifier); }},
        StartCase{"return_on_focused_button",
                  [](THelpForm* help) { QTest::keyClick(help->focusWidget(), Qt::Key_Return); }},
        StartCase{"escape", [](THelpForm* help) { QTest::keyClick(help, Qt::Key_Escape); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HelpForm, StartFindsOnlyBoardsPlacedDirectlyOnTheMainForm) {
  MainForm main;
  auto* panel = new QWidget(main.client);
  // A board inside another widget on the client area gets no tour message, even though it is the
  // only board.
  auto* nested = new TourBoard(panel);
  THelpForm* help = main.NewHelpForm();
  help->show();
  help->StartButton->click();
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(nested->Tours, 0);
}

TEST(HelpForm, StartWithoutMainFormOnlyHides) {
  MainForm main;
  THelpForm* help = main.NewHelpForm();
  // The registration is removed after the window is made, so Start finds no main form and must
  // still hide the window.
  Application().SetMainForm(nullptr);
  help->show();
  help->StartButton->click();
  EXPECT_FALSE(help->isVisible());
}

TEST(HelpForm, CloseBoxHidesWithoutStartingTheTour) {
  MainForm main;
  auto* board = new TourBoard(main.client);
  THelpForm* help = main.NewHelpForm();
  help->show();
  // Closing is accepted but only hides the window; showing it again gives back the fitted 305 x
  // 138.
  EXPECT_TRUE(help->close());
  EXPECT_FALSE(help->isVisible());
  EXPECT_EQ(board->Tours, 0);
  // Hidden, not destroyed: it shows again as it was.
  help->show();
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->size(), QSize(305, 138));
}

TEST(HelpForm, TypingDoesNotChangeTheText) {
  MainForm main;
  THelpForm* help = main.NewHelpForm();
  help->show();
  const QString before = help->HelpRich->toPlainText();
  help->HelpRich->setFocus();
  QTest::keyClicks(help->HelpRich, QStringLiteral("typed"));
  QTest::keyClick(help->HelpRich, Qt::Key_Delete);
  QTest::keyClick(help->HelpRich, Qt::Key_Backspace);
  // The text view is read-only, so typing, Delete and Backspace leave the text unchanged.
  EXPECT_EQ(help->HelpRich->toPlainText(), before);
}

TEST(HelpForm, NonAsciiNamesSurviveTheDocument) {
  MainForm main;
  auto* help =
      new THelpForm(main.form.get(), THelpForm::HelpText("M\u00fcller", "K\u00e4rtchen", false, false, false),
                    QSize(800, 600));
  EXPECT_TRUE(
      help->HelpRich->toPlainText().startsWith(QStringLiteral("M\u00fcller K\u00e4rtchen Settings Program")));
}

// The relative luminance and contrast ratio of the accessibility guidelines, written out
// here so that the test does not lean on the code it checks.
double Luminance(const QColor& c) {
  // sRGB linearisation: channel values at or below 0.04045 are divided by 12.92, and the rest
  // follow the 2.4 power curve. For example, #404040 gives about 0.051 and #DDDDDD about 0.723.
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  // Always 1 or more, whatever the argument order. For #404040 on #DDDDDD, (0.723 + 0.05) / (0.051
  // + 0.05) is about 7.6.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct ColouredWord {
  const char* text;  // the first word of a coloured run
  QColor marker;     // the colour it stands for: the colour table's entry
};

TEST(HelpForm, EveryWordReachesThreeToOneAndColouredWordsKeepTheirColour) {
  MainForm main;
  THelpForm* help = main.NewHelpForm();
  // The background assumed for fragments without a background of their own.
  const QColor page = help->HelpRich->palette().color(QPalette::Base);
  ASSERT_EQ(page, QColor(0xDD, 0xDD, 0xDD));
  QStringList marked;
  for (QTextBlock block = help->HelpRich->document()->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      const QTextCharFormat format = fragment.charFormat();
      // Fragments without their own foreground use the view's palette text colour.
      const QColor text = format.hasProperty(QTextFormat::ForegroundBrush)
                              ? format.foreground().color()
                              : help->HelpRich->palette().color(QPalette::Text);
      const QColor behind =
          format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color() : page;
      EXPECT_GE(Contrast(text, behind), 3.0) << fragment.text().toStdString();
      // Only fragments with a background different from the page are recorded, as text=colour name
      // in document order.
      if (behind != page) marked << fragment.text().trimmed() + QLatin1Char('=') + behind.name();
    }
  }
  // Each colour word sits on a marker of its colour-table colour.
  const QStringList expected{"Yellow circles=#ffff40", "Blue circles=#4040ff",        "Red circles=#ff4040",
                             "setup circles=#ffff40",  "calibration circles=#ff4040", "setup=#ffff40",
                             "features=#4040ff",       "calibration=#ff4040"};
  // Each marker is one of the colour table's last three entries: ffff40, 4040ff and ff4040.
  EXPECT_EQ(marked, expected);
}

TEST(HelpForm, OpensOnTheFirstLineEveryTime) {
  MainForm main;
  THelpForm* help = main.NewHelpForm(QSize(1280, 1024));
  main.form->show();
  // The second opening follows a read to the end and a hide, so each show must reset both the
  // scroll bar and the cursor.
  for (int opening = 0; opening < 2; ++opening) {
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    EXPECT_EQ(help->HelpRich->verticalScrollBar()->value(), 0) << "opening " << opening;
    EXPECT_EQ(help->HelpRich->textCursor().position(), 0) << "opening " << opening;
    const QRect first = help->HelpRich->cursorRect(QTextCursor(help->HelpRich->document()));
    // The start of the document must lie at or below the top of the view, not scrolled above it.
    EXPECT_GE(first.top(), 0);
    // The user reads on to the end, and closes the window.
    help->HelpRich->moveCursor(QTextCursor::End);
    help->HelpRich->verticalScrollBar()->setValue(help->HelpRich->verticalScrollBar()->maximum());
    // The text must really scroll, or the next opening's reset would prove nothing.
    ASSERT_GT(help->HelpRich->verticalScrollBar()->value(), 0);
    help->hide();
  }
}

TEST(HelpForm, TheTextAreaShowsNoLineCutThrough) {
  MainForm main;
  for (const QSize screen : {QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)}) {
    THelpForm* help = main.NewHelpForm(screen);
    help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));
    QScrollBar* bar = help->HelpRich->verticalScrollBar();
    // Top, middle and end of the scroll range.
    for (int offset : {0, bar->maximum() / 2, bar->maximum()}) {
      bar->setValue(offset);
      const int bottom = help->HelpRich->viewport()->height();
      // Walk the lines of the document: none may straddle the view's bottom edge.
      for (QTextBlock block = help->HelpRich->document()->begin(); block.isValid(); block = block.next()) {
        const QRectF box = help->HelpRich->document()->documentLayout()->blockBoundingRect(block);
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
          const QTextLine line = block.layout()->lineAt(i);
          // The line's top in view coordinates: the block's top, plus the line's offset within the
          // block, minus the scroll position.
          const double top = box.top() + line.y() - bar->value();
          // A line is cut when it starts above the bottom edge and ends more than half a pixel
          // below it; the half pixel allows for fractional line heights.
          EXPECT_FALSE(top < bottom && top + line.height() > bottom + 0.5)
              << screen.width() << " at " << offset << ": " << block.text().toStdString();
        }
      }
    }
    // Each screen adds another help window to the same main form, so the previous one is hidden
    // first.
    help->hide();
  }
}

}  // namespace

#include "help_form_test.moc"
