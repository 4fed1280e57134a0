// TChannelPlan: the channels' letters and names, and setting all channels as the first.

#include "app/channel_plan.h"

QString TChannelPlan::ChannelLetter(int channel) { return QString(QChar(u'A' + channel)); }

QString TChannelPlan::ChannelName(int channel) { return QStringLiteral("Channel ") + ChannelLetter(channel); }

std::optional<int> TChannelPlan::ChannelOfLetter(const QString& letter) {
  if (letter.size() != 1) return std::nullopt;
  const int channel = letter.at(0).toUpper().unicode() - u'A';
  if (channel < 0 || channel >= kChannelCount) return std::nullopt;
  return channel;
}

void TChannelPlan::SameAsFirst() {
  for (int channel = 1; channel < kChannelCount; ++channel) FModes[channel] = FModes[0];
}
