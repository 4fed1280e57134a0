// The plan file: the channel plan and its ports as one document that the machine applies.

#pragma once

#include <QString>

#include "app/plan/channel_plan.h"
#include "app/ports/channel_ports.h"

// A plan file holds what the settings file holds of the plan, in the same INI form, and a
// version:
//
//   [Plan]
//   Version=1
//
//   [ChannelPlan]
//   A=rs485-2w
//   B=rs232
//   C=rs422
//   D=off
//
//   [ChannelPorts]
//   A=/dev/ttyS4
//   B=/dev/ttyS5
//   C=
//   D=
//
// Every channel has a mode and a port line; an empty port is a channel without a port. A file
// of a later version, or one that names no version, is not read.
constexpr int kPlanFileVersion = 1;

// The system plan: what the ports are set to at every start and whenever one appears.
QString SystemPlanPath();

struct TPlanFile {
  TChannelPlan Plan;
  TChannelPorts Ports;
};

// Reads a plan file. A missing file, one that cannot be read (a folder, a FIFO, over 1 MiB,
// not UTF-8, a line that is no setting), one of no or another version, a channel without a
// mode line and a port that is no device path are refused with one line naming the file and
// the reason. A mode that is not known leaves the channel not set (TChannelPlan::IsSet), with
// its value, so an apply names it.
bool ReadPlanFile(const QString& path, TPlanFile* plan, QString* error);

// The text of a plan file for `plan` (every channel must be set).
QByteArray PlanFileText(const TPlanFile& plan);

// Writes the plan file with the checked write (checked_file.h).
bool WritePlanFile(const QString& path, const TPlanFile& plan, QString* error);
