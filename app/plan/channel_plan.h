// TChannelPlan: the mode of each of the card's four channels, as one value.

#pragma once

#include <QString>
#include <array>
#include <optional>

#include "app/plan/channel_mode_rules.h"

constexpr int kChannelCount = 4;

// The mode of each of the card's four channels, A to D. A plain value: the plan window,
// the jumper card and the settings file all pass it around by copy.
class TChannelPlan {
 public:
  // "A" to "D".
  static QString ChannelLetter(int channel);
  // "Channel A" to "Channel D".
  static QString ChannelName(int channel);
  // The channel of a letter "A" to "D" (also lower case), or nothing.
  static std::optional<int> ChannelOfLetter(const QString& letter);

  TChannelMode Mode(int channel) const { return FModes.at(channel); }
  // Choosing a mode also sets a channel that was not set.
  void SetMode(int channel, TChannelMode mode) {
    FModes.at(channel) = mode;
    FUnread.at(channel).reset();
  }

  // A channel whose saved value could not be read is not set: it has no mode the user chose, so
  // nothing is printed for it until a mode is chosen. Its Mode() meanwhile is the factory mode,
  // for drawings that need one. The saved value is kept to be shown ("rs485-4wterm").
  bool IsSet(int channel) const { return !FUnread.at(channel).has_value(); }
  QString UnreadValue(int channel) const { return FUnread.at(channel).value_or(QString()); }
  void SetUnread(int channel, const QString& savedValue) {
    FModes.at(channel) = TChannelMode();
    FUnread.at(channel) = savedValue;
  }
  bool AllSet() const;
  // What the drawings show for a channel: its mode's placement, or no cap at all while it is not
  // set (the selector left bare, as the card draws a channel without a mode), so that no mode is
  // ever shown for a channel that has none.
  TModePlacement ShownPlacement(int channel) const;
  // The mode's name as every window shows it: "Not set" while the channel is not set.
  QString ShownModeName(int channel) const;
  // One sentence naming every channel that is not set and its saved value, or empty when all
  // are set.
  QString UnsetChannelsText() const;

  // Whether the channel is set otherwise than the card leaves the factory (RS-232).
  bool DiffersFromFactory(int channel) const { return !(Mode(channel) == TChannelMode()); }
  bool IsFactory() const { return *this == TChannelPlan(); }

  // Gives every channel channel A's mode (or leaves them all not set with it).
  void SameAsFirst();
  void Reset() { *this = TChannelPlan(); }

  friend bool operator==(const TChannelPlan&, const TChannelPlan&) = default;

 private:
  std::array<TChannelMode, kChannelCount> FModes{};
  std::array<std::optional<QString>, kChannelCount> FUnread{};
};
