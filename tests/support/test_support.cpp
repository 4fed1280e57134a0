#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace BoardSetup;

namespace {

// One QApplication for the whole test executable, created before the first test.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "setup_tests";
    static char* argv[] = {name, nullptr};
    // Remembered state starts empty in every run of a test program: a plan or zoom that an
    // earlier run saved must not decide this one. A test that needs a folder of its own still
    // sets one.
    static QTemporaryDir config;
    if (config.isValid()) qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (QApplication::instance() == nullptr) app_ = new QApplication(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
  }

 private:
  QApplication* app_ = nullptr;
};

[[maybe_unused]] ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtEnvironment);

}  // namespace

MessageBoxRecorder::MessageBoxRecorder(int answer) : FAnswer(answer) {
  Application().SetMessageBoxHook([this](const QString& text, const QString& caption, unsigned flags) {
    FBoxes.push_back({text, caption, flags});
    return FAnswer;
  });
}

MessageBoxRecorder::~MessageBoxRecorder() { Application().SetMessageBoxHook({}); }

void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}
