// TChannelPortControls: the Channel Plan window's serial ports, their lists, Test... and Apply
// to Ports.

#pragma once

#include <QComboBox>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <array>

#include "app/plan/channel_plan.h"
#include "app/ports/channel_ports.h"
#include "app/ports/plan_document.h"
#include "app/ports/port_test_window.h"
#include "serial/serial_port_list.h"

// The serial-port part of the Channel Plan window: per channel a port list ("Not assigned"
// and the ports found) with its Test... button, and the Apply to Ports button that sets the
// ports' RS-485 state from the plan. The ports are the plan document's: a choice here is a change
// of the document, and the lists follow every change of it (an undo, an opened plan file).
class TChannelPortControls : public QObject {
  Q_OBJECT

 public:
  // `window` is the plan window. The ports found on this machine are looked up now, unless the
  // document has been told them already.
  TChannelPortControls(QWidget* window, TPlanDocument* document);

  // The row's "Port:" line, made on first use inside `parent`.
  QWidget* RowWidget(int channel, QWidget* parent);
  QPushButton* ApplyButton() const { return FApply; }
  QComboBox* PortList(int channel) const { return FRows.at(channel).List; }
  QPushButton* TestButton(int channel) const { return FRows.at(channel).Test; }
  TPortTestWindow* TestWindow(int channel) const { return FRows.at(channel).Window; }
  // The window that showed the last application's outcome.
  QMessageBox* ApplyReport() const { return FReport; }

  const TChannelPorts& Ports() const { return FDocument->Ports(); }
  // Lists `available` in every row (the ports found on the machine).
  void SetAvailablePorts(const QList<TSerialPortInfo>& available) {
    FDocument->TakeAvailablePorts(available);
  }

  void ApplyToPorts();
  void OpenTest(int channel);

 private:
  struct TRow {
    QComboBox* List = nullptr;
    QPushButton* Test = nullptr;
    QPointer<TPortTestWindow> Window;
  };

  void FillList(int channel);
  void FillLists();
  void PortChosen(int channel);

  QWidget* FWindow = nullptr;
  TPlanDocument* FDocument = nullptr;
  std::array<TRow, kChannelCount> FRows{};
  QPushButton* FApply = nullptr;
  QPointer<QMessageBox> FReport;
};
