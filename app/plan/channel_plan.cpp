// TChannelPlan: the channels' letters and names, and setting all channels as the first.

#include "app/plan/channel_plan.h"

#include <QStringList>

using namespace BoardSetup;

// No range check: channels 0 to 3 give "A" to "D".
QString TChannelPlan::ChannelLetter(int channel) { return QString(QChar(u'A' + channel)); }

QString TChannelPlan::ChannelName(int channel) { return QStringLiteral("Channel ") + ChannelLetter(channel); }

std::optional<int> TChannelPlan::ChannelOfLetter(const QString& letter) {
  if (letter.size() != 1) return std::nullopt;
  // Case does not matter, so "b" gives 1. Longer strings and letters past D give nothing.
  const int channel = letter.at(0).toUpper().unicode() - u'A';
  if (channel < 0 || channel >= kChannelCount) return std::nullopt;
  return channel;
}

void TChannelPlan::SameAsFirst() {
  for (int channel = 1; channel < kChannelCount; ++channel) {
    // The unread marker is copied together with the mode, so an unset channel A leaves every
    // channel unset with A's saved value.
    FModes[channel] = FModes[0];
    FUnread[channel] = FUnread[0];
  }
}

TModePlacement TChannelPlan::ShownPlacement(int channel) const {
  // Only the family jumper is given (open); the five bools keep their false defaults, so no cap is
  // drawn.
  if (!IsSet(channel)) return TModePlacement{BoardSetup::jsOpen};
  return Mode(channel).Placement();
}

QString TChannelPlan::ShownModeName(int channel) const {
  return IsSet(channel) ? Mode(channel).Name() : QStringLiteral("Not set");
}

bool TChannelPlan::AllSet() const {
  // True only when no channel holds an unread saved value.
  for (const auto& unread : FUnread) {
    if (unread) return false;
  }
  return true;
}

QString TChannelPlan::UnsetChannelsText() const {
  QStringList parts;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (IsSet(channel)) continue;
    // One part per unset channel, in order A to D. The verb and pronoun follow the count. With
    // only C unset and a saved value "x", the text reads: Channel C (saved value "x") is not set:
    // the saved value could not be read as a mode; choose its mode first.
    parts << QStringLiteral("%1 (saved value \"%2\")").arg(ChannelName(channel), UnreadValue(channel));
  }
  if (parts.isEmpty()) return {};
  return QStringLiteral("%1 %2 not set: the saved value could not be read as a mode; choose %3 mode first")
      .arg(parts.join(QStringLiteral(", ")), parts.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"),
           parts.size() == 1 ? QStringLiteral("its") : QStringLiteral("their"));
}
