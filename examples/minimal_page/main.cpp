/*
 * Starts Qt, names the application, has Application initialize, create the main form and run, then
 * deletes that form once Run returns.
 */
#include <QApplication>

#include "BoardSetup/platform/application.h"
#include "examples/minimal_page/minimal_form.h"

using namespace BoardSetup;

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Setup"));

  TMinimalForm* form = nullptr;
  Application().Initialize();
  Application().CreateForm(form);
  Application().Run();

  delete form;
  return 0;
}
