// TChannelPorts: each channel's serial port, kept in the settings store beside the plan.

#pragma once

#include <QString>
#include <array>

#include "app/files/settings_store.h"
#include "app/plan/channel_plan.h"
#include "serial/serial_port_list.h"

// The serial port of each channel, A to D: a device node ("/dev/ttyS4"), or empty when the
// channel has none. It belongs to the channel plan and lives beside it in the settings
// store, under [ChannelPorts]; a channel the user left without a port is kept as an empty
// value, so it is not proposed again.
class TChannelPorts {
 public:
  QString Port(int channel) const { return FPorts.at(channel); }
  void SetPort(int channel, const QString& device) { FPorts.at(channel) = device; }
  bool Assigned(int channel) const { return !Port(channel).isEmpty(); }
  // The channel whose port `device` is, or -1.
  int ChannelOf(const QString& device) const;

  // A = the first port of the first four-port card, B its second ... ; all empty without one.
  static TChannelPorts Proposed(const QList<TSerialPortInfo>& ports);

  friend bool operator==(const TChannelPorts&, const TChannelPorts&) = default;

 private:
  std::array<QString, kChannelCount> FPorts{};
};

// Why `device` cannot be a channel's port, or empty when it can (empty too for no port): the
// one rule for a device path, for the saved ports, the command line's --port and every save. A
// port is a full path under /dev, without "." or ".." steps and without control characters.
QString DevicePathProblem(const QString& device);

// Whether the store holds the user's ports (possibly all "not assigned").
bool HasChannelPorts(const TSettingsFile& store);
// The saved ports; a value that is no device path ("/dev/...") counts as not assigned.
TChannelPorts LoadChannelPorts(const TSettingsFile& store);
// The saved ports, or, when none were ever saved, those proposed from `ports`.
TChannelPorts LoadOrProposeChannelPorts(const TSettingsFile& store, const QList<TSerialPortInfo>& ports);
// Saves the channels whose port differs from `before` (the ports as read or last saved), and
// all four when the file holds none yet, through the checked settings store: a port another
// program saved meanwhile keeps its value, and a file that could not be read is left alone.
// The keys and values SaveChannelPorts writes, for a save of more than the ports; with
// TUnreadable::Replace all four.
QMap<QString, QString> ChannelPortChanges(
    const std::optional<TChannelPorts>& before, const TChannelPorts& ports,
    TSettingsFile::TUnreadable unreadable = TSettingsFile::TUnreadable::Keep);
TSettingsFile::TSaved SaveChannelPorts(const QString& path, const std::optional<TChannelPorts>& before,
                                       const TChannelPorts& ports, QString* error);
