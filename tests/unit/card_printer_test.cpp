// The print module, loaded when the card is first printed: found where the install puts it under
// any prefix and beside the program in the build folder, its print dialog shown and cancelled;
// a module that is missing, misplaced or damaged gives the reason instead.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/printing/card_printer.h"

namespace {

struct LayoutCase {
  const char* name;
  const char* programFolder;  // relative to a scratch root
  QString moduleFolder;       // where the built module is copied; empty: nowhere
  const char* moduleBytes;    // written there instead of the module when given
  bool loads;
  const char* says;  // part of the reason when it does not load
};

const QString kInstallDir = QStringLiteral(PRINT_MODULE_INSTALL_DIR);

const LayoutCase kLayouts[] = {
    {"installed_under_usr", "usr/bin", QStringLiteral("usr/") + kInstallDir, nullptr, true, ""},
    {"installed_under_opt", "opt/nb-quadport/bin", QStringLiteral("opt/nb-quadport/") + kInstallDir, nullptr,
     true, ""},
    {"build_folder", "build", QStringLiteral("build"), nullptr, true, ""},
    {"missing", "usr/bin", QString(), nullptr, false, "card-print.so was not found"},
    {"in_the_library_folder_itself", "usr/bin", QStringLiteral("usr/lib"), nullptr, false, "was not found"},
    {"damaged", "usr/bin", QStringLiteral("usr/") + kInstallDir, "not a shared object\n", false,
     "card-print.so"},
};

class CardPrinterLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(CardPrinterLayout, TheModuleIsFoundWhereItBelongsOrTheReasonIsSaid) {
  const LayoutCase& c = GetParam();
  QTemporaryDir root;
  const QString programFolder = root.filePath(QLatin1String(c.programFolder));
  ASSERT_TRUE(QDir().mkpath(programFolder));
  if (!c.moduleFolder.isEmpty()) {
    const QString folder = root.filePath(c.moduleFolder);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString module = QDir(folder).filePath(QLatin1String(CardPrint::kModuleFileName));
    if (c.moduleBytes != nullptr) {
      QFile file(module);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(c.moduleBytes);
    } else {
      ASSERT_TRUE(QFile::copy(QStringLiteral(PRINT_MODULE_BUILT), module));
    }
  }

  QString error;
  const CardPrint::TPrintFunction print = CardPrint::LoadPrintFunction(programFolder, &error);
  if (!c.loads) {
    EXPECT_EQ(print, nullptr);
    EXPECT_TRUE(error.contains(QLatin1String(c.says))) << error.toStdString();
    return;
  }
  ASSERT_NE(print, nullptr) << error.toStdString();

  // The loaded module asks for the printer under the command's title; cancelled, nothing is
  // painted.
  QWidget parent;
  parent.show();
  QString title;
  bool printDialog = false;
  QTimer::singleShot(0, [&] {
    const bool shown = QTest::qWaitFor(
        [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()) != nullptr; }, 5000);
    if (auto* dialog = shown ? qobject_cast<QDialog*>(QApplication::activeModalWidget()) : nullptr) {
      title = dialog->windowTitle();
      printDialog = dialog->inherits("QPrintDialog");
      dialog->reject();
    }
  });
  bool painted = false;
  const CardPrint::TOutcome outcome =
      print(&parent, {QStringLiteral("Print Jumper Card"), QStringLiteral("Card"),
                      [&painted](QPainter&, const QRectF&) { painted = true; }});
  EXPECT_EQ(outcome, CardPrint::TOutcome::Cancelled);
  EXPECT_EQ(title, QStringLiteral("Print Jumper Card"));
  EXPECT_TRUE(printDialog);
  EXPECT_FALSE(painted);
}

INSTANTIATE_TEST_SUITE_P(Layouts, CardPrinterLayout, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) { return info.param.name; });

}  // namespace
