// The channel plan in the program: loaded at start, changed in the plan window opened from
// the Settings menu, saved as it changes and found again by the next start; the jumper card
// exported from the File menu's path; a failed save or export said once, plainly.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/combo_edit_field.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/board/board_highlight.h"
#include "BoardSetup/setupctrls/board/board_image.h"
#include "app/page/channel_plan_window.h"
#include "app/page/main_form.h"
#include "app/printing/card_printer.h"
#include "app/view/board_mark.h"
#include "app/view/view_zoom.h"
#include "support/test_support.h"

using namespace BoardSetup;

namespace {

// A configuration folder of the test's own, as the user's would be.
struct ConfigFolder {
  QTemporaryDir dir;
  QByteArray previous = qgetenv("XDG_CONFIG_HOME");

  ConfigFolder() { qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit()); }
  ~ConfigFolder() { qputenv("XDG_CONFIG_HOME", previous); }

  QString SettingsFile() const { return dir.filePath(QStringLiteral("NbQuadportSetup/Settings.ini")); }
  void Write(const QByteArray& bytes) const {
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile file(SettingsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
};

struct Program {
  MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form = std::make_unique<TMainForm>();

  Program() { Application().SetMainForm(form.get()); }
  ~Program() {
    Application().SetOnIdle({});
    Application().SetMainForm(nullptr);
  }

  TChannelPlanWindow* OpenPlan() {
    form->ChannelPlan1->trigger();
    return form->PlanWindow();
  }
};

TEST(ChannelPlanProgram, TheSavedPlanIsLoadedAtStartAndShownInTheWindow) {
  ConfigFolder config;
  config.Write("[ChannelPlan]\nA=rs422\nC=rs485-2w-term\nD=nonsense\n");
  Program program;
  EXPECT_EQ(program.form->Plan().Mode(0).Name(), QStringLiteral("RS 422 Mode"));
  EXPECT_EQ(program.form->Plan().Mode(2).Name(), QStringLiteral("RS 485 Two Wire Mode-TERM"));
  // A value that is no mode is not taken for one: the channel is not set, and the window says so.
  EXPECT_FALSE(program.form->Plan().IsSet(3));
  EXPECT_EQ(program.form->Plan().UnreadValue(3), QStringLiteral("nonsense"));
  TChannelPlanWindow* window = program.OpenPlan();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->ModeList(2)->currentText(), QStringLiteral("RS 485 Two Wire Mode-TERM"));
  EXPECT_EQ(window->ModeList(3)->currentIndex(), -1);
  EXPECT_TRUE(window->FactoryMark(3)->text().contains(QStringLiteral("Not set")));
  EXPECT_TRUE(window->FactoryMark(3)->toolTip().contains(QStringLiteral("nonsense")));
  EXPECT_TRUE(program.boxes.Boxes().empty()) << "one unreadable value is shown where it is, not in a message";
  // One window per program: the command shows the same one again.
  window->close();
  EXPECT_EQ(program.OpenPlan(), window);
  EXPECT_TRUE(window->isVisible());
}

TEST(ChannelPlanProgram, ChangesAreSavedAndFoundAgainByTheNextStart) {
  ConfigFolder config;
  {
    Program program;
    TChannelPlanWindow* window = program.OpenPlan();
    window->ModeList(1)->setCurrentIndex(6);
    emit window->ModeList(1)->activated(6);
    window->Jumpers(3).Term->Click();
    EXPECT_TRUE(QFile::exists(config.SettingsFile()));
    EXPECT_TRUE(program.boxes.Boxes().empty());
  }
  Program next;
  EXPECT_EQ(next.form->Plan().Mode(1).Name(), QStringLiteral("Channel Disabled"));
  EXPECT_EQ(next.form->Plan().Mode(3).Name(), QStringLiteral("RS 485 Four Wire Mode-TERM"));
  EXPECT_FALSE(next.form->Plan().DiffersFromFactory(0));
}

TEST(ChannelPlanProgram, TheWindowEditsTheFormsOnePlan) {
  ConfigFolder config;
  Program program;
  TChannelPlanWindow* window = program.OpenPlan();
  // A plan set on the form while the window is open is the one the window shows and edits.
  TChannelPlan plan;
  plan.SetMode(0, TChannelMode(TChannelMode::cmFourWire));
  program.form->ChangePlan(plan);
  EXPECT_EQ(window->ModeList(0)->currentText(), plan.Mode(0).Name());
  window->ModeList(2)->setCurrentIndex(6);
  emit window->ModeList(2)->activated(6);
  EXPECT_EQ(program.form->Plan().Mode(0), plan.Mode(0));
  EXPECT_EQ(program.form->Plan().Mode(2).Name(), QStringLiteral("Channel Disabled"));
}

TEST(ChannelPlanProgram, TheBlocksNamesAreInTheMainWindowsFace) {
  ConfigFolder config;
  Program program;
  TChannelPlanWindow* window = program.OpenPlan();
  const QFontInfo page(program.form->font());
  const auto* block = window->Row(0)->findChild<QWidget*>(QStringLiteral("BlockA"));
  ASSERT_NE(block, nullptr);
  const QList<QLabel*> names = block->findChildren<QLabel*>();
  ASSERT_FALSE(names.isEmpty());
  for (const QLabel* name : names) {
    EXPECT_EQ(QFontInfo(name->font()).family(), page.family()) << name->text().toStdString();
    EXPECT_EQ(QFontInfo(name->font()).pixelSize(), page.pixelSize()) << name->text().toStdString();
  }
}

TEST(ChannelPlanProgram, AFailedSaveIsSaidOnceAndThePlanStaysInUse) {
  ConfigFolder config;
  // A file where the settings folder should be: nothing can be saved under it.
  QFile blocker(config.dir.filePath(QStringLiteral("NbQuadportSetup")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Program program;
  TChannelPlanWindow* window = program.OpenPlan();
  window->ModeList(0)->setCurrentIndex(1);
  emit window->ModeList(0)->activated(1);
  window->ModeList(0)->setCurrentIndex(2);
  emit window->ModeList(0)->activated(2);
  ASSERT_EQ(program.boxes.Boxes().size(), 1u);
  EXPECT_TRUE(program.boxes.Boxes()[0].text.contains(QStringLiteral("could not be saved")));
  EXPECT_EQ(program.form->Plan().Mode(0).Name(), QStringLiteral("RS 485 Two Wire Mode"));
}

// The zoom is remembered through the same checked save: a failure is said (once, with the plan's).
TEST(ChannelPlanProgram, AFailedZoomSaveIsSaidAndAPlanSaveAddsNoSecondMessage) {
  ConfigFolder config;
  // A folder where the lock file should be: no save can take the lock.
  config.Write("[ChannelPlan]\nA=off\n");
  ASSERT_TRUE(QDir().mkdir(config.SettingsFile() + QStringLiteral(".lock")));
  Program program;
  program.form->ViewZoom->ZoomIn();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.boxes.Boxes().empty(); }, 10000))
      << "the zoom save was not told";
  ASSERT_EQ(program.boxes.Boxes().size(), 1u);
  EXPECT_TRUE(program.boxes.Boxes()[0].text.contains(QStringLiteral("Settings.ini.lock")))
      << program.boxes.Boxes()[0].text.toStdString();
  TChannelPlanWindow* window = program.OpenPlan();
  window->ModeList(1)->setCurrentIndex(1);
  emit window->ModeList(1)->activated(1);
  EXPECT_EQ(program.boxes.Boxes().size(), 1u);
  EXPECT_EQ(program.form->Plan().Mode(1).Name(), QStringLiteral("RS 422 Mode"));
}

TEST(ChannelPlanProgram, ExportWritesTheCardOfThePlanAndSaysWhyWhenItCannot) {
  ConfigFolder config;
  config.Write("[ChannelPlan]\nB=rs485-4w\n");
  Program program;
  QTemporaryDir out;
  const QString txt = out.filePath(QStringLiteral("card.txt"));
  ASSERT_TRUE(program.form->ExportJumperCardTo(txt));
  QFile file(txt);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Channel B: RS 485 Four Wire Mode\n"));
  EXPECT_TRUE(program.boxes.Boxes().empty());

  EXPECT_FALSE(program.form->ExportJumperCardTo(out.filePath(QStringLiteral("missing/card.pdf"))));
  ASSERT_EQ(program.boxes.Boxes().size(), 1u);
  EXPECT_TRUE(program.boxes.Boxes()[0].text.startsWith(QStringLiteral("Cannot write")));
  EXPECT_EQ(program.boxes.Boxes()[0].caption, QStringLiteral("Export Jumper Card"));
}

// Printing needs the print module, which the program loads at the first Print; where it is
// missing (as beside this test program), the user is told so and pointed at the export, and the
// program goes on.
TEST(ChannelPlanProgram, PrintWithoutThePrintModuleSaysSoAndPointsToTheExport) {
  ConfigFolder config;
  config.Write("[ChannelPlan]\nA=rs232\nB=rs422\nC=rs232\nD=off\n");
  Program program;
  ASSERT_TRUE(program.form->Plan().AllSet());
  for (const QString& place : CardPrint::ModuleCandidates(QCoreApplication::applicationDirPath()))
    ASSERT_FALSE(QFile::exists(place)) << place.toStdString();
  program.form->PrintJumperCard1->trigger();
  ASSERT_EQ(program.boxes.Boxes().size(), 1u);
  const MessageBoxRecorder::Box& box = program.boxes.Boxes()[0];
  EXPECT_EQ(box.caption, QStringLiteral("Print Jumper Card"));
  EXPECT_TRUE(box.text.startsWith(
      QStringLiteral("The printing part of the program could not be loaded: card-print.so "
                     "was not found")))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(QStringLiteral("File, Export Jumper Card"))) << box.text.toStdString();
  EXPECT_EQ(box.flags, unsigned(MB_OK | MB_ICONEXCLAMATION));
}

TEST(ChannelPlanProgram, TheMarkOnTheRealPhotographLiesInTheModeSettingsCircle) {
  ConfigFolder config;
  Program program;
  QCursor::setPos(0, 0);
  program.form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(program.form.get()));
  TChannelPlanWindow* window = program.OpenPlan();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  const QRect circle = program.form->ModeHLT->geometry();
  QRect previous;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    // Focus on a row's list selects the row, as Tab does.
    window->ModeList(channel)->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->SelectedChannel() == channel; }, 5000));
    const QRect marked = window->BoardMark()->MarkedRect();
    EXPECT_TRUE(circle.contains(marked)) << "channel " << channel;
    EXPECT_GT(marked.left(), previous.right()) << "blocks run from A on the left to D on the right";
    previous = marked;
  }
  window->close();
  EXPECT_FALSE(window->BoardMark()->isVisible());
}

// A settings file the program cannot read: said once at the start, every channel not set, no
// card until each is chosen, and the file never written over: each change is kept in the
// program, the user is asked, and only the user's Replace (after being told what it loses)
// writes it.
TEST(ChannelPlanProgram, AnUnreadableFileIsSaidOnceAndReplacedOnlyOnTheUsersWord) {
  ConfigFolder config;
  const QByteArray garbage("\x00\x01 not settings \xff\n", 18);
  config.Write(garbage);
  const auto fileBytes = [&] {
    QFile file(config.SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  };
  Program program;
  ASSERT_TRUE(QTest::qWaitFor([&] { return !program.boxes.Boxes().empty(); }, 5000));
  ASSERT_EQ(program.boxes.Boxes().size(), 1u);
  EXPECT_TRUE(program.boxes.Boxes()[0].text.contains(config.SettingsFile()))
      << program.boxes.Boxes()[0].text.toStdString();
  EXPECT_FALSE(program.form->Plan().AllSet());

  // Neither the printer nor the export is offered a card with channels not set.
  program.form->PrintJumperCard1->trigger();
  program.form->ExportJumperCard1->trigger();
  ASSERT_EQ(program.boxes.Boxes().size(), 3u);
  EXPECT_TRUE(program.boxes.Boxes()[1].text.contains(QStringLiteral("Channel A")));
  EXPECT_EQ(program.boxes.Boxes()[1].caption, QStringLiteral("Print Jumper Card"));
  EXPECT_EQ(program.boxes.Boxes()[2].caption, QStringLiteral("Export Jumper Card"));
  QTemporaryDir out;
  EXPECT_FALSE(program.form->ExportJumperCardTo(out.filePath(QStringLiteral("card.txt"))));
  EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("card.txt"))));

  TChannelPlanWindow* window = program.OpenPlan();
  const QList<int> entries{0, 0, 0, 6};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    window->ModeList(channel)->setCurrentIndex(entries[channel]);
    emit window->ModeList(channel)->activated(entries[channel]);
    EXPECT_EQ(fileBytes(), garbage) << "channel " << channel << ": a file that cannot be read is not written";
    EXPECT_TRUE(program.form->StatusText().contains(QStringLiteral("Change kept, not saved: Cannot read ")))
        << program.form->StatusText().toStdString();
  }
  EXPECT_TRUE(program.form->Plan().AllSet());
  EXPECT_TRUE(program.form->StatusText().contains(QStringLiteral("line 1: ")))
      << program.form->StatusText().toStdString();
  QMessageBox* question = program.form->SaveProblemBox();
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->isVisible());
  EXPECT_TRUE(question->text().contains(config.SettingsFile())) << question->text().toStdString();

  // Replace, answered No at the confirmation: nothing is written and the question stays.
  program.boxes.SetAnswer(IDNO);
  question->findChild<QPushButton*>(QStringLiteral("ReplaceButton"))->click();
  // The boxes so far: the start's, the printer's, the export's and the refused export's.
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.boxes.Boxes().size() == 5u; }, 5000));
  EXPECT_EQ(program.boxes.Boxes()[4].caption, QStringLiteral("Replace Settings File"));
  EXPECT_TRUE(program.boxes.Boxes()[4].text.contains(QStringLiteral("This is lost: line 1: ")))
      << program.boxes.Boxes()[4].text.toStdString();
  EXPECT_EQ(fileBytes(), garbage);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return program.form->SaveProblemBox() != nullptr && program.form->SaveProblemBox()->isVisible();
      },
      5000));

  // Replace, confirmed: the line that is no setting goes, the plan is written.
  program.boxes.SetAnswer(IDYES);
  program.form->SaveProblemBox()->findChild<QPushButton*>(QStringLiteral("ReplaceButton"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return fileBytes() != garbage; }, 5000));
  EXPECT_EQ(fileBytes(), QByteArray("[ChannelPlan]\nA=rs232\nB=rs232\nC=rs232\nD=off\n"));
  EXPECT_TRUE(program.form->StatusText().contains(QStringLiteral("Plan saved to ")))
      << program.form->StatusText().toStdString();
  EXPECT_TRUE(program.form->ExportJumperCardTo(out.filePath(QStringLiteral("card.txt"))));
  EXPECT_EQ(program.boxes.Boxes().size(), 6u) << "the confirmation was the only other message";
}

// A save never loses what it did not change: the whole file stays but the changed channel; a
// line that is no setting added meanwhile stops the next save, which the status line says,
// also after the next change and after Undo; Retry once the file is mended saves it all.
TEST(ChannelPlanProgram, ASaveKeepsTheWholeFileAndTheStatusLineSaysWhatHappened) {
  ConfigFolder config;
  const QByteArray whole(
      "; kept by hand\n[View]\nFitToWindow=false\nZoom=1\n\n[ChannelPlan]\nA=rs422\nB=rs485-2w\n"
      "C=rs485-4w-term\nD=off\n\n[ChannelPorts]\nA=/dev/ttyS4\nB=\nC=\nD=\n");
  config.Write(whole);
  const auto fileBytes = [&] {
    QFile file(config.SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  };
  Program program;
  const auto choose = [&](int entry) {
    program.form->modeCOMBO->setCurrentIndex(entry);
    program.form->modeCOMBOChange(program.form->modeCOMBO);
  };
  choose(0);
  QByteArray expected = whole;
  expected.replace("A=rs422", "A=rs232");
  EXPECT_EQ(fileBytes(), expected);
  EXPECT_TRUE(program.form->StatusText().endsWith(QStringLiteral("Plan saved to ") + config.SettingsFile()));

  QByteArray bad = expected;
  bad.replace("Zoom=1\n", "Zoom=1\nZoom 2\n");
  config.Write(bad);
  choose(6);
  EXPECT_EQ(fileBytes(), bad);
  const QString kept = QStringLiteral(
                           "Change kept, not saved: Cannot read %1: it does not hold settings "
                           "(line 5: \"Zoom 2\")")
                           .arg(config.SettingsFile());
  EXPECT_TRUE(program.form->StatusText().endsWith(kept)) << program.form->StatusText().toStdString();
  ASSERT_NE(program.form->SaveProblemBox(), nullptr);
  // Keep Unsaved: the question goes and does not come back for the same problem.
  program.form->SaveProblemBox()->findChild<QPushButton*>(QStringLiteral("KeepUnsavedButton"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return program.form->SaveProblemBox() == nullptr; }, 5000));
  choose(1);
  EXPECT_TRUE(program.form->StatusText().endsWith(kept)) << program.form->StatusText().toStdString();
  EXPECT_EQ(program.form->SaveProblemBox(), nullptr);
  program.form->Undo1->trigger();
  EXPECT_EQ(program.form->Plan().Mode(0).EntryIndex(), 6);
  EXPECT_TRUE(program.form->StatusText().endsWith(kept))
      << "undo is a change too: " << program.form->StatusText().toStdString();
  EXPECT_EQ(fileBytes(), bad);

  // The file mended, the next change saves everything not yet saved, into the file as it is.
  config.Write(expected);
  program.form->Redo1->trigger();
  QByteArray mended = expected;
  mended.replace("A=rs232", "A=rs422");
  EXPECT_EQ(fileBytes(), mended);
  EXPECT_TRUE(program.form->StatusText().endsWith(QStringLiteral("Plan saved to ") + config.SettingsFile()));
}

// A save that fails says so on the status line until a save succeeds: never an earlier "saved".
TEST(ChannelPlanProgram, AFailedSaveIsOnTheStatusLineUntilASaveSucceeds) {
  ConfigFolder config;
  Program program;
  const auto choose = [&](int entry) {
    program.form->modeCOMBO->setCurrentIndex(entry);
    program.form->modeCOMBOChange(program.form->modeCOMBO);
  };
  choose(1);
  EXPECT_TRUE(program.form->StatusText().contains(QStringLiteral("Plan saved to ")));
  // The settings file's name taken by a folder: nothing can be written there.
  ASSERT_TRUE(QFile::remove(config.SettingsFile()));
  ASSERT_TRUE(QDir().mkdir(config.SettingsFile()));
  for (const char* step : {"change", "next change", "undo"}) {
    if (QByteArray(step) == "undo") {
      program.form->Undo1->trigger();
    } else {
      choose(QByteArray(step) == "change" ? 2 : 3);
    }
    EXPECT_FALSE(program.form->StatusText().contains(QStringLiteral("saved to"))) << step;
    EXPECT_TRUE(program.form->StatusText().contains(QStringLiteral("not saved: ")))
        << step << ": " << program.form->StatusText().toStdString();
  }
  ASSERT_TRUE(QDir().rmdir(config.SettingsFile()));
  choose(5);
  EXPECT_TRUE(program.form->StatusText().contains(QStringLiteral("Plan saved to ")));
}

// A channel saved as a typo has no mode anywhere: the popup selects no entry and says "Not set",
// its drawings and the plan window's have no cap, the status line and the outline say so; the
// card and Apply to Ports refuse it. Choosing a mode sets it.
TEST(ChannelPlanProgram, AChannelSavedAsATypoIsNotSetEverywhere) {
  ConfigFolder config;
  config.Write("[ChannelPlan]\nA=rs999\nB=rs422\n");
  Program program;
  const TModePlacement noCaps{jsOpen};
  EXPECT_EQ(program.form->modeCOMBO->currentIndex(), -1);
  EXPECT_EQ(program.form->modeCOMBO->currentText(), QString());
  EXPECT_EQ(EditField(program.form->modeCOMBO)->placeholderText(), QStringLiteral("Not set"));
  EXPECT_EQ(program.form->ModeJumpers().Placement(), noCaps);
  EXPECT_EQ(program.form->StatusText().section(QStringLiteral(" | "), 0, 0),
            QStringLiteral("Channel A: Not set"));
  EXPECT_FALSE(program.form->StatusText().contains(QStringLiteral("RS 232")));
  TChannelPlanWindow* window = program.OpenPlan();
  EXPECT_EQ(window->Jumpers(0).Placement(), noCaps);
  EXPECT_EQ(window->ModeList(0)->currentIndex(), -1);
  EXPECT_TRUE(window->BoardMark()->NotSet());
  EXPECT_EQ(window->Jumpers(1).Placement(), TChannelMode(TChannelMode::cmRS422).Placement());

  // Channel B selected shows its mode; back on A, a mode chosen sets it everywhere.
  window->SelectChannel(1);
  EXPECT_EQ(program.form->modeCOMBO->currentIndex(), 1);
  EXPECT_TRUE(EditField(program.form->modeCOMBO)->placeholderText().isEmpty());
  EXPECT_FALSE(window->BoardMark()->NotSet());
  window->SelectChannel(0);
  EXPECT_EQ(program.form->modeCOMBO->currentIndex(), -1);
  program.form->modeCOMBO->setCurrentIndex(2);
  program.form->modeCOMBOChange(program.form->modeCOMBO);
  EXPECT_TRUE(program.form->Plan().IsSet(0));
  EXPECT_EQ(window->Jumpers(0).Placement(), TChannelMode(TChannelMode::cmTwoWire).Placement());
  EXPECT_FALSE(window->BoardMark()->NotSet());
  // Undo takes it back to not set, in the file too.
  program.form->Undo1->trigger();
  EXPECT_FALSE(program.form->Plan().IsSet(0));
  EXPECT_EQ(program.form->ModeJumpers().Placement(), noCaps);
  QFile file(config.SettingsFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[ChannelPlan]\nA=rs999\nB=rs422\n"));
}

}  // namespace
