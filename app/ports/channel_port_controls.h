// TChannelPortControls: the Channel Plan window's serial ports, their lists, Test... and Apply
// to Ports.

#pragma once

#include <QComboBox>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <array>
#include <functional>
#include <optional>

#include "app/plan/channel_plan.h"
#include "app/ports/channel_ports.h"
#include "app/ports/port_test_window.h"
#include "serial/serial_port_list.h"

#include <QMessageBox>

// The serial-port part of the Channel Plan window: per channel a port list ("Not assigned"
// and the ports found) with its Test... button, and the Apply to Ports button that sets the
// ports' RS-485 state from the plan. The ports are kept in the settings store with the plan.
class TChannelPortControls : public QObject {
  Q_OBJECT

 public:
  using TPlanSource = std::function<TChannelPlan()>;

  // `window` is the plan window; `plan` gives its current plan.
  TChannelPortControls(QWidget* window, TPlanSource plan);

  // The row's "Port:" line, made on first use inside `parent`.
  QWidget* RowWidget(int channel, QWidget* parent);
  QPushButton* ApplyButton() const { return FApply; }
  QComboBox* PortList(int channel) const { return FRows.at(channel).List; }
  QPushButton* TestButton(int channel) const { return FRows.at(channel).Test; }
  TPortTestWindow* TestWindow(int channel) const { return FRows.at(channel).Window; }
  // The window that showed the last application's outcome.
  QMessageBox* ApplyReport() const { return FReport; }

  const TChannelPorts& Ports() const { return FPorts; }
  // Takes the ports of an opened plan file, shows and saves them.
  void SetPorts(const TChannelPorts& ports);
  // Lists `available` in every row (the ports found on the machine).
  void SetAvailablePorts(const QList<TSerialPortInfo>& available);

  void ApplyToPorts();
  void OpenTest(int channel);

 private:
  struct TRow {
    QComboBox* List = nullptr;
    QPushButton* Test = nullptr;
    QPointer<TPortTestWindow> Window;
  };

  void FillList(int channel);
  void PortChosen(int channel);
  void Save();

  QWidget* FWindow = nullptr;
  TPlanSource FPlan;
  TChannelPorts FPorts;
  // The ports as the settings file holds them, as far as this window knows; none saved yet: empty.
  std::optional<TChannelPorts> FSavedPorts;
  QList<TSerialPortInfo> FAvailable;
  std::array<TRow, kChannelCount> FRows{};
  QPushButton* FApply = nullptr;
  QPointer<QMessageBox> FReport;
  bool FSaveFailureShown = false;
};
