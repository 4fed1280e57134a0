#pragma once

// The product's main window, shown and painted, for tests of the whole page. Message boxes
// are recorded instead of shown.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/popup_form.h"
#include "app/page/main_form.h"
#include "support/test_support.h"

struct ShownPage {
  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();

  ShownPage() {
    BoardSetup::Application().SetMainForm(form.get());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->usbHLT->FirstPaintDone(); }, 5000));
  }
  ~ShownPage() { BoardSetup::Application().SetMainForm(nullptr); }

  // The circle's popup, opened as a hover does and pinned.
  BoardSetup::TPopupForm* Open(BoardSetup::TBoardHighlight* circle) {
    circle->CMMouseEnter(0);
    circle->PinPopup();
    BoardSetup::TPopupForm* popup = circle->Popup();
    if (popup != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
    }
    return popup;
  }
};
