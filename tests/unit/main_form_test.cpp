/*
 * Checks the main window against its declared layout and behaviour: title, maximised state, white
 * client area, font metrics, menu captions, the board image's size and picture, its centring once
 * shown, Exit, and the supporter's help windows. Each test builds its own form through NewForm,
 * which also registers that form as the application's main form. The idle tests depend on order.
 * Creating a form installs an idle handler. The first idle moment hands control to the supporter,
 * which builds its windows. After that the handler is gone, and it also goes if the form is
 * destroyed before it runs.
 */
#include "app/page/main_form.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>
#include <memory>

#include "BoardSetup/setupctrls/board/board_image.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// The caller owns the form through the unique_ptr while the application is handed only a raw
// pointer, so each form dies at the end of the test that made it.
std::unique_ptr<TMainForm> NewForm() {
  auto form = std::make_unique<TMainForm>();
  Application().SetMainForm(form.get());
  return form;
}

// Collects each action's text in menu order; separators yield an empty string, which is how the
// File menu's expected list marks them.
QStringList Captions(const QList<QAction*>& actions) {
  QStringList captions;
  for (const QAction* a : actions) captions << a->text();
  return captions;
}

TEST(MainForm, DeclaredWindow) {
  auto form = NewForm();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Setup"));
  // Tested bit by bit, since the window state may carry other flags alongside maximised.
  EXPECT_TRUE(form->windowState() & Qt::WindowMaximized);
  EXPECT_EQ(form->Client()->palette().color(QPalette::Window), QColor(Qt::white));
  // "MS Sans Serif" at 11 pixels, resolved to the installed face that keeps its metrics.
  EXPECT_EQ(form->font().family(), QFontInfo(form->font()).family());
  // A line spacing of 13 at pixel size 11 shows that the resolved face keeps the metrics the
  // layout was drawn for, not merely the size.
  EXPECT_EQ(QFontMetrics(form->font()).lineSpacing(), 13);
  EXPECT_EQ(form->font().pixelSize(), 11);
}

TEST(MainForm, DeclaredMenuHoldsFileEditViewAndHelp) {
  auto form = NewForm();
  // The QStringList is wrapped in parentheses so the macro does not split the braced list at its
  // commas.
  EXPECT_EQ(Captions(form->MainMenu1->actions()), (QStringList{"&File", "&Edit", "&View", "&Help"}));
  EXPECT_EQ(Captions(form->Edit1->actions()), (QStringList{"&Undo", "&Redo"}));
  // The plan as a file first, then the jumper card's commands, then Exit, each group set apart by
  // a separator.
  EXPECT_EQ(Captions(form->File1->actions()),
            (QStringList{"&Open Plan...", "Save Plan &As...", "Apply at Every &Start...", "",
                         "&Print Jumper Card...", "E&xport Jumper Card...", "", "&Exit"}));
  // Indices 3 and 6 are the empty captions above; checking isSeparator rules out an ordinary
  // action that merely has no text.
  EXPECT_TRUE(form->File1->actions().at(3)->isSeparator());
  EXPECT_TRUE(form->File1->actions().at(6)->isSeparator());
  EXPECT_EQ(Captions(form->Help1->actions()),
            (QStringList{"&User Guide", "H&ow to use this program", "&Technical Support"}));
  EXPECT_EQ(form->Exit2->objectName(), QStringLiteral("Exit2"));
}

TEST(MainForm, DeclaredBoardImage) {
  auto form = NewForm();
  TBoardImage* image = form->BoardImage1;
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), QSize(600, 384));
  // Stretched at 600 by 384 with AutoSize off, so the 793 by 508 picture is scaled into the box
  // rather than the box growing to fit it.
  EXPECT_TRUE(image->Stretch());
  EXPECT_FALSE(image->AutoSize());
  EXPECT_FALSE(image->Center());
  EXPECT_TRUE(image->CenterOnForm());
  EXPECT_EQ(image->Menu(), form->MainMenu1);
  EXPECT_EQ(image->Picture().Width(), 793);
  EXPECT_EQ(image->Picture().Height(), 508);
  // Being the client area's first child puts the image beneath any later sibling in paint order.
  EXPECT_EQ(form->Client()->children().first(), image);
}

TEST(MainForm, ShownMaximisedWithTheBoardCentredOnTheOuterSize) {
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  EXPECT_TRUE(form->isMaximized());
  const QSize outer = form->frameGeometry().size();
  // Centred on the frame, decorations included: an outer size of 1366 by 768 gives ((1366-600)/2,
  // (768-384)/2) = (383, 192), using integer division.
  const QPoint expected((outer.width() - 600) / 2, (outer.height() - 384) / 2);
  // Polled, because maximising happens asynchronously and the position settles only after the
  // resize events arrive.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->BoardImage1->pos() == expected; }, 5000));
  // The design position keeps its declared values wherever centring has moved the live widget.
  EXPECT_EQ(form->BoardImage1->DesignLeft(), 142);
  EXPECT_EQ(form->BoardImage1->DesignTop(), 74);
}

TEST(MainForm, ExitClosesTheWindow) {
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // trigger() runs the handler synchronously, so visibility can be checked at once without
  // spinning the event loop.
  form->Exit2->trigger();
  EXPECT_FALSE(form->isVisible());
}

TEST(MainForm, FormCreateHandsTheFirstIdleMomentToTheSupporter) {
  auto form = NewForm();
  // No event loop has run yet, so the handler is installed but the supporter has not been called.
  EXPECT_TRUE(static_cast<bool>(Application().OnIdle()));
  EXPECT_EQ(form->modeCOMBO->currentIndex(), 0);
  EXPECT_EQ(form->SetSup->HelpForm(), nullptr);
  // The Help commands have nothing to show before the windows exist.
  form->Howtousethisprogram1->trigger();
  form->TechnicalSupport1->trigger();
  // Called directly, as a menu click would call it, with the form as sender.
  form->DisplayClick(form.get());
  // qWaitFor spins the event loop, which delivers the idle moment and lets the supporter build its
  // windows.
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->SetSup->HelpForm() != nullptr; }, 5000));
  // Once it has run, the handler is removed, so later idle moments do nothing.
  EXPECT_FALSE(static_cast<bool>(Application().OnIdle()));
}

TEST(MainForm, AFormGoneBeforeItsFirstIdleMomentTakesItsIdleHandlerAlong) {
  // The temporary form is destroyed within this statement, before any event loop runs, so its
  // handler never fires.
  NewForm().reset();
  EXPECT_FALSE(static_cast<bool>(Application().OnIdle()));
  // A second form's supporter builds its windows as before.
  auto form = NewForm();
  EXPECT_TRUE(QTest::qWaitFor([&] { return form->SetSup->HelpForm() != nullptr; }, 5000));
}

TEST(MainForm, HelpCommandsShowTheSupportersWindows) {
  // Collects any message boxes raised during the test; the end checks that the Help commands
  // raised none.
  MessageBoxRecorder boxes;
  auto form = NewForm();
  Application().SetMainForm(form.get());
  form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return form->SetSup->HelpForm() != nullptr; }, 5000));
  QWidget* help = form->SetSup->HelpForm();
  // The help window opens by itself shortly after the first idle moment.
  ASSERT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 5000));
  // The geometry is kept to show that triggering an already open window does not move it.
  const QRect where = help->geometry();
  form->Howtousethisprogram1->trigger();
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->geometry(), where);
  // Closing only hides the window; the same widget reappears on the next trigger.
  form->Closehelpdialog1Click(form.get());
  EXPECT_FALSE(help->isVisible());
  form->Howtousethisprogram1->trigger();
  EXPECT_TRUE(help->isVisible());

  // The technical support window exists once the help window does, but it stays hidden until it is
  // asked for.
  QWidget* tech = form->SetSup->TechForm();
  ASSERT_NE(tech, nullptr);
  EXPECT_FALSE(tech->isVisible());
  form->TechnicalSupport1->trigger();
  EXPECT_TRUE(tech->isVisible());
  // This product lists no cards: there is no installed-cards window to show.
  EXPECT_EQ(form->SetSup->PCIForm(), nullptr);
  // With no installed-cards window, Display must do nothing rather than report it, which the empty
  // recorder confirms.
  form->DisplayClick(form.get());
  EXPECT_TRUE(boxes.Boxes().empty());
  // Cleared so the application holds no pointer to this form once the test's unique_ptr destroys
  // it.
  Application().SetMainForm(nullptr);
}

}  // namespace
