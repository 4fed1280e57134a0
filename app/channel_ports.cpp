/*
 * Maps each channel to a serial device path and keeps that map in a QSettings group, with one key
 * per channel letter. LoadOrProposeChannelPorts reads the stored map whenever the group holds any
 * key. Otherwise it proposes ports from the card that FirstCardWithPorts picks. SaveChannelPorts
 * writes every channel and syncs before it reports.
 */
#include "app/channel_ports.h"

namespace {

constexpr auto kGroup = "ChannelPorts";

bool IsDevicePath(const QString& value) {
  // Only paths under /dev/ with no "/../" step and no line break pass: "/dev/ttyS0" does,
  // "/dev/../etc/x" does not.
  return value.startsWith(QLatin1String("/dev/")) && !value.contains(QLatin1String("/../")) &&
         !value.contains(QLatin1Char('\n'));
}

}  // namespace

int TChannelPorts::ChannelOf(const QString& device) const {
  if (device.isEmpty()) return -1;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (FPorts[channel] == device) return channel;
  }
  return -1;
}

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

bool HasChannelPorts(QSettings& store) {
  store.beginGroup(QLatin1String(kGroup));
  // Any key counts, even one that Load later rejects, so a stored group is never swapped for a
  // proposal.
  const bool any = !store.childKeys().isEmpty();
  store.endGroup();
  return any;
}

TChannelPorts LoadChannelPorts(QSettings& store) {
  TChannelPorts ports;
  store.beginGroup(QLatin1String(kGroup));
  for (int channel = 0; channel < kChannelCount; ++channel) {
    const QVariant value = store.value(TChannelPlan::ChannelLetter(channel));
    // A channel whose value is not a string, or is not under /dev/, stays unset.
    if (value.typeId() == QMetaType::QString && IsDevicePath(value.toString())) {
      ports.SetPort(channel, value.toString());
    }
  }
  store.endGroup();
  return ports;
}

TChannelPorts LoadOrProposeChannelPorts(QSettings& store, const QList<TSerialPortInfo>& ports) {
  return HasChannelPorts(store) ? LoadChannelPorts(store) : TChannelPorts::Proposed(ports);
}

bool SaveChannelPorts(QSettings& store, const TChannelPorts& ports) {
  store.beginGroup(QLatin1String(kGroup));
  for (int channel = 0; channel < kChannelCount; ++channel) {
    store.setValue(TChannelPlan::ChannelLetter(channel), ports.Port(channel));
  }
  store.endGroup();
  store.sync();
  // Only an access error counts as a failure here.
  return store.status() != QSettings::AccessError;
}
