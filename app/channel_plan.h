// TChannelPlan: the mode of each of the card's four channels, as one value.

#pragma once

#include <QString>
#include <array>
#include <optional>

#include "app/mode_rules.h"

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
  void SetMode(int channel, TChannelMode mode) { FModes.at(channel) = mode; }

  // Whether the channel is set otherwise than the card leaves the factory (RS-232).
  bool DiffersFromFactory(int channel) const { return !(Mode(channel) == TChannelMode()); }
  bool IsFactory() const { return *this == TChannelPlan(); }

  // Gives every channel channel A's mode.
  void SameAsFirst();
  void Reset() { *this = TChannelPlan(); }

  friend bool operator==(const TChannelPlan&, const TChannelPlan&) = default;

 private:
  std::array<TChannelMode, kChannelCount> FModes{};
};
