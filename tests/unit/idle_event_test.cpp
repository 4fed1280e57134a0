#include <gtest/gtest.h>

#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A main form that counts its paints and, once, asks for one more repaint from inside its
// first paint, the way a control that moves itself while painting does.
class TCountingForm : public QWidget {
 public:
  int paints = 0;
  bool repaintFromFirstPaint = false;

 protected:
  void paintEvent(QPaintEvent*) override {
    ++paints;
    if (paints == 1 && repaintFromFirstPaint) update();
  }
};

// Runs the loop until the idle handler has run once; returns the paints seen by then, or -1.
int PaintsWhenIdle(TCountingForm* form) {
  int seen = -1;
  Application().SetOnIdle([&](QObject*, bool& done) {
    if (seen < 0) seen = form != nullptr ? form->paints : 0;
    done = true;
  });
  (void)QTest::qWaitFor([&] { return seen >= 0; }, 5000);
  Application().SetOnIdle({});
  return seen;
}

struct TFormScope {
  std::unique_ptr<TCountingForm> form = std::make_unique<TCountingForm>();
  TFormScope() { Application().SetMainForm(form.get()); }
  ~TFormScope() { Application().SetMainForm(nullptr); }
};

TEST(IdleEvent, ComesAfterTheShownMainFormsFirstPaintAndTheRepaintItAskedFor) {
  TFormScope scope;
  scope.form->repaintFromFirstPaint = true;
  scope.form->resize(200, 100);
  scope.form->show();
  EXPECT_EQ(PaintsWhenIdle(scope.form.get()), 2);
}

TEST(IdleEvent, RunsWithAHiddenMainFormOrNone) {
  {
    TFormScope scope;
    EXPECT_EQ(PaintsWhenIdle(scope.form.get()), 0);
  }
  EXPECT_EQ(PaintsWhenIdle(nullptr), 0);
}

TEST(IdleEvent, AMainFormClosedBeforeItsFirstPaintDoesNotHoldTheHandlerBack) {
  auto scope = std::make_unique<TFormScope>();
  scope->form->show();
  bool ran = false;
  Application().SetOnIdle([&](QObject*, bool& done) {
    ran = true;
    done = true;
  });
  scope.reset();  // the form goes before the loop runs
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
  Application().SetOnIdle({});
}

TEST(IdleEvent, AHandlerGoesWithItsOwner) {
  auto owner = std::make_unique<QObject>();
  bool ran = false;
  Application().SetOnIdle([&](QObject*, bool&) { ran = true; }, owner.get());
  owner.reset();  // before the loop runs
  EXPECT_FALSE(Application().OnIdle());
  Settle();
  EXPECT_FALSE(ran);
}

TEST(IdleEvent, AReplacedHandlerIsNotClearedByTheOldOwner) {
  auto owner = std::make_unique<QObject>();
  Application().SetOnIdle([](QObject*, bool&) {}, owner.get());
  bool ran = false;
  Application().SetOnIdle([&](QObject*, bool& done) {
    ran = true;
    done = true;
  });
  owner.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return ran; }, 5000));
  Application().SetOnIdle({});
}

// Work for after the first paint waits for the shown main form's first paint and the repaint it
// asked for, runs after the idle handler, once, and only while its owner lives.
TEST(IdleEvent, WorkAfterTheFirstPaintRunsOnceAfterTheHandlerWhileItsOwnerLives) {
  TFormScope scope;
  scope.form->repaintFromFirstPaint = true;
  scope.form->resize(200, 100);
  QStringList order;
  int paintsAtWork = -1;
  QObject owner;
  auto gone = std::make_unique<QObject>();
  Application().AfterFirstPaint(&owner, [&] {
    order << QStringLiteral("work");
    paintsAtWork = scope.form->paints;
  });
  Application().AfterFirstPaint(gone.get(), [&] { order << QStringLiteral("gone"); });
  Application().SetOnIdle([&](QObject*, bool& done) {
    order << QStringLiteral("handler");
    done = true;
    Application().SetOnIdle({});
  });
  scope.form->show();
  gone.reset();
  EXPECT_TRUE(QTest::qWaitFor([&] { return order.contains(QStringLiteral("work")); }, 5000));
  EXPECT_EQ(paintsAtWork, 2);
  Settle();
  EXPECT_EQ(order, QStringList({QStringLiteral("handler"), QStringLiteral("work")}));
}

}  // namespace
