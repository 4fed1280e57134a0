// The channel plan kept in the settings store.

#pragma once

#include <QSettings>

#include "app/channel_plan.h"

// The channel plan in the settings store: one key per channel under [ChannelPlan], the
// mode's short key as its value ("rs485-2w-term"), so that a person can read and edit it.

// Reads the plan. A channel whose value is missing or not a known mode keeps the
// factory mode; nothing in the file can make this fail.
TChannelPlan LoadChannelPlan(QSettings& store);

// Writes the plan and flushes it to disk. QSettings writes a new file and renames it
// over the old one, so a crash while saving leaves the previous plan whole. Returns
// whether the file was written.
bool SaveChannelPlan(QSettings& store, const TChannelPlan& plan);
