// The plan of four channels: names, letters, the factory mark, copying A and resetting.

#include <gtest/gtest.h>

#include "app/plan/channel_plan.h"

using namespace BoardSetup;

namespace {

// A default-constructed plan counts as factory both as a whole and channel by channel, with every
// channel on the RS 232 entry.
TEST(ChannelPlan, StartsAtTheFactoryPlacementOnEveryChannel) {
  const TChannelPlan plan;
  EXPECT_TRUE(plan.IsFactory());
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_EQ(plan.Mode(channel).Name(), QStringLiteral("RS 232 Mode"));
    EXPECT_FALSE(plan.DiffersFromFactory(channel));
  }
}

// ChannelOfLetter turns a channel's letter back into its index in either case, so "B" and "b" both
// give 1. A letter past D, an empty string, two letters, a digit or "@" give no channel.
TEST(ChannelPlan, NamesAndLettersGoBothWays) {
  const char* names[] = {"Channel A", "Channel B", "Channel C", "Channel D"};
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_EQ(TChannelPlan::ChannelName(channel), QLatin1String(names[channel]));
    EXPECT_EQ(TChannelPlan::ChannelOfLetter(TChannelPlan::ChannelLetter(channel)), channel);
    EXPECT_EQ(TChannelPlan::ChannelOfLetter(TChannelPlan::ChannelLetter(channel).toLower()), channel);
  }
  for (const char* bad : {"E", "", "AB", "1", "@"}) {
    EXPECT_FALSE(TChannelPlan::ChannelOfLetter(QLatin1String(bad)).has_value()) << bad;
  }
}

// Changing only channel 2 marks just that channel as differing, and that one channel is enough to
// make IsFactory false.
TEST(ChannelPlan, OnlyChangedChannelsDifferFromFactory) {
  TChannelPlan plan;
  plan.SetMode(2, TChannelMode(TChannelMode::cmDisabled));
  EXPECT_FALSE(plan.DiffersFromFactory(0));
  EXPECT_TRUE(plan.DiffersFromFactory(2));
  EXPECT_FALSE(plan.IsFactory());
}

// SameAsFirst copies A's two-wire mode over every channel, D's own RS-422 choice included, and
// Reset then makes the whole plan factory again.
TEST(ChannelPlan, SameAsFirstCopiesAAndResetUndoesEverything) {
  TChannelPlan plan;
  plan.SetMode(0, TChannelMode(TChannelMode::cmTwoWireTerm));
  plan.SetMode(3, TChannelMode(TChannelMode::cmRS422));
  plan.SameAsFirst();
  for (int channel = 0; channel < kChannelCount; ++channel) {
    EXPECT_EQ(plan.Mode(channel), TChannelMode(TChannelMode::cmTwoWireTerm)) << channel;
  }
  plan.Reset();
  EXPECT_TRUE(plan.IsFactory());
}

}  // namespace
