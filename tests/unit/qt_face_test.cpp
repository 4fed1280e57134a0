// The components' Qt face beside their events: every published property has a NOTIFY signal
// that a change of value emits once, after the value is stored, and a write of the same value
// does not; each click event has a signal emitted with it, after the same change of state.
#include <gtest/gtest.h>

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "BoardSetup/setupctrls/supporter/supporter_face.h"

using namespace BoardSetup;

namespace {

// A value of the property's type that differs from the present one.
QVariant Other(const QMetaProperty& property, const QVariant& value) {
  if (property.isFlagType()) return QVariant::fromValue(value.toInt() ^ property.enumerator().value(0));
  if (property.isEnumType()) {
    const QMetaEnum e = property.enumerator();
    return e.value(0) == value.toInt() ? e.value(1) : e.value(0);
  }
  switch (property.metaType().id()) {
    case QMetaType::Bool: return !value.toBool();
    case QMetaType::Int: return value.toInt() + 1;
    case QMetaType::UChar: return QVariant::fromValue<quint8>(static_cast<quint8>(value.toUInt() + 1));
    case QMetaType::UInt: return QVariant::fromValue<uint>(value.toUInt() ^ 0x00FFFFu);
    case QMetaType::QString: return value.toString() + QStringLiteral("X");
    case QMetaType::QStringList: return value.toStringList() << QStringLiteral("X");
    case QMetaType::QColor:
      return value.value<QColor>() == QColor(1, 2, 3) ? QColor(4, 5, 6) : QColor(1, 2, 3);
    default: return {};
  }
}

struct Component {
  const char* name;
  std::function<std::unique_ptr<QObject>(QWidget* parent)> make;
};

void PrintTo(const Component& c, std::ostream* os) { *os << c.name; }

template <class T>
Component Make(const char* name) {
  return {name, [](QWidget* parent) -> std::unique_ptr<QObject> {
            if constexpr (std::is_base_of_v<QWidget, T>) {
              return std::make_unique<T>(parent);
            } else {
              return std::make_unique<T>(static_cast<QObject*>(nullptr));
            }
          }};
}

class QtFace : public ::testing::TestWithParam<Component> {};

TEST_P(QtFace, EveryPublishedPropertyNotifiesAChangeOnce) {
  QWidget window;
  window.resize(400, 300);
  std::unique_ptr<QObject> object = GetParam().make(&window);
  const QMetaObject* meta = object->metaObject();
  const int first = object->isWidgetType() ? QWidget::staticMetaObject.propertyCount()
                                           : QObject::staticMetaObject.propertyCount();
  ASSERT_GT(meta->propertyCount(), first);
  for (int i = first; i < meta->propertyCount(); ++i) {
    const QMetaProperty property = meta->property(i);
    SCOPED_TRACE(property.name());
    ASSERT_TRUE(property.hasNotifySignal());
    if (property.metaType().flags().testFlag(QMetaType::PointerToQObject)) continue;
    const QVariant before = property.read(object.get());
    const QVariant other = Other(property, before);
    ASSERT_TRUE(other.isValid()) << property.typeName();
    QSignalSpy spy(object.get(), property.notifySignal());
    ASSERT_TRUE(spy.isValid());
    ASSERT_TRUE(property.write(object.get(), other));
    EXPECT_NE(property.read(object.get()), before);
    EXPECT_EQ(spy.count(), 1);
    const QVariant stored = property.read(object.get());
    ASSERT_TRUE(property.write(object.get(), stored));
    EXPECT_EQ(spy.count(), 1) << "a write of the same value notified";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Components, QtFace,
    ::testing::Values(Make<TBoardImage>("TBoardImage"), Make<TBoardHighlight>("TBoardHighlight"),
                      Make<TRadioPanel>("TRadioPanel"), Make<TTwoJumper>("TTwoJumper"),
                      Make<TThreeJumper>("TThreeJumper"), Make<TSupporterFace>("TSupporterFace"),
                      Make<TSetupSupporter>("TSetupSupporter")),
    [](const ::testing::TestParamInfo<Component>& info) { return std::string(info.param.name); });

// The colours as colours: the QColor property and the number are one value.
TEST(QtFaceColours, ColourPropertiesSetTheSameValueAsTheNumbers) {
  TTwoJumper jumper;
  ASSERT_TRUE(jumper.setProperty("BaseQColor", QColor(0x12, 0x34, 0x56)));
  EXPECT_EQ(jumper.BaseColor(), RGBColor(0x12, 0x34, 0x56));
  jumper.SetPinColor(RGBColor(1, 2, 3));
  EXPECT_EQ(jumper.property("PinQColor").value<QColor>(), QColor(1, 2, 3));
  // The designer edits the colours and not the numbers.
  const QMetaObject* meta = jumper.metaObject();
  EXPECT_FALSE(meta->property(meta->indexOfProperty("BaseColor")).isDesignable());
  EXPECT_TRUE(meta->property(meta->indexOfProperty("BaseQColor")).isDesignable());
}

// Each signal comes with its event, and both see the state after the click.
TEST(QtFaceEvents, TwoJumperClickedComesWithOnClickAfterTheToggle) {
  TTwoJumper jumper;
  std::vector<std::string> heard;
  QObject::connect(&jumper, &TTwoJumper::clicked,
                   [&] { heard.push_back(jumper.Closed() ? "signal closed" : "signal open"); });
  jumper.SetOnClick([&](QObject*) { heard.push_back(jumper.Closed() ? "event closed" : "event open"); });
  jumper.Click();
  EXPECT_EQ(heard, (std::vector<std::string>{"signal closed", "event closed"}));
}

TEST(QtFaceEvents, ThreeJumperClickedSeesTheMovedCap) {
  TThreeJumper jumper;
  TJumperState seen = jsOpen;
  QObject::connect(&jumper, &TThreeJumper::clicked, [&] { seen = jumper.JumperState(); });
  QSignalSpy state(&jumper, &TThreeJumper::jumperStateChanged);
  jumper.Click();
  EXPECT_EQ(seen, jsLeft);
  EXPECT_EQ(state.count(), 1);
}

TEST(QtFaceEvents, RadioPanelRadioChangedNamesTheChosenJumperOnce) {
  QWidget window;
  auto* panel = new TRadioPanel(&window);
  panel->SetRadioEnabled(true);
  auto* a = new TTwoJumper(panel);
  auto* b = new TTwoJumper(panel);
  a->SetClosed(true);
  int events = 0;
  panel->SetOnRadioChange([&](QObject*) { ++events; });
  QSignalSpy spy(panel, &TRadioPanel::radioChanged);
  b->Click();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<QObject*>(), b);
  EXPECT_EQ(events, 1);
  EXPECT_FALSE(a->Closed());
  EXPECT_TRUE(b->Closed());
}

TEST(QtFaceEvents, BoardImageAndHighlightClicksComeWithTheirEvents) {
  QWidget window;
  window.resize(300, 200);
  auto* board = new TBoardImage(&window);
  board->SetAutoSize(false);
  board->SetCenterOnForm(false);
  board->setGeometry(0, 0, 200, 150);
  auto* circle = new TBoardHighlight(board);
  circle->SetCreatePopup(false);
  circle->setGeometry(100, 50, 65, 65);
  int boardEvents = 0, circleEvents = 0;
  board->SetOnClick([&](QObject*) { ++boardEvents; });
  circle->SetOnClick([&](QObject*) { ++circleEvents; });
  QSignalSpy boardClicks(board, &TBoardImage::clicked);
  QSignalSpy boardPresses(board, &TBoardImage::mousePressed);
  QSignalSpy circleClicks(circle, &TBoardHighlight::clicked);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::mouseClick(board, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
  EXPECT_EQ(boardClicks.count(), 1);
  EXPECT_EQ(boardEvents, 1);
  ASSERT_EQ(boardPresses.count(), 1);
  EXPECT_EQ(boardPresses.at(0).at(2).toPoint(), QPoint(10, 10));
  circle->Click();
  EXPECT_EQ(circleClicks.count(), 1);
  EXPECT_EQ(circleEvents, 1);
}

}  // namespace
