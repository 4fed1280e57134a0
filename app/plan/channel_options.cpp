// The one rule for options that give a channel a value: each channel once.

#include "app/plan/channel_options.h"

#include "app/files/shown_text.h"
#include "app/plan/channel_plan.h"

QString TChannelsGiven::Note(int channel, const QString& given) {
  if (const auto earlier = FGiven.constFind(channel); earlier != FGiven.constEnd()) {
    return QStringLiteral("--%1 %2 and --%1 %3: channel %4 given twice; give each channel once")
        .arg(FOption, ShownValue(*earlier), ShownValue(given), TChannelPlan::ChannelLetter(channel));
  }
  FGiven.insert(channel, given);
  return {};
}
