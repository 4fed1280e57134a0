// A page of another card drawn in a form designer, built against the installed component
// set and run offscreen. It checks what such a page relies on and exits non-zero on the
// first thing that does not hold. With --show it shows the page until the window closes.
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include <BoardSetup/platform/application.h>
#include <BoardSetup/platform/design_mode.h>
#include "ui_consumer_page.h"

using namespace BoardSetup;

namespace {

int failures = 0;

void Expect(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "FAIL: %s\n", what);
  ++failures;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qtApplication(argc, argv);
  Application().Initialize();

  QWidget form;
  Ui::ConsumerPage page;
  page.setupUi(&form);
  Application().SetMainForm(&form);

  Expect(!IsDesigning(page.Board), "a page built by uic runs in run mode");
  Expect(page.RelayHLT->HighlightType() == htCalibration, "the circle's kind comes from the page");
  Expect(page.RelayPNL->isHidden(), "the option panel waits hidden for its popup");
  Expect(page.RelayJMP->JumperState() == jsRight, "the three-pin jumper starts where the page put it");
  Expect(page.RelayPNL->BevelOuter() == bvRaised, "the panel's bevel comes from the page");
  Expect(page.RelayPNL->FinalAnchors() == (akLeft | akTop | akRight),
         "the panel's final anchors come from the page");

  int jumperClicks = 0;
  page.RelayJMP->SetOnClick([&](QObject*) { ++jumperClicks; });

  Expect(page.RelayHLT->RadioPanel() == nullptr, "the panel is named before it exists");
  form.show();
  // Once the page shows, the names on it are found.
  Expect(page.RelayHLT->RadioPanel() == page.RelayPNL, "the circle finds its panel by name");
  Expect(page.Board->First() == page.RelayHLT, "the board finds its first circle by name");
  // With --show the page stays on the screen until its window is closed, for a person or a
  // real-window test to look at; the board reads board.jpg from the working folder.
  if (qtApplication.arguments().contains(QStringLiteral("--show"))) {
    const int result = failures == 0 ? QApplication::exec() : 1;
    Application().SetMainForm(nullptr);
    std::printf("consumer page: %s\n", result == 0 ? "shown" : "failed");
    return result;
  }
  QTimer::singleShot(0, &form, [&] {
    // The tour opens the first circle's popup, pinned, with the panel in it.
    QEvent tour(WM_STARTTOUR);
    QCoreApplication::sendEvent(page.Board, &tour);
    Expect(page.RelayHLT->Popup() != nullptr && page.RelayHLT->Popup()->isVisible(),
           "the tour opens the popup");
    Expect(page.RelayPNL->parentWidget() == page.RelayHLT->Popup(), "the popup holds the panel");

    page.RelayJMP->Click();
    Expect(page.RelayJMP->JumperState() == jsOpen && jumperClicks == 1, "a click moves the cap on");

    form.close();
    QCoreApplication::exit(failures == 0 ? 0 : 1);
  });
  const int result = QApplication::exec();
  Application().SetMainForm(nullptr);
  std::printf("consumer page: %s\n", result == 0 ? "ok" : "failed");
  return result;
}
