/*
 * Checks the technical-support window that the setup supporter builds at its first idle moment.
 * SupportText composes the text from a company name and a how-to-call phrase. The window's flags,
 * its two controls, its fitted size and its anchors are checked. Hiding it by any of three ways
 * keeps the same window for reuse with unchanged text and size, and the supporter's start-up opens
 * the help form without this one. Page sets up a main form, registers it with the application,
 * gives the supporter its values and runs FirstIdle.
 */
#include "BoardSetup/setupctrls/supporter/tech_form.h"

#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/font_substitute.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

using namespace BoardSetup;

namespace {

// The phrase appears once in kProductSupportText, so replacing it with nothing yields the text
// built from an empty phrase.
const QString kProductCallHow = QStringLiteral("between 8 am and 5 pm Pacific Time at 1-800-555-0134");

// Paragraphs are separated by CR LF pairs; the memo test turns those into plain line feeds before
// comparing.
const QString kProductSupportText = QStringLiteral(
    "There are several ways to get technical support. First and fastest is to skim the relevant sections of "
    "the manual. However, some questions require personal assistance, and TORVO stands ready to provide that "
    "help. You can call us between 8 am and 5 pm Pacific Time at 1-800-555-0134 for any of your product "
    "questions.\r\n\r\n"
    "In order to provide the best and fastest support possible, we ask that you be at your computer when you "
    "call, and have the TORVO product manual and Software Master CD at hand.");

// A main form with the supporter's windows built on it, as at the first idle moment.
struct Page {
  // form is declared before supporter because members are initialised in declaration order and the
  // supporter is created with form as its parent.
  std::unique_ptr<QMainWindow> form = std::make_unique<QMainWindow>();
  TSetupSupporter* supporter = new TSetupSupporter(form.get());

  Page() {
    form->setCentralWidget(new QWidget);
    form->resize(1000, 700);
    Application().SetMainForm(form.get());
    supporter->SetCompanyName(QStringLiteral("TORVO"));
    supporter->SetCardNameA(QStringLiteral("NB-QUADPORT"));
    supporter->SetCallHow(kProductCallHow);
    // FirstIdle receives done by reference; the test does not read it afterwards.
    bool done = true;
    supporter->FirstIdle(&Application(), done);
  }
  // The destructor body runs before the members are destroyed, so the form is still alive when it
  // is unregistered, and the next test starts with no main form set.
  ~Page() { Application().SetMainForm(nullptr); }

  TTechForm* Tech() const { return supporter->TechForm(); }
};

TEST(SupportText, ProductValues) {
  EXPECT_EQ(TTechForm::SupportText(QStringLiteral("TORVO"), kProductCallHow), kProductSupportText);
}

TEST(SupportText, EmptyCallHowLeavesTwoSpacesBetweenUsAndFor) {
  const QString text = TTechForm::SupportText(QStringLiteral("TORVO"), QString());
  // With an empty phrase the spaces on both sides of it remain, leaving two spaces between "us"
  // and "for".
  EXPECT_TRUE(text.contains(QStringLiteral("You can call us  for any of your product questions.")));
  EXPECT_EQ(text, QString(kProductSupportText).replace(kProductCallHow, QString()));
}

TEST(SupportText, NamesTheCompanyTwice) {
  const QString text = TTechForm::SupportText(QStringLiteral("ACME"), QStringLiteral("anytime"));
  // Once in the sentence offering help and once in the closing mention of the product manual.
  EXPECT_EQ(text.count(QStringLiteral("ACME")), 2);
  EXPECT_TRUE(text.endsWith(QStringLiteral("have the ACME product manual and Software Master CD at hand.")));
}

TEST(TechForm, WindowAndControls) {
  Page page;
  TTechForm* tech = page.Tech();
  ASSERT_NE(tech, nullptr);
  EXPECT_EQ(tech->objectName(), QStringLiteral("TechForm"));
  EXPECT_EQ(tech->windowTitle(), QStringLiteral("Technical Support"));
  EXPECT_EQ(tech->parent(), page.form.get());
  EXPECT_TRUE(tech->isWindow());
  EXPECT_TRUE(tech->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_FALSE(tech->isModal());

  // Direct children come back in creation order, so the memo must be created before the button.
  const QList<QWidget*> controls = tech->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
  ASSERT_EQ(controls.size(), 2);
  EXPECT_EQ(controls[0], tech->TechMemo);
  EXPECT_EQ(controls[1], tech->CloseButton);

  EXPECT_EQ(tech->TechMemo->objectName(), QStringLiteral("TechMemo"));
  EXPECT_TRUE(tech->TechMemo->isReadOnly());
  EXPECT_EQ(tech->TechMemo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(tech->TechMemo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  // The platform's default for a form that declares no font.
  EXPECT_EQ(tech->TechMemo->font(), DefaultFormFont());
  EXPECT_EQ(tech->TechMemo->toPlainText(),
            QString(kProductSupportText).replace(QStringLiteral("\r\n"), "\n"));

  EXPECT_EQ(tech->CloseButton->objectName(), QStringLiteral("CloseButton"));
  EXPECT_EQ(tech->CloseButton->text(), QStringLiteral("Close"));
  // Focus starts on the Close button, not on the memo.
  EXPECT_EQ(tech->focusWidget(), tech->CloseButton);
}

// The client area is fitted to the memo and the button, and the button centred on it.
TEST(TechForm, FittedLayout) {
  Page page;
  TTechForm* tech = page.Tech();
  // 305 by 122: the memo is 89 high, an 8-pixel gap follows, and the 25-high button runs from y 97
  // to 122; its x is (305 - 73) / 2 = 116.
  EXPECT_EQ(tech->size(), QSize(305, 122));
  EXPECT_EQ(tech->TechMemo->geometry(), QRect(0, 0, 305, 89));
  EXPECT_EQ(tech->CloseButton->geometry(), QRect((305 - 73) / 2, 97, 73, 25));
  EXPECT_EQ(Anchors(tech->TechMemo), akLeft | akTop | akRight | akBottom);
  EXPECT_EQ(Anchors(tech->CloseButton), TAnchors(akBottom));

  tech->show();
  tech->resize(405, 222);
  // Growing by 100 each way, the memo follows all four anchors to 405 by 189, while the
  // bottom-anchored button keeps its bottom edge on the last row, 221.
  EXPECT_EQ(tech->TechMemo->geometry(), QRect(0, 0, 405, 189));
  EXPECT_EQ(tech->CloseButton->geometry().bottom(), 222 - 1);
}

TEST(TechForm, NotCentredOnTheMainWindow) {
  Page page;
  TTechForm* tech = page.Tech();
  tech->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tech));
  // The frame centres differ, so the window is not placed at the middle of the main form.
  EXPECT_NE(tech->frameGeometry().center(), page.form->frameGeometry().center());
}

struct HideCase {
  const char* name;
  void (*act)(TTechForm*);
};

class TechFormHide : public ::testing::TestWithParam<HideCase> {};

TEST_P(TechFormHide, HidesAndShowsAgainUnchanged) {
  Page page;
  TTechForm* tech = page.Tech();
  tech->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(tech));
  const QString text = tech->TechMemo->toPlainText();
  const QSize size = tech->size();
  GetParam().act(tech);
  EXPECT_FALSE(tech->isVisible());
  // Hiding does not destroy the window: the supporter still hands back the same object.
  EXPECT_EQ(page.supporter->TechForm(), tech);

  // Later changes of the supporter's values do not reach the built text.
  page.supporter->SetCompanyName(QStringLiteral("OTHER"));
  tech->setVisible(true);
  EXPECT_TRUE(tech->isVisible());
  EXPECT_EQ(tech->TechMemo->toPlainText(), text);
  EXPECT_EQ(tech->size(), size);
}

// Clicking Close, pressing Escape and closing the window must each only hide it.
INSTANTIATE_TEST_SUITE_P(
    Ways, TechFormHide,
    ::testing::Values(HideCase{"close_button",
                               [](TTechForm* t) { QTest::mouseClick(t->CloseButton, Qt::LeftButton); }},
                      HideCase{"escape", [](TTechForm* t) { QTest::keyClick(t, Qt::Key_Escape); }},
                      HideCase{"close_box", [](TTechForm* t) { t->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TechForm, DoesNotOpenAtStart) {
  Page page;
  // Start-up opens the help form; once it is visible, the support window must not have opened
  // alongside it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return page.supporter->HelpForm()->isVisible(); }, 5000));
  EXPECT_FALSE(page.Tech()->isVisible());
}

}  // namespace
