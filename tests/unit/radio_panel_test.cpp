/*
 * Tests TRadioPanel first as a plain panel, then as a radio group. As a panel, it checks its
 * defaults, that Lines is copied, that final anchors act only after MarkInPopup, the face and
 * frames it paints, the limits on its widths and alignment to an edge. As a group, it checks how a
 * click or SelectJumper among its TTwoJumper children leaves at most one of them closed. Group
 * builds three jumpers named A to C and logs every change and click event by sender name, so each
 * expected log fixes both which events ran and their order. Handlers that throw or delete their
 * sender are covered last.
 */
#include "BoardSetup/setupctrls/panels/radio_panel.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// Face colour set on panels whose painted pixels are then compared against it.
constexpr TColor kFace = RGBColor(40, 160, 90);

// A two-pin jumper of another class name: not part of any radio group.
class TOtherTwoJumper : public TTwoJumper {
  Q_OBJECT
 public:
  using TTwoJumper::TTwoJumper;
};

// A panel with three two-pin jumpers A, B and C in a row and a record of every event.
struct Group {
  // The panel is owned here; the jumpers are its Qt children and are deleted with it, so jumpers
  // only holds pointers that it does not own.
  std::unique_ptr<TRadioPanel> panel = std::make_unique<TRadioPanel>();
  std::vector<TTwoJumper*> jumpers;
  std::vector<std::string> log;

  // Without the change handler OnRadioChange stays unset, which lets the parametrised group test
  // check clicks with no handler assigned.
  explicit Group(bool radioEnabled, bool withChangeHandler = true) {
    panel->SetRadioEnabled(radioEnabled);
    for (int i = 0; i < 3; ++i) {
      auto* j = new TTwoJumper(panel.get());
      // The names A, B and C are what Name writes to the log and what operator[] indexes by; the
      // 50 px spacing keeps real mouse clicks on one jumper.
      j->setObjectName(QString(QChar('A' + i)));
      j->move(10 + 50 * i, 10);
      // The handlers capture this, so a Group must stay where it was built.
      j->SetOnClick([this](QObject* Sender) { log.push_back("click " + Name(Sender)); });
      jumpers.push_back(j);
    }
    if (withChangeHandler) {
      panel->SetOnRadioChange([this](QObject* Sender) { log.push_back("change " + Name(Sender)); });
    }
  }

  // A null sender is logged as "none".
  static std::string Name(QObject* o) { return o == nullptr ? "none" : o->objectName().toStdString(); }

  // The closed jumpers, as a string of their names.
  std::string ClosedOnes() const {
    // Names come in A, B, C order, so A and C closed give "AC" and none closed gives an empty
    // string.
    std::string s;
    for (TTwoJumper* j : jumpers) {
      if (j->Closed()) s += Name(j);
    }
    return s;
  }

  // at() throws for a letter past C instead of reading outside the vector.
  TTwoJumper* operator[](char name) const { return jumpers.at(name - 'A'); }
};

TEST(RadioPanelTest, ConstructionDefaults) {
  QWidget form;
  form.resize(400, 300);
  auto* panel = new TRadioPanel(&form);
  EXPECT_STREQ(panel->metaObject()->className(), "BoardSetup::TRadioPanel");
  // A new panel is 194 by 100 and hidden; it stays hidden when its parent shows, and the property
  // reads must agree with the getters.
  EXPECT_EQ(panel->size(), QSize(194, 100));
  EXPECT_TRUE(panel->isHidden());
  form.show();
  EXPECT_FALSE(panel->isVisible()) << "stays hidden when its form shows";
  EXPECT_EQ(Anchors(panel), akLeft | akTop);
  EXPECT_EQ(panel->FinalAnchors(), akLeft | akTop);
  EXPECT_EQ(panel->MemoHeight(), 58);
  EXPECT_TRUE(panel->Lines().isEmpty());
  EXPECT_FALSE(panel->RadioEnabled());
  EXPECT_EQ(panel->BevelOuter(), bvNone);
  EXPECT_EQ(panel->Color(), clBtnFace);
  EXPECT_FALSE(panel->InPopup());
  EXPECT_FALSE(panel->OnRadioChange());
  EXPECT_FALSE(panel->OnActivate());
  EXPECT_FALSE(panel->OnDeactivate());
  EXPECT_EQ(panel->property("MemoHeight").toInt(), 58);
  EXPECT_EQ(panel->property("RadioEnabled").toBool(), false);
}

TEST(RadioPanelTest, AssigningLinesTakesACopy) {
  TRadioPanel panel;
  QStringList text = {QStringLiteral("first"), QStringLiteral("second")};
  // Later edits to text must not reach the panel's Lines.
  panel.SetLines(text);
  text[0] = QStringLiteral("changed");
  text.append(QStringLiteral("third"));
  EXPECT_EQ(panel.Lines(), (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(RadioPanelTest, FinalAnchorsActOnlyOnceThePanelIsInItsPopup) {
  QWidget popup;
  popup.resize(300, 200);
  auto* panel = new TRadioPanel(&popup);

  panel->SetFinalAnchors(akLeft | akTop | akRight);
  EXPECT_EQ(panel->FinalAnchors(), akLeft | akTop | akRight);
  EXPECT_EQ(Anchors(panel), akLeft | akTop) << "before the hand-over only the value is stored";

  // Before MarkInPopup the setter only records the anchors; afterwards each call applies them at
  // once, including a narrower set such as akTop alone.
  panel->MarkInPopup();
  EXPECT_TRUE(panel->InPopup());
  panel->SetFinalAnchors(akLeft | akTop | akRight | akBottom);
  EXPECT_EQ(panel->FinalAnchors(), akLeft | akTop | akRight | akBottom);
  EXPECT_EQ(Anchors(panel), akLeft | akTop | akRight | akBottom) << "inside the popup it acts at once";
  panel->SetFinalAnchors(akTop);
  EXPECT_EQ(Anchors(panel), akTop);
}

TEST(RadioPanelTest, PanelInItsPopupFollowsTheFinalAnchors) {
  QWidget popup;
  popup.resize(300, 200);
  auto* panel = new TRadioPanel(&popup);
  panel->setGeometry(0, 0, 194, 100);
  panel->show();
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  panel->MarkInPopup();
  panel->SetFinalAnchors(akLeft | akTop | akRight | akBottom);
  // Anchored on all four sides, the panel grows by what the popup grows: 300 by 200 to 350 by 260
  // adds 50 by 60, so 194 by 100 becomes 244 by 160; qWaitFor allows for the resize being handled
  // later.
  popup.resize(350, 260);
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->geometry() == QRect(0, 0, 244, 160); }, 5000))
      << "panel at " << panel->width() << " by " << panel->height();
}

// Converting to RGB32 gives opaque pixels that compare directly with QColor::rgb().
QImage Face(TRadioPanel& panel) { return panel.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Every pixel of the image has the one colour.
bool AllOf(const QImage& image, TColor colour) {
  const QRgb want = ToQColor(colour).rgb();
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) != want) return false;
    }
  }
  return true;
}

TEST(RadioPanelTest, PaintsAPlainFaceInItsColourWithoutCaption) {
  TRadioPanel panel;
  // An object name is set but not painted: the whole face must stay the one colour, first
  // clBtnFace by default and then kFace.
  panel.setObjectName(QStringLiteral("ModePNL"));
  EXPECT_TRUE(AllOf(Face(panel), clBtnFace));
  panel.SetColor(kFace);
  EXPECT_EQ(panel.Color(), kFace);
  const QImage face = Face(panel);
  EXPECT_EQ(face.size(), QSize(194, 100));
  EXPECT_TRUE(AllOf(face, kFace));
}

TEST(RadioPanelTest, ColourChangeRepaintsAShownPanel) {
  TRadioPanel panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  int paints = 0;
  // Counts paint events and returns false so that painting still goes through; it is installed
  // after exposure so the first paint is not counted, and only SetColor can schedule a new one.
  struct Counter : QObject {
    int* n;
    explicit Counter(int* count) : n(count) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++*n;
      return false;
    }
  } counter(&paints);
  panel.installEventFilter(&counter);
  panel.SetColor(kFace);
  EXPECT_TRUE(QTest::qWaitFor([&] { return paints > 0; }, 5000));
  panel.removeEventFilter(&counter);
}

TEST(RadioPanelTest, RaisedBevelDrawsLightAndDarkEdges) {
  TRadioPanel panel;
  panel.SetColor(kFace);
  panel.SetBevelOuter(bvRaised);
  const QImage face = Face(panel);
  // Column 0 is the left edge and column 193 the right edge of the 194-wide panel; column 97 lies
  // inside both edges and shows the face.
  EXPECT_EQ(face.pixel(0, 50), panel.palette().color(QPalette::Light).rgb());
  EXPECT_EQ(face.pixel(193, 50), panel.palette().color(QPalette::Dark).rgb());
  EXPECT_EQ(face.pixel(97, 50), ToQColor(kFace).rgb());
  panel.SetBevelOuter(bvNone);
  EXPECT_TRUE(AllOf(Face(panel), kFace));
}

// Border, outer bevel, border width and inner bevel nest from the outside in.
struct FrameCase {
  const char* name;
  TBorderStyle border;
  TBevelCut outer;
  int borderWidth;
  TBevelCut inner;
  int bevelWidth;
  QRect face;  // of a 194 x 100 panel
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class RadioPanelFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(RadioPanelFrame, LeavesTheFaceInside) {
  const FrameCase& c = GetParam();
  TRadioPanel panel;
  panel.SetColor(kFace);
  panel.SetBorderStyle(c.border);
  panel.SetBevelOuter(c.outer);
  panel.SetBorderWidth(c.borderWidth);
  panel.SetBevelInner(c.inner);
  panel.SetBevelWidth(c.bevelWidth);
  EXPECT_EQ(panel.FaceRect(), c.face);
  // Inside the frames the panel shows its face colour, and the frames do not.
  const QImage shown = Face(panel);
  EXPECT_EQ(shown.pixel(c.face.center()), ToQColor(kFace).rgb());
  // Only cases with a frame on the left can check that the left edge is not face-coloured.
  if (c.face.left() > 0) {
    EXPECT_NE(shown.pixel(0, 50), ToQColor(kFace).rgb());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RadioPanelFrame,
    ::testing::Values(FrameCase{"plain", bsNone, bvNone, 0, bvNone, 1, {0, 0, 194, 100}},
                      FrameCase{"single_border", bsSingle, bvNone, 0, bvNone, 1, {1, 1, 192, 98}},
                      FrameCase{"raised", bsNone, bvRaised, 0, bvNone, 1, {1, 1, 192, 98}},
                      FrameCase{"wide_lowered", bsNone, bvLowered, 0, bvNone, 3, {3, 3, 188, 94}},
                      FrameCase{"everything", bsSingle, bvRaised, 2, bvLowered, 2, {7, 7, 180, 86}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RadioPanelTest, BevelAndBorderWidthsAreNeverNegative) {
  TRadioPanel panel;
  // Bevel width is raised to at least 1 and border width to at least 0.
  panel.SetBevelWidth(0);
  panel.SetBorderWidth(-4);
  EXPECT_EQ(panel.BevelWidth(), 1);
  EXPECT_EQ(panel.BorderWidth(), 0);
}

TEST(RadioPanelTest, AlignedPanelFollowsItsParentsEdge) {
  QWidget parent;
  parent.resize(400, 300);
  auto* panel = new TRadioPanel(&parent);
  panel->setGeometry(20, 30, 194, 100);
  // alBottom takes the parent's full width and bottom edge and keeps the height of 100: 300 - 100
  // gives y = 200, and after a resize to 500 by 350 it gives y = 250.
  panel->SetAlign(alBottom);
  EXPECT_EQ(panel->geometry(), QRect(0, 200, 400, 100));
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  parent.resize(500, 350);
  EXPECT_TRUE(QTest::qWaitFor([&] { return panel->geometry() == QRect(0, 250, 500, 100); }, 5000));
}

// One click: the letter clicked, the closed jumpers expected afterwards, and whether a change
// event is expected.
struct RadioStep {
  char clicked;
  const char* closedAfter;
  bool changeFires;
};

// Clicking A, then B, then B again: the three cases of the radio operation.
const std::vector<RadioStep> kRadioSteps = {{'A', "A", false}, {'B', "B", true}, {'B', "B", true}};

class RadioGroupTest : public ::testing::TestWithParam<bool> {};

TEST_P(RadioGroupTest, ClickedJumperEndsAsTheOnlyClosedOne) {
  const bool withHandler = GetParam();
  Group g(true, withHandler);
  for (const RadioStep& step : kRadioSteps) {
    g.log.clear();
    g[step.clicked]->Click();
    EXPECT_EQ(g.ClosedOnes(), step.closedAfter) << "after clicking " << step.clicked;
    std::vector<std::string> expected;
    const std::string name(1, step.clicked);
    // A change event, when one runs, is logged before the click event of the same jumper.
    if (withHandler && step.changeFires) expected.push_back("change " + name);
    expected.push_back("click " + name);
    EXPECT_EQ(g.log, expected) << "after clicking " << step.clicked;
  }
}

// Suffixes the test names with whether a change handler is set.
INSTANTIATE_TEST_SUITE_P(ChangeHandler, RadioGroupTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Assigned" : "Unassigned"; });

TEST(RadioPanelTest, ClickHandlerSeesTheGroupAlreadySettled) {
  Group g(true);
  // C starts closed and A's own click handler is replaced, so the log holds only the change, and
  // the replaced handler must already see A as the only closed jumper.
  g['C']->SetClosed(true);
  std::string seen;
  g['A']->SetOnClick([&](QObject*) { seen = g.ClosedOnes(); });
  g.panel->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(g.panel.get()));
  QTest::mouseClick(g['A'], Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(seen, "A");
  EXPECT_EQ(g.log, (std::vector<std::string>{"change A"}));
}

TEST(RadioPanelTest, WithoutRadioEachClickOnlyTogglesItsJumper) {
  // With radio off a second click on B opens it again, and every log entry is a click, one per
  // step.
  Group g(false);
  const std::vector<std::pair<char, std::string>> steps = {{'A', "A"}, {'B', "AB"}, {'B', "A"}, {'C', "AC"}};
  for (const auto& [clicked, closed] : steps) {
    g[clicked]->Click();
    EXPECT_EQ(g.ClosedOnes(), closed) << "after clicking " << clicked;
  }
  for (const std::string& entry : g.log) EXPECT_EQ(entry.rfind("click", 0), 0u) << entry;
  EXPECT_EQ(g.log.size(), steps.size());
}

TEST(RadioPanelTest, ThreePinJumperAndOtherControlsKeepTheirState) {
  Group g(true);
  // The three-pin jumper and the label share the panel but are not radio members: A's click leaves
  // jsRight alone, and a click on the three-pin jumper changes no group state and logs nothing.
  auto* three = new TThreeJumper(g.panel.get());
  three->SetJumperState(jsRight);
  new QLabel(QStringLiteral("RS232"), g.panel.get());
  g['B']->SetClosed(true);
  g['A']->Click();
  EXPECT_EQ(g.ClosedOnes(), "A");
  EXPECT_EQ(three->JumperState(), jsRight);

  // Clicking the three-pin jumper does not touch the group.
  g.log.clear();
  three->Click();
  EXPECT_EQ(g.ClosedOnes(), "A");
  EXPECT_TRUE(g.log.empty());
}

TEST(RadioPanelTest, JumperOfAnotherClassNameIsNotInTheGroup) {
  Group g(true);
  // A subclass of TTwoJumper is not counted: X staying closed is not a change, and ClosedOnes
  // lists only A to C.
  auto* other = new TOtherTwoJumper(g.panel.get());
  other->setObjectName(QStringLiteral("X"));
  other->SetClosed(true);
  g['A']->Click();
  EXPECT_TRUE(other->Closed());
  EXPECT_EQ(g.ClosedOnes(), "A");
  EXPECT_EQ(g.log, (std::vector<std::string>{"click A"})) << "X's being closed is no change";

  // Its own click still runs the radio operation, in which it is a stranger: the group
  // opens.
  g.log.clear();
  // X has no click handler in Group, so its click logs only the change it causes, after which X
  // and the whole group are open.
  other->Click();
  EXPECT_FALSE(other->Closed());
  EXPECT_EQ(g.ClosedOnes(), "");
  EXPECT_EQ(g.log, (std::vector<std::string>{"change X"}));
}

TEST(RadioPanelTest, SelectingAForeignJumperOpensTheWholeGroup) {
  Group g(true);
  TTwoJumper stranger;
  stranger.setObjectName(QStringLiteral("S"));
  // The stranger is not a child of the panel; selecting it opens every member and reports a change
  // only when a member was closed, naming the stranger as sender.
  g.panel->SelectJumper(&stranger);
  EXPECT_EQ(g.ClosedOnes(), "");
  EXPECT_TRUE(g.log.empty()) << "nothing was closed, so nothing changed";
  EXPECT_FALSE(stranger.Closed());

  g['B']->SetClosed(true);
  g.panel->SelectJumper(&stranger);
  EXPECT_EQ(g.ClosedOnes(), "");
  EXPECT_EQ(g.log, (std::vector<std::string>{"change S"}));
}

TEST(RadioPanelTest, SelectJumperSetsStatesWithoutClicks) {
  Group g(true);
  g['A']->SetClosed(true);
  // SelectJumper closes C and opens A with a change event only; no click handler runs.
  g.panel->SelectJumper(g['C']);
  EXPECT_EQ(g.ClosedOnes(), "C");
  EXPECT_EQ(g.log, (std::vector<std::string>{"change C"}));
}

TEST(RadioPanelTest, PanelWithoutTwoPinJumpersChangesNothing) {
  TRadioPanel panel;
  int changes = 0;
  panel.SetOnRadioChange([&](QObject*) { ++changes; });
  auto* three = new TThreeJumper(&panel);
  three->SetJumperState(jsLeft);
  TTwoJumper outside;
  // With no two-pin children nothing is opened or reported, and the three-pin jumper keeps jsLeft.
  panel.SelectJumper(&outside);
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(three->JumperState(), jsLeft);
}

TEST(RadioPanelTest, FailingChangeHandlerIsReportedAndTheClickGoesOn) {
  // Records message boxes instead of showing them; the throwing handler's text appears with a full
  // stop added, and B's click and closure still happen.
  MessageBoxRecorder boxes;
  Group g(true);
  g['A']->SetClosed(true);
  g.panel->SetOnRadioChange([](QObject*) { throw std::runtime_error("change failed"); });
  g['B']->Click();
  EXPECT_EQ(g.ClosedOnes(), "B");
  EXPECT_EQ(g.log, (std::vector<std::string>{"click B"}));
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("change failed."));
}

TEST(RadioPanelTest, ChangeHandlerMayDestroyTheClickedJumper) {
  Group g(true);
  g['A']->SetClosed(true);
  QPointer<TTwoJumper> b = g['B'];
  // Deleting the sender inside the change handler must not crash: the QPointer sees B gone, no
  // click is logged for it, and A was already opened.
  g.panel->SetOnRadioChange([](QObject* Sender) { delete Sender; });
  b->Click();
  EXPECT_TRUE(b.isNull());
  EXPECT_TRUE(g.log.empty()) << "a destroyed jumper raises no click";
  EXPECT_FALSE(g['A']->Closed());
}

}  // namespace

#include "radio_panel_test.moc"
