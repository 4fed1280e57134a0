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
// saved), and only those, so that a channel another program saved meanwhile keeps its value.
// A channel that is not set is not written. While the file cannot be read it is left alone
// until every channel of the plan is set: then the user has chosen the whole plan anew.
TSettingsFile::TSaved SaveChannelPlan(const QString& path, const TChannelPlan& before,
                                      const TChannelPlan& plan, QString* error);
