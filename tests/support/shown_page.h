#pragma once

// The product's main window, shown and painted, for tests of the whole page. Message boxes
// are recorded instead of shown.

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "app/main_form.h"
#include "platform/application.h"
#include "setupctrls/board_highlight.h"
#include "setupctrls/popup_form.h"
#include "support/test_support.h"

struct ShownPage {
  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();

  ShownPage() {
    Application().SetMainForm(form.get());
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->usbHLT->FirstPaintDone(); }, 5000));
  }
  ~ShownPage() { Application().SetMainForm(nullptr); }

  // The circle's popup, opened as a hover does and pinned.
  TPopupForm* Open(TBoardHighlight* circle) {
    circle->CMMouseEnter(0);
    circle->PinPopup();
    TPopupForm* popup = circle->Popup();
    if (popup != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(popup));
    }
    return popup;
  }
};
