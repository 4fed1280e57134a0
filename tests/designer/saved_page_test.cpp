// A page saved by the form designer through the component set's plugin, built the two ways a
// program meets it: compiled by uic, and loaded at run time by QUiLoader with the plugin on its
// plugin path. Either way it is an ordinary run-time page: no component is designing, the
// supporter's face and the option panel stay hidden, the circles open their popups, and the
// stored sizes stand although the picture file is not there.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUiLoader>
#include <functional>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/panels/radio_panel.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "BoardSetup/setupctrls/supporter/supporter_face.h"
#include "support/test_support.h"
#include "ui_saved_page.h"

using namespace BoardSetup;

namespace {

std::unique_ptr<QWidget> CompiledPage() {
  auto form = std::make_unique<QWidget>();
  Ui::SavedPage page;
  page.setupUi(form.get());
  return form;
}

std::unique_ptr<QWidget> LoadedPage() {
  QUiLoader loader;
  loader.clearPluginPaths();
  loader.addPluginPath(QFileInfo(QStringLiteral(SETUP_DESIGNER_PLUGIN_FILE)).absolutePath());
  QFile file(QStringLiteral(SETUP_SAVED_PAGE));
  if (!file.open(QIODevice::ReadOnly)) return nullptr;
  std::unique_ptr<QWidget> form(loader.load(&file));
  if (form == nullptr) ADD_FAILURE() << loader.errorString().toStdString();
  return form;
}

struct Way {
  const char* name;
  std::function<std::unique_ptr<QWidget>()> make;
};

void PrintTo(const Way& way, std::ostream* os) { *os << way.name; }

class SavedPage : public ::testing::TestWithParam<Way> {};

TEST_P(SavedPage, RunsInRunTimeMode) {
  MessageBoxRecorder boxes;
  std::unique_ptr<QWidget> form = GetParam().make();
  ASSERT_NE(form, nullptr);
  auto* board = form->findChild<TBoardImage*>(QStringLiteral("Board"));
  auto* relay = form->findChild<TBoardHighlight*>(QStringLiteral("RelayHLT"));
  auto* port = form->findChild<TBoardHighlight*>(QStringLiteral("PortHLT"));
  auto* panel = form->findChild<TRadioPanel*>(QStringLiteral("RelayPNL"));
  auto* jumper = form->findChild<TTwoJumper*>(QStringLiteral("RelayJMP"));
  auto* face = form->findChild<TSupporterFace*>(QStringLiteral("SetSup"));
  ASSERT_TRUE(board && relay && port && panel && jumper && face);

  // Nothing of the designer came along: no design mode, no property of its own.
  for (QWidget* component : std::initializer_list<QWidget*>{board, relay, port, panel, jumper, face}) {
    EXPECT_FALSE(IsDesigning(component)) << component->objectName().toStdString();
    for (const QByteArray& name : component->dynamicPropertyNames()) {
      EXPECT_FALSE(name.startsWith("_setup_")) << name.toStdString();
    }
  }
  EXPECT_FALSE(IsDesigning(face->Supporter()));
  EXPECT_EQ(face->CardNameA(), QStringLiteral("RELAY-1"));

  Application().SetMainForm(form.get());
  QCursor::setPos(0, 0);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  board->repaint();
  Settle();
  EXPECT_TRUE(face->isHidden());
  EXPECT_TRUE(panel->isHidden());
  // The picture file is missing; the stored size stands.
  EXPECT_EQ(board->size(), QSize(300, 200));
  EXPECT_EQ(board->First(), relay);

  // The circles are live: the mouse on one opens its popup with its panel.
  QTest::mouseMove(form.get(), relay->mapTo(form.get(), relay->rect().center()));
  Settle();
  ASSERT_NE(relay->Popup(), nullptr);
  EXPECT_EQ(relay->RadioPanel(), panel);
  EXPECT_EQ(panel->parentWidget(), relay->Popup());
  EXPECT_TRUE(boxes.Boxes().empty());
  Application().SetMainForm(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Designer, SavedPage,
                         ::testing::Values(Way{"CompiledByUic", CompiledPage},
                                           Way{"LoadedByQUiLoader", LoadedPage}),
                         [](const ::testing::TestParamInfo<Way>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
