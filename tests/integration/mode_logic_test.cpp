// The channel mode list and the six jumper drawings of the product page, driven through
// the real main window: every click from every placement, every list choice from every
// placement, and the walks a technician makes.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <memory>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/combo_edit_field.h"
#include "app/page/main_form.h"
#include "support/mode_table.h"

using namespace BoardSetup;

namespace {

using mode_table::kAfterClick;
using mode_table::kDrawingNames;
using mode_table::kRows;

// Checks the channel mode list and the six jumper drawings through a real main form that each test
// builds and registers as the application's main form. A test reaches a start placement by
// choosing a list entry, then clicks a drawing or chooses another entry, and ExpectConsistent
// compares the placement and the list with a row of kRows and checks the wiring rules. The
// expected row after a click comes from kAfterClick. Drawing's values index kAfterClick and
// kDrawingNames, so their order must match those tables.
enum Drawing { kModeJMP, kModeTx, kModeRx, kTerm, kTxRxPlus, kTxRxMinus, kDrawingCount };

// Each test gets a fresh form, so no placement or list choice carries over from an earlier test.
std::unique_ptr<TMainForm> NewForm() {
  auto form = std::make_unique<TMainForm>();
  Application().SetMainForm(form.get());
  return form;
}

// A drawing index outside kModeJMP..kTxRxMinus falls through the switch and clicks nothing.
void Click(TMainForm& form, int drawing) {
  switch (drawing) {
    case kModeJMP: form.modeJMP->Click(); break;
    case kModeTx: form.ModeTx->Click(); break;
    case kModeRx: form.ModeRx->Click(); break;
    case kTerm: form.Term->Click(); break;
    case kTxRxPlus: form.TxRxPlus->Click(); break;
    case kTxRxMinus: form.TxRxMinus->Click(); break;
  }
}

// What a user does when picking an entry of the drop-down list.
void Choose(TMainForm& form, int index) {
  // QComboBox emits activated only on user interaction, not on setCurrentIndex. The index is set
  // first so that the handler sees the new entry when activated is emitted by hand.
  form.modeCOMBO->setCurrentIndex(index);
  emit form.modeCOMBO->activated(index);
}

// Reaching a start row depends on list choices working, which ModeChoice tests separately.
void StartAt(TMainForm& form, int row) { Choose(form, row); }

// The placement is one of the seven rows, the list shows that row, and the wiring rules
// hold.
void ExpectConsistent(const TMainForm& form, int row) {
  const TModePlacement p = form.ModeJumpers().Placement();
  EXPECT_EQ(p, kRows[row].placement);
  EXPECT_EQ(form.modeCOMBO->currentIndex(), row);
  EXPECT_EQ(form.modeCOMBO->currentText(), QLatin1String(kRows[row].name));
  // ModeRx, TxRxPlus and TxRxMinus always share one state. Any closed cap among ModeRx, Term,
  // TxRxPlus and TxRxMinus requires ModeTx, and ModeTx requires the family jumper to be right.
  EXPECT_TRUE(p.ModeRx == p.TxRxPlus && p.TxRxPlus == p.TxRxMinus);
  if (p.ModeRx || p.Term || p.TxRxPlus || p.TxRxMinus) {
    EXPECT_TRUE(p.ModeTx);
  }
  if (p.ModeTx) {
    EXPECT_EQ(p.modeJMP, jsRight);
  }
}

class ModeClick : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ModeClick, LeadsToTheRowTheRulesName) {
  // The expected row is kAfterClick[drawing][start]. For example, start 3 with kTerm reads
  // kAfterClick[3][3].
  const auto [start, drawing] = GetParam();
  auto form = NewForm();
  StartAt(*form, start);
  ExpectConsistent(*form, start);
  Click(*form, drawing);
  ExpectConsistent(*form, kAfterClick[drawing][start]);
}

INSTANTIATE_TEST_SUITE_P(AllPlacementsAllDrawings, ModeClick,
                         ::testing::Combine(::testing::Range(0, kModeCount),
                                            ::testing::Range(0, int(kDrawingCount))),
                         [](const auto& info) {
                           // Names read like "from3_" plus the drawing's name from kDrawingNames,
                           // so each start and drawing pair can be told apart in the test output.
                           return "from" + std::to_string(std::get<0>(info.param)) + "_" +
                                  kDrawingNames[std::get<1>(info.param)];
                         });

class ModeChoice : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ModeChoice, SetsTheEntrysRow) {
  const auto [start, entry] = GetParam();
  auto form = NewForm();
  StartAt(*form, start);
  Choose(*form, entry);
  ExpectConsistent(*form, entry);
}

INSTANTIATE_TEST_SUITE_P(AllPlacementsAllEntries, ModeChoice,
                         ::testing::Combine(::testing::Range(0, kModeCount), ::testing::Range(0, kModeCount)),
                         [](const auto& info) {
                           return "from" + std::to_string(std::get<0>(info.param)) + "_to" +
                                  std::to_string(std::get<1>(info.param));
                         });

TEST(ModeWalks, StartsAtRS232WithTheFamilyJumperLeft) {
  auto form = NewForm();
  ExpectConsistent(*form, 0);
  EXPECT_EQ(form->modeJMP->JumperState(), jsLeft);
}

TEST(ModeWalks, ThreeClicksOnTheFamilyJumperCycleWithAllCapsOff) {
  auto form = NewForm();
  // Starting at row 0, the clicks go to rows 1, 6 and back to 0.
  for (int expected : {1, 6, 0}) {
    form->modeJMP->Click();
    ExpectConsistent(*form, expected);
  }
}

struct Walk {
  const char* name;
  int start;
  int drawing;
  int expected;
};

class ModeWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(ModeWalk, EndsWhereTheTechnicianExpects) {
  auto form = NewForm();
  StartAt(*form, GetParam().start);
  Click(*form, GetParam().drawing);
  ExpectConsistent(*form, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Listed, ModeWalk,
                         ::testing::Values(Walk{"two_wire_term_ModeRx_gives_four_wire", 3, kModeRx, 4},
                                           Walk{"rs232_Term_gives_four_wire_term", 0, kTerm, 5},
                                           Walk{"rs232_TxRxPlus_gives_two_wire", 0, kTxRxPlus, 2},
                                           Walk{"two_wire_ModeTx_gives_rs422", 2, kModeTx, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Re-choosing the current entry must leave the placement and the list on row 3.
TEST(ModeList, ChoosingTheSelectedEntryChangesNothing) {
  auto form = NewForm();
  StartAt(*form, 3);
  Choose(*form, 3);
  ExpectConsistent(*form, 3);
}

TEST(ModeList, TypedTextSelectsNoEntryAndMovesNoJumper) {
  auto form = NewForm();
  StartAt(*form, 5);
  // Partial text in the edit field activates no entry, so the placement stays on row 5's.
  QTest::keyClicks(EditField(form->modeCOMBO), QStringLiteral("RS 4"));
  EXPECT_EQ(form->ModeJumpers().Placement(), kRows[5].placement);
}

TEST(ModeList, NoEntrySelectedChangesNoJumper) {
  auto form = NewForm();
  StartAt(*form, 2);
  // With no entry selected, calling the change handler directly must leave row 2's placement in
  // place.
  form->modeCOMBO->setCurrentIndex(-1);
  form->modeCOMBOChange(form->modeCOMBO);
  EXPECT_EQ(form->ModeJumpers().Placement(), kRows[2].placement);
}

}  // namespace
