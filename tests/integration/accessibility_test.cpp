// What assistive technology reads from the product page's drawn controls.

#include <gtest/gtest.h>

#include <QAccessible>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "app/page/main_form.h"

using namespace BoardSetup;

namespace {

QString Read(QObject* object, QAccessible::Text what) {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
  return face != nullptr ? face->text(what) : QStringLiteral("<none>");
}

// A circle's name is its title; its description says which kind of circle it is.
TEST(Accessibility, CirclesTellTheirTitleAndKind) {
  TMainForm form;
  EXPECT_EQ(Read(form.ModeHLT, QAccessible::Name), QStringLiteral("Mode Settings"));
  EXPECT_EQ(Read(form.ModeHLT, QAccessible::Description), QStringLiteral("Settings circle"));
  EXPECT_EQ(Read(form.usbHLT, QAccessible::Name), QStringLiteral("USB Connector"));
  EXPECT_EQ(Read(form.usbHLT, QAccessible::Description), QStringLiteral("Information circle"));
}

TEST(Accessibility, JumpersTellTheirLabelAndFollowTheirState) {
  TMainForm form;
  // A jumper's name is its label, a comma and its state; the description is the state alone.
  EXPECT_EQ(Read(form.ModeTx, QAccessible::Name), QStringLiteral("RS485 Mode TX, open"));
  EXPECT_EQ(Read(form.ModeTx, QAccessible::Description), QStringLiteral("open"));
  EXPECT_EQ(Read(form.modeJMP, QAccessible::Name), QStringLiteral("RS232, cap on the left and middle pins"));
  EXPECT_EQ(Read(form.modeJMP, QAccessible::Description), QStringLiteral("cap on the left and middle pins"));

  // Clicking the TX jumper closes it and also moves the RS232 cap, so both are read again
  // afterwards.
  form.ModeTx->Click();
  EXPECT_EQ(Read(form.ModeTx, QAccessible::Name), QStringLiteral("RS485 Mode TX, closed"));
  EXPECT_EQ(Read(form.ModeTx, QAccessible::Description), QStringLiteral("closed"));
  // The checked state flag follows the closed jumper, not only the text.
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(form.ModeTx)->state().checked);
  EXPECT_EQ(Read(form.modeJMP, QAccessible::Description), QStringLiteral("cap on the middle and right pins"));
  // A further click takes the RS232 cap off, and the name follows the new description.
  form.modeJMP->Click();
  EXPECT_EQ(Read(form.modeJMP, QAccessible::Description), QStringLiteral("no cap"));
  EXPECT_EQ(Read(form.modeJMP, QAccessible::Name), QStringLiteral("RS232, no cap"));
}

}  // namespace
