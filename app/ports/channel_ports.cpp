// The channels' ports: the proposal from the ports found, and reading and writing them in the
// settings store.

#include "app/ports/channel_ports.h"

#include <algorithm>

using namespace BoardSetup;

namespace {

// The group under which every channel's port is stored. Key appends a slash and the channel's
// letter, so each channel gets its own entry inside this one section.
constexpr auto kGroup = "ChannelPorts";

}  // namespace

// An empty device means "no port" and passes. Any other path must start with "/dev/" and go past
// those five characters. It may not have a "." or ".." step or a control character. So
// "/dev/ttyS4" passes, while "/dev/" (size 5), "dev/ttyS4" and "/dev/../etc/x" each get the same
// one-line reason.
QString DevicePathProblem(const QString& device) {
  if (device.isEmpty()) return {};
  // Any character whose Unicode category is Other_Control, such as a tab or a newline, makes the
  // whole path unusable.
  const bool control =
      std::any_of(device.begin(), device.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
  // Splitting on '/' turns "/dev/../x" into "", "dev", "..", "x". A "." or ".." step is therefore
  // found only as a whole element, and a name such as "..x" or "tty.1" is not refused.
  const QStringList steps = device.split(u'/');
  const bool relativeSteps = steps.contains(QStringLiteral(".")) || steps.contains(QStringLiteral(".."));
  if (!device.startsWith(QLatin1String("/dev/")) || device.size() == 5 || relativeSteps || control)
    return QStringLiteral("give the device's full path under /dev, for example /dev/ttyS4");
  return {};
}

// The search runs from the first channel, so a device given to two channels is reported as the
// lower one. An empty device returns -1 at once, so unassigned channels never match one another.
int TChannelPorts::ChannelOf(const QString& device) const {
  if (device.isEmpty()) return -1;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (FPorts[channel] == device) return channel;
  }
  return -1;
}

// The proposal is all empty unless FirstCardWithPorts returns a card for kChannelCount. Otherwise
// channel n takes the card's port n in the card's own order, reading indexes 0 to kChannelCount -
// 1 of its Ports.
TChannelPorts TChannelPorts::Proposed(const QList<TSerialPortInfo>& ports) {
  TChannelPorts proposed;
  const QList<TSerialCard> cards = GroupIntoCards(ports);
  if (const TSerialCard* card = FirstCardWithPorts(cards, kChannelCount)) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
      proposed.SetPort(channel, card->Ports.at(channel).DeviceNode);
    }
  }
  return proposed;
}

namespace {

QString Key(int channel) {
  return QLatin1String(kGroup) + QLatin1Char('/') + TChannelPlan::ChannelLetter(channel);
}

}  // namespace

// True as soon as one channel's key is present, even with an empty value. A plan saved with every
// channel set to no port therefore still counts as the user's choice.
bool HasChannelPorts(const TSettingsFile& store) {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (store.Value(Key(channel)).has_value()) return true;
  }
  return false;
}

// A stored value that DevicePathProblem refuses is dropped, and the channel stays empty. An empty
// stored value passes the check and likewise leaves the channel empty.
TChannelPorts LoadChannelPorts(const TSettingsFile& store) {
  TChannelPorts ports;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const std::optional<QString> value = store.Value(Key(channel));
    if (value.has_value() && DevicePathProblem(*value).isEmpty()) ports.SetPort(channel, *value);
  }
  return ports;
}

TChannelPorts LoadOrProposeChannelPorts(const TSettingsFile& store, const QList<TSerialPortInfo>& ports) {
  return HasChannelPorts(store) ? LoadChannelPorts(store) : TChannelPorts::Proposed(ports);
}

// Example: before has A=/dev/ttyS4, and only A changes to /dev/ttyS5, so the map holds just A's
// key. With no before, or with Replace, all four keys are returned, empty ports included.
QMap<QString, QString> ChannelPortChanges(const std::optional<TChannelPorts>& before,
                                          const TChannelPorts& ports, TSettingsFile::TUnreadable unreadable) {
  QMap<QString, QString> changes;
  const bool replacing = unreadable == TSettingsFile::TUnreadable::Replace;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (replacing || !before.has_value() || before->Port(channel) != ports.Port(channel)) {
      changes.insert(Key(channel), ports.Port(channel));
    }
  }
  return changes;
}

TSettingsFile::TSaved SaveChannelPorts(const QString& path, const std::optional<TChannelPorts>& before,
                                       const TChannelPorts& ports, QString* error) {
  // The change list is built with the default Keep, the same mode then passed to the store's Save.
  const QMap<QString, QString> changes = ChannelPortChanges(before, ports);
  // When no channel differs from before, no file is opened, and the outcome is reported as Saved.
  if (changes.isEmpty()) return TSettingsFile::TSaved::Saved;
  return TSettingsFile::Save(path, changes, TSettingsFile::TUnreadable::Keep, error);
}
