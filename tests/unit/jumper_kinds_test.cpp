// What both jumper drawings do alike, tested over both kinds: where a turn puts every pixel, pins
// and cap; that a write of the value already set repaints nothing; and that no size, however
// small, draws outside the drawing's image.

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "support/jumper_scene.h"

using namespace BoardSetup;
using namespace jumper_test;

namespace {

constexpr TOrientationType kOrientations[] = {otUp, otDown, otLeft, otRight};

// A turned drawing as declared and shown: where its pins lie, and the rectangle that one kind
// of pixel fills (a two-pin jumper's black base outline, a three-pin jumper's red cap).
struct TurnCase {
  TOrientationType orientation;
  QSize size;
  std::vector<QRect> pins;
  char kind;
  QRect bounds;
};

// A write of a property: one that stores the value already set, and one that changes it.
template <typename Jumper>
struct WriteCase {
  const char* name;
  std::function<void(Jumper&)> equal;
  std::function<void(Jumper&)> changing;
};

// The properties every jumper has from its frame.
template <typename Jumper>
std::vector<WriteCase<Jumper>> FrameWrites() {
  return {
      {"BaseColor", [](Jumper& j) { j.SetBaseColor(kJumperBaseColor); },
       [](Jumper& j) { j.SetBaseColor(clWhite); }},
      {"PinColor", [](Jumper& j) { j.SetPinColor(kJumperPinColor); },
       [](Jumper& j) { j.SetPinColor(clWhite); }},
      {"JumperColor", [](Jumper& j) { j.SetJumperColor(kJumperCapColor); },
       [](Jumper& j) { j.SetJumperColor(clWhite); }},
      {"BorderStyle", [](Jumper& j) { j.SetBorderStyle(bsSingle); },
       [](Jumper& j) { j.SetBorderStyle(bsNone); }},
      {"Orientation", [](Jumper& j) { j.SetOrientation(otUp); }, [](Jumper& j) { j.SetOrientation(otDown); }},
  };
}

// What sets each kind apart: its size in a row, its states, the state in which its turns are
// judged, its own properties, and where its pins and its judged rectangle land in each turn.
template <typename Jumper>
struct Kind;

template <>
struct Kind<TTwoJumper> {
  static constexpr const char* kName = "TwoPin";
  static std::vector<std::function<void(TTwoJumper&)>> States() {
    return {[](TTwoJumper& j) { j.SetClosed(false); }, [](TTwoJumper& j) { j.SetClosed(true); }};
  }
  // Open: the base outline shows, one pixel in from the rim.
  static void TurnState(TTwoJumper& j) { j.SetClosed(false); }
  static std::vector<TurnCase> Turns() {
    return {{otUp, {34, 18}, {{8, 6, 6, 6}, {20, 6, 6, 6}}, 'k', QRect(QPoint(1, 1), QPoint(32, 16))},
            {otDown, {34, 18}, {{20, 6, 6, 6}, {8, 6, 6, 6}}, 'k', QRect(QPoint(1, 1), QPoint(32, 16))},
            {otLeft, {18, 34}, {{6, 20, 6, 6}, {6, 8, 6, 6}}, 'k', QRect(QPoint(1, 1), QPoint(16, 32))},
            {otRight, {18, 34}, {{6, 8, 6, 6}, {6, 20, 6, 6}}, 'k', QRect(QPoint(1, 1), QPoint(16, 32))}};
  }
  static std::vector<WriteCase<TTwoJumper>> OwnWrites() {
    return {{"Closed", [](TTwoJumper& j) { j.SetClosed(false); }, [](TTwoJumper& j) { j.SetClosed(true); }}};
  }
};

template <>
struct Kind<TThreeJumper> {
  static constexpr const char* kName = "ThreePin";
  static std::vector<std::function<void(TThreeJumper&)>> States() {
    return {[](TThreeJumper& j) { j.SetJumperState(jsOpen); },
            [](TThreeJumper& j) { j.SetJumperState(jsLeft); },
            [](TThreeJumper& j) { j.SetJumperState(jsRight); }};
  }
  // The cap at one end: a turn that mirrors the drawing shows.
  static void TurnState(TThreeJumper& j) { j.SetJumperState(jsLeft); }
  static std::vector<TurnCase> Turns() {
    return {// Row layouts: the cap at the left end, or with a half turn at the right end.
            {otUp,
             {43, 18},
             {{7, 6, 6, 6}, {18, 6, 6, 6}, {30, 6, 6, 6}},
             'r',
             QRect(QPoint(1, 1), QPoint(25, 16))},
            {otDown,
             {43, 18},
             {{30, 6, 6, 6}, {19, 6, 6, 6}, {7, 6, 6, 6}},
             'r',
             QRect(QPoint(17, 1), QPoint(41, 16))},
            // Column layouts: counter-clockwise puts the cap at the bottom, clockwise at the top.
            {otLeft,
             {18, 43},
             {{6, 30, 6, 6}, {6, 19, 6, 6}, {6, 7, 6, 6}},
             'r',
             QRect(QPoint(1, 17), QPoint(16, 41))},
            {otRight,
             {18, 43},
             {{6, 7, 6, 6}, {6, 18, 6, 6}, {6, 30, 6, 6}},
             'r',
             QRect(QPoint(1, 1), QPoint(16, 25))}};
  }
  static std::vector<WriteCase<TThreeJumper>> OwnWrites() {
    return {{"JumperState", [](TThreeJumper& j) { j.SetJumperState(jsOpen); },
             [](TThreeJumper& j) { j.SetJumperState(jsRight); }},
            {"AllowOpen", [](TThreeJumper& j) { j.SetAllowOpen(true); },
             [](TThreeJumper& j) { j.SetAllowOpen(false); }}};
  }
};

template <typename Jumper>
class JumperKindTest : public ::testing::Test {};

class KindNames {
 public:
  template <typename Jumper>
  static std::string GetName(int /*index*/) {
    return Kind<Jumper>::kName;
  }
};

using JumperKinds = ::testing::Types<TTwoJumper, TThreeJumper>;
TYPED_TEST_SUITE(JumperKindTest, JumperKinds, KindNames);

TYPED_TEST(JumperKindTest, PinsAndCapLandWhereTheTurnPutsThem) {
  for (const TurnCase& c : Kind<TypeParam>::Turns()) {
    SCOPED_TRACE(OrientationName(c.orientation));
    auto s = MakeScene<TypeParam>(Parent::Panel, [&](TypeParam& j) {
      j.SetOrientation(c.orientation);
      j.resize(c.size);
      Kind<TypeParam>::TurnState(j);
    });
    EXPECT_EQ(s.jumper->size(), c.size) << "a declared orientation keeps the declared size";
    ASSERT_EQ(s.jumper->OutputImage().size(), c.size);
    const auto picture = Classify(s.jumper->OutputImage());
    EXPECT_EQ(Bounds(picture, c.kind), c.bounds);
    for (const QRect& pin : c.pins) ExpectPin(picture, pin, kPinRadius3);
    EXPECT_EQ(Count(picture, 'y'), 32 * int(c.pins.size())) << "no pin pixel elsewhere";
  }
}

// Every pixel of the unturned drawing goes exactly where the turn sends it.
TYPED_TEST(JumperKindTest, TurnMovesEveryPixel) {
  constexpr int L = 45, T = 17;  // odd sizes keep the drawing free of symmetries
  const auto declare = [](TOrientationType o) {
    return [o](TypeParam& j) {
      j.SetOrientation(o);
      j.resize(TJumperFrame::IsVertical(o) ? QSize(T, L) : QSize(L, T));
      Kind<TypeParam>::TurnState(j);
    };
  };
  auto up = MakeScene<TypeParam>(Parent::Panel, declare(otUp));
  const QImage& work = up.jumper->OutputImage();
  ASSERT_NE(work, work.mirrored(true, true))
      << "a drawing the same after a half turn cannot tell the turns apart";
  for (const TOrientationType o : kOrientations) {
    SCOPED_TRACE(OrientationName(o));
    auto turned = MakeScene<TypeParam>(Parent::Panel, declare(o));
    const QImage& out = turned.jumper->OutputImage();
    for (int y = 0; y < T; ++y) {
      for (int x = 0; x < L; ++x) {
        QPoint to;
        switch (o) {
          case otUp: to = {x, y}; break;
          case otDown: to = {L - 1 - x, T - 1 - y}; break;
          case otLeft: to = {y, L - 1 - x}; break;
          case otRight: to = {T - 1 - y, x}; break;
        }
        ASSERT_EQ(out.pixel(to), work.pixel(x, y)) << "work pixel " << x << "," << y;
      }
    }
  }
}

TYPED_TEST(JumperKindTest, EqualWritesDoNothingAndNoWriteRaisesAnEvent) {
  std::vector<WriteCase<TypeParam>> writes = FrameWrites<TypeParam>();
  for (const WriteCase<TypeParam>& own : Kind<TypeParam>::OwnWrites()) writes.push_back(own);
  for (const WriteCase<TypeParam>& write : writes) {
    SCOPED_TRACE(write.name);
    auto s = MakeScene<TypeParam>(Parent::Panel, {});
    int clicks = 0;
    s.jumper->SetOnClick([&](QObject*) { ++clicks; });
    s.Flush();

    const int settled = s.jumperPaints->Paints;
    write.equal(*s.jumper);
    s.Flush();
    EXPECT_EQ(s.jumperPaints->Paints, settled) << "an equal write repaints nothing";

    write.changing(*s.jumper);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.jumperPaints->Paints > settled; }, 5000));
    EXPECT_EQ(clicks, 0);
  }
}

TYPED_TEST(JumperKindTest, TinySizesDrawWithinTheirImage) {
  const auto states = Kind<TypeParam>::States();
  for (const QSize size :
       {QSize(1, 1), QSize(2, 2), QSize(3, 1), QSize(1, 5), QSize(6, 3), QSize(5, 4), QSize(9, 3)}) {
    for (const TOrientationType o : kOrientations) {
      for (size_t state = 0; state < states.size(); ++state) {
        SCOPED_TRACE(OrientationName(o) + " " + std::to_string(size.width()) + "x" +
                     std::to_string(size.height()) + " state " + std::to_string(state));
        auto s = MakeScene<TypeParam>(Parent::Panel, [&](TypeParam& j) {
          j.SetOrientation(o);
          j.resize(size);
          states[state](j);
        });
        EXPECT_EQ(s.jumper->OutputImage().size(), size);
        EXPECT_EQ(Count(Classify(s.jumper->OutputImage()), '?'), 0);
      }
    }
  }
}

}  // namespace
