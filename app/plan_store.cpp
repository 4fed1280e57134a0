// Reading and writing the channel plan in the settings store.

#include "app/plan_store.h"

namespace {

constexpr auto kGroup = "ChannelPlan";

}  // namespace

TChannelPlan LoadChannelPlan(QSettings& store) {
  TChannelPlan plan;
  store.beginGroup(QLatin1String(kGroup));
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const QVariant value = store.value(TChannelPlan::ChannelLetter(channel));
    // A hand-edited file may hold a list or a number here; only a known key counts.
    if (value.typeId() != QMetaType::QString) continue;
    if (const auto mode = TChannelMode::FromKey(value.toString())) plan.SetMode(channel, *mode);
  }
  store.endGroup();
  return plan;
}

bool SaveChannelPlan(QSettings& store, const TChannelPlan& plan) {
  store.beginGroup(QLatin1String(kGroup));
  for (int channel = 0; channel < kChannelCount; ++channel) {
    store.setValue(TChannelPlan::ChannelLetter(channel), plan.Mode(channel).Key());
  }
  store.endGroup();
  store.sync();
  // A file that could not be parsed when it was read is replaced whole by this write;
  // its format error stays in the status, but only an access error means nothing was
  // written.
  return store.status() != QSettings::AccessError;
}
