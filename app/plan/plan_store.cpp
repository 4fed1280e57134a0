// Reading and writing the channel plan in the settings store.

#include "app/plan/plan_store.h"

using namespace BoardSetup;

namespace {

QString KeyOf(int channel) { return QStringLiteral("ChannelPlan/") + TChannelPlan::ChannelLetter(channel); }

}  // namespace

TChannelPlan LoadChannelPlan(const TSettingsFile& store) {
  TChannelPlan plan;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (store.Unreadable()) {
      plan.SetUnread(channel, QStringLiteral("file not readable"));
      continue;
    }
    const std::optional<QString> value = store.Value(KeyOf(channel));
    if (!value) continue;
    if (const auto mode = TChannelMode::FromKey(*value)) {
      plan.SetMode(channel, *mode);
    } else {
      plan.SetUnread(channel, *value);
    }
  }
  return plan;
}

TSettingsFile::TSaved SaveChannelPlan(const QString& path, const TChannelPlan& before,
                                      const TChannelPlan& plan, QString* error) {
  QMap<QString, QString> changes;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!plan.IsSet(channel)) continue;
    if (before.IsSet(channel) && before.Mode(channel) == plan.Mode(channel)) continue;
    changes.insert(KeyOf(channel), plan.Mode(channel).Key());
  }
  if (changes.isEmpty()) return TSettingsFile::TSaved::Saved;
  const auto unreadable =
      plan.AllSet() ? TSettingsFile::TUnreadable::Replace : TSettingsFile::TUnreadable::Keep;
  return TSettingsFile::Save(path, changes, unreadable, error);
}
