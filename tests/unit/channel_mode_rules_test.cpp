// The channel mode rules as a plain value: every click from every mode, every list choice,
// names, keys and placements, against the table written out in the test support.

#include <gtest/gtest.h>

#include "app/plan/channel_mode_rules.h"
#include "support/mode_table.h"

using namespace BoardSetup;

namespace {

using mode_table::kAfterClick;
using mode_table::kDrawingNames;
using mode_table::kRows;

TChannelMode Entry(int index) { return *TChannelMode::FromEntry(index); }

class ModeRulesClick : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ModeRulesClick, LeadsToTheRowTheRulesName) {
  const auto [start, drawing] = GetParam();
  const TChannelMode after = Entry(start).Clicked(static_cast<TModeJumper>(drawing));
  EXPECT_EQ(after.EntryIndex(), kAfterClick[drawing][start]);
  EXPECT_EQ(after.Placement(), kRows[kAfterClick[drawing][start]].placement);
}

INSTANTIATE_TEST_SUITE_P(AllModesAllDrawings, ModeRulesClick,
                         ::testing::Combine(::testing::Range(0, kModeCount),
                                            ::testing::Range(0, kModeJumperCount)),
                         [](const auto& info) {
                           return "from" + std::to_string(std::get<0>(info.param)) + "_" +
                                  kDrawingNames[std::get<1>(info.param)];
                         });

class ModeRulesEntry : public ::testing::TestWithParam<int> {};

TEST_P(ModeRulesEntry, NamePlacementKeyAndIndexAgreeWithTheManual) {
  const int index = GetParam();
  const TChannelMode mode = Entry(index);
  EXPECT_EQ(mode.EntryIndex(), index);
  EXPECT_EQ(mode.Name(), QLatin1String(kRows[index].name));
  EXPECT_EQ(mode.Key(), QLatin1String(kRows[index].key));
  EXPECT_EQ(mode.Placement(), kRows[index].placement);
  // Each way back finds the same entry.
  EXPECT_EQ(TChannelMode::FromPlacement(kRows[index].placement), mode);
  EXPECT_EQ(TChannelMode::FromKey(QString::fromLatin1(kRows[index].key)), mode);
}

INSTANTIATE_TEST_SUITE_P(AllEntries, ModeRulesEntry, ::testing::Range(0, kModeCount));

TEST(ModeRules, TheFactoryModeIsRS232) {
  EXPECT_EQ(TChannelMode().Name(), QStringLiteral("RS 232 Mode"));
  EXPECT_EQ(TChannelMode().Placement(), kRows[0].placement);
}

TEST(ModeRules, IndexesOutsideTheListAreNoEntry) {
  for (int index : {-1, kModeCount, 100}) {
    EXPECT_FALSE(TChannelMode::FromEntry(index).has_value()) << index;
  }
}

TEST(ModeRules, PlacementsOutsideTheTableAreNoMode) {
  // The family cap right with only the termination fitted, and RS-232 with an RS-485 cap.
  EXPECT_FALSE(TChannelMode::FromPlacement({jsRight, false, false, true, false, false}).has_value());
  EXPECT_FALSE(TChannelMode::FromPlacement({jsLeft, true, false, false, false, false}).has_value());
}

TEST(ModeRules, KeysAreExactBarringSurroundingBlanks) {
  EXPECT_EQ(TChannelMode::FromKey(QStringLiteral(" rs485-4w ")), Entry(4));
  for (const char* bad : {"RS232", "rs485", "rs485-4w-", "", "off off"}) {
    EXPECT_FALSE(TChannelMode::FromKey(QLatin1String(bad)).has_value()) << bad;
  }
}

// The rules read the drawings' state after the clicked one has changed, so a click on an
// already capped two-wire member reads "now open" and gives four wires.
TEST(ModeRules, AfterClickReadsTheNewState) {
  TModePlacement twoWireTermWithRxOff = kRows[3].placement;
  twoWireTermWithRxOff.ModeRx = false;
  EXPECT_EQ(TChannelMode::AfterClick(mjModeRx, twoWireTermWithRxOff).EntryIndex(), 4);
  TModePlacement familyOpen = kRows[1].placement;
  familyOpen.modeJMP = jsOpen;
  EXPECT_EQ(TChannelMode::AfterClick(mjModeJMP, familyOpen).EntryIndex(), 6);
}

TEST(ModeRules, OwnChangeTogglesOneCapOrMovesTheFamilyCapOn) {
  EXPECT_EQ(WithOwnChange(kRows[0].placement, mjModeJMP).modeJMP, jsRight);
  EXPECT_EQ(WithOwnChange(kRows[1].placement, mjModeJMP).modeJMP, jsOpen);
  EXPECT_EQ(WithOwnChange(kRows[6].placement, mjModeJMP).modeJMP, jsLeft);
  TModePlacement expected = kRows[2].placement;
  expected.TxRxPlus = false;
  EXPECT_EQ(WithOwnChange(kRows[2].placement, mjTxRxPlus), expected);
}

}  // namespace
