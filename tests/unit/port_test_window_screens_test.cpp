// The Test window on the screens users have (SETUP_TEST_SCREEN, "1024x768" when unset; the
// build runs it on several, and at scale 2 through QT_SCALE_FACTOR): after a run whose result
// is long, the window fits on the screen, the form's fields keep the height they need, and the
// result is whole in its own area. A picture of each is kept for people to look at
// (SETUP_TEST_SHOTS).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>
#include <filesystem>
#include <fstream>

#include "app/ports/port_test_window.h"
#include "support/plan_document.h"
#include "support/pty_plug.h"

using namespace BoardSetup;

namespace {

const QSize kScreen = [] {
  const QStringList parts = qEnvironmentVariable("SETUP_TEST_SCREEN", QStringLiteral("1024x768")).split(u'x');
  return QSize(parts.value(0).toInt(), parts.value(1).toInt());
}();

// The platform reads its configuration when the application starts, after this.
[[maybe_unused]] const bool kScreenConfigured = [] {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() /
      ("port_test_window_screens_test_" + std::to_string(QCoreApplication::applicationPid()) + ".json");
  std::ofstream(path) << R"({"windowFrameMargins":false,"screens":[{"name":"screen","x":0,"y":0,"width":)"
                      << kScreen.width() << R"(,"height":)" << kScreen.height()
                      << R"(,"logicalDpi":96,"logicalBaseDpi":96,"dpr":1}]})";
  qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.string().c_str());
  return true;
}();

TEST(PortTestWindowScreens, AFailedRunsResultFitsBelowAWholeForm) {
  TPty pty;
  TPty peer;
  TPlug unplugged(pty, pkSilent);
  TChannelPlan plan;
  plan.SetMode(0, TChannelMode(TChannelMode::cmFourWire));
  TChannelPorts ports;
  ports.SetPort(0, pty.Path());
  ports.SetPort(1, peer.Path());
  TestPlanDocument document(plan, ports);
  TPortTestWindow window(nullptr, document.get(), 0);
  window.SecondsBox()->setValue(1);
  window.ConnectionList()->setCurrentIndex(1);
  window.show();
  QTest::mouseClick(window.StartButton(), Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!window.Running(), 30000);
  QApplication::processEvents();
  window.layout()->activate();
  const QString result = window.ResultLabel()->text();
  ASSERT_TRUE(result.contains(QLatin1String("Nothing arrived at"))) << result.toStdString();

  const QRect available = window.screen()->availableGeometry();
  EXPECT_TRUE(available.contains(window.frameGeometry())) << "the window leaves the screen";
  for (QWidget* field :
       std::initializer_list<QWidget*>{window.ConnectionList(), window.BaudList(), window.SecondsBox(),
                                       window.StartButton(), window.ProgressBar()}) {
    EXPECT_GE(field->height(), field->minimumSizeHint().height()) << field->objectName().toStdString();
    EXPECT_GE(field->width(), field->minimumSizeHint().width()) << field->objectName().toStdString();
  }
  // The result wraps inside its area: nothing of it is cut off to the side.
  auto* area = window.findChild<QScrollArea*>(QStringLiteral("ResultArea"));
  ASSERT_NE(area, nullptr);
  EXPECT_LE(window.ResultLabel()->width(), area->viewport()->width());
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible());

  const QString shots = qEnvironmentVariable("SETUP_TEST_SHOTS");
  if (!shots.isEmpty()) {
    QDir().mkpath(shots);
    const QString name = QStringLiteral("%1/port_test_window_%2x%3_scale%4.png")
                             .arg(shots)
                             .arg(kScreen.width())
                             .arg(kScreen.height())
                             .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")));
    EXPECT_TRUE(window.grab().save(name)) << name.toStdString();
  }
}

}  // namespace
