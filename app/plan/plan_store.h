// The channel plan kept in the settings store.

#pragma once

#include "app/files/settings_store.h"
#include "app/plan/channel_plan.h"

// The channel plan in the settings store: one key per channel under [ChannelPlan], the
// mode's short key as its value ("rs485-2w-term").

// Reads the plan. A channel with no value has the factory mode (it was never chosen). A value
// that is not a known mode, or a file that cannot be read, makes the channel not set (see
// TChannelPlan::IsSet): it is never read as some other mode.
TChannelPlan LoadChannelPlan(const TSettingsFile& store);

// Saves the channels in which `plan` differs from `before` (the plan as it was read or last
// saved), and only those, into the file as it is now, so that a channel another program saved
// meanwhile keeps its value, and every other group, key and comment stays. A channel that is not
// set is not written. A file that cannot be read is left alone (Kept) unless the user chose to
// replace it (TUnreadable::Replace): then every channel that is set is written.
// The keys and values SaveChannelPlan writes, for a save of more than the plan.
QMap<QString, QString> ChannelPlanChanges(const TChannelPlan& before, const TChannelPlan& plan,
                                          TSettingsFile::TUnreadable unreadable);
TSettingsFile::TSaved SaveChannelPlan(
    const QString& path, const TChannelPlan& before, const TChannelPlan& plan, QString* error,
    TSettingsFile::TUnreadable unreadable = TSettingsFile::TUnreadable::Keep);
