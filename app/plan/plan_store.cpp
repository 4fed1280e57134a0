// Reading and writing the channel plan in the settings store.

#include "app/plan/plan_store.h"

using namespace BoardSetup;

namespace {

// What a channel reads as when the whole file could not be read: no value of its own.
const QString kFileNotReadable = QStringLiteral("file not readable");

QString KeyOf(int channel) { return QStringLiteral("ChannelPlan/") + TChannelPlan::ChannelLetter(channel); }

}  // namespace

TChannelPlan LoadChannelPlan(const TSettingsFile& store) {
  TChannelPlan plan;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (store.Unreadable()) {
      plan.SetUnread(channel, kFileNotReadable);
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

QMap<QString, QString> ChannelPlanChanges(const TChannelPlan& before, const TChannelPlan& plan,
                                          TSettingsFile::TUnreadable unreadable) {
  const bool replacing = unreadable == TSettingsFile::TUnreadable::Replace;
  QMap<QString, QString> changes;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!plan.IsSet(channel)) {
      // Undone back to a value that could not be read: the file gets that value back, so that it
      // says what the program shows. A channel of a file that could not be read has none.
      const bool undone = before.IsSet(channel) || before.UnreadValue(channel) != plan.UnreadValue(channel);
      if (undone && plan.UnreadValue(channel) != kFileNotReadable)
        changes.insert(KeyOf(channel), plan.UnreadValue(channel));
      continue;
    }
    // A file being replaced may have lost any value; it gets all the program holds.
    if (!replacing && before.IsSet(channel) && before.Mode(channel) == plan.Mode(channel)) continue;
    changes.insert(KeyOf(channel), plan.Mode(channel).Key());
  }
  return changes;
}

TSettingsFile::TSaved SaveChannelPlan(const QString& path, const TChannelPlan& before,
                                      const TChannelPlan& plan, QString* error,
                                      TSettingsFile::TUnreadable unreadable) {
  const QMap<QString, QString> changes = ChannelPlanChanges(before, plan, unreadable);
  if (changes.isEmpty()) return TSettingsFile::TSaved::Saved;
  return TSettingsFile::Save(path, changes, unreadable, error);
}
