// TChannelPortControls: filling the port lists, keeping the choice, applying the plan to the
// ports and opening a line test.

#include "app/ports/channel_port_controls.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QSocketNotifier>

#include "app/ports/port_apply.h"
#include "serial/stop_signals.h"

using namespace BoardSetup;

namespace {

// Tooltip text: the parts present, joined by commas; the port index is always included, while bus,
// ids, UART type, I/O base and description appear only when known.
QString Details(const TSerialPortInfo& port) {
  QStringList parts;
  if (!port.Bus.isEmpty()) parts << QStringLiteral("%1 %2").arg(port.Bus.toUpper(), port.Slot);
  if (port.HasIds) parts << port.Ids();
  parts << QStringLiteral("port %1").arg(port.PortIndex);
  if (!port.UartType.isEmpty()) parts << port.UartType;
  if (!port.IoBase.isEmpty()) parts << port.IoBase;
  if (!port.Description.isEmpty()) parts << port.Description;
  return parts.join(QStringLiteral(", "));
}

// A window that holds a port open lets go of it when the program is told to end: the
// event loop ends and the windows close their tests on the way out.
void QuitOnStopSignals() {
  // Runs at most once per process; if there is no stop-signal descriptor or no application yet, it
  // gives up and is not retried.
  static bool installed = false;
  if (installed) return;
  installed = true;
  InstallStopSignals();
  if (StopSignalFd() < 0 || QCoreApplication::instance() == nullptr) return;
  // Parented to the application, so the notifier lives until the application ends. A stop signal
  // makes the descriptor readable, and quit ends the event loop.
  auto* notifier = new QSocketNotifier(StopSignalFd(), QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(),
                   &QCoreApplication::quit);
}

}  // namespace

// The ports are listed only when the document has no listing yet, so several windows on one
// document share one scan. The rows' lists do not exist yet; FillList skips them until RowWidget
// makes them.
TChannelPortControls::TChannelPortControls(QWidget* window, TPlanDocument* document)
    : QObject(window), FWindow(window), FDocument(document) {
  connect(document, &TPlanDocument::portsChanged, this, &TChannelPortControls::FillLists);
  connect(document, &TPlanDocument::availablePortsChanged, this, &TChannelPortControls::FillLists);
  if (!document->PortsListed()) document->TakeAvailablePorts(ListSerialPorts());
  FApply = new QPushButton(QStringLiteral("Apply to &Ports"), window);
  FApply->setObjectName(QStringLiteral("ApplyToPortsButton"));
  FApply->setAutoDefault(false);
  FApply->setToolTip(QStringLiteral("Set each channel's serial port to its mode's RS-485 state"));
  connect(FApply, &QPushButton::clicked, this, &TChannelPortControls::ApplyToPorts);
}

// Each call builds a new line; FRows.at throws for a channel outside 0..kChannelCount−1.
QWidget* TChannelPortControls::RowWidget(int channel, QWidget* parent) {
  TRow& row = FRows.at(channel);
  auto* line = new QWidget(parent);
  line->setObjectName(QStringLiteral("PortLine") + TChannelPlan::ChannelLetter(channel));
  auto* layout = new QHBoxLayout(line);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(QStringLiteral("Port:"), line);
  row.List = new QComboBox(line);
  row.List->setObjectName(QStringLiteral("PortList") + TChannelPlan::ChannelLetter(channel));
  row.List->setAccessibleName(TChannelPlan::ChannelName(channel) + QStringLiteral(" port"));
  row.List->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  label->setBuddy(row.List);
  row.Test = new QPushButton(QStringLiteral("Test..."), line);
  row.Test->setObjectName(QStringLiteral("TestButton") + TChannelPlan::ChannelLetter(channel));
  row.Test->setAutoDefault(false);
  layout->addWidget(label);
  layout->addWidget(row.List, 1);
  layout->addWidget(row.Test);
  // activated fires only on the user's choice, not on FillList's setCurrentIndex, so refilling a
  // list never writes a port back to the document.
  connect(row.List, &QComboBox::activated, this, [this, channel] { PortChosen(channel); });
  connect(row.Test, &QPushButton::clicked, this, [this, channel] { OpenTest(channel); });
  FillList(channel);
  return line;
}

void TChannelPortControls::FillLists() {
  for (int channel = 0; channel < kChannelCount; ++channel) FillList(channel);
}

// Rebuilds the list from scratch on every document change. `listed` starts true for an unassigned
// channel, so only a saved, missing port adds a "(not found)" entry.
void TChannelPortControls::FillList(int channel) {
  TRow& row = FRows.at(channel);
  if (row.List == nullptr) return;
  const TChannelPorts& ports = FDocument->Ports();
  row.List->clear();
  row.List->addItem(QStringLiteral("Not assigned"), QString());
  bool listed = ports.Port(channel).isEmpty();
  for (const TSerialPortInfo& port : FDocument->AvailablePorts()) {
    // A console port is marked but still offered; the item's data is always the bare device node
    // that the document stores.
    row.List->addItem(port.Console ? port.DeviceNode + QStringLiteral(" (console)") : port.DeviceNode,
                      port.DeviceNode);
    row.List->setItemData(row.List->count() - 1, Details(port), Qt::ToolTipRole);
    listed = listed || port.DeviceNode == ports.Port(channel);
  }
  // A saved port that is not there now stays the channel's until the user changes it.
  if (!listed) row.List->addItem(ports.Port(channel) + QStringLiteral(" (not found)"), ports.Port(channel));
  // findData gives −1 when nothing matches, and max(0, …) then selects "Not assigned".
  row.List->setCurrentIndex(std::max(0, row.List->findData(ports.Port(channel))));
  row.Test->setEnabled(ports.Assigned(channel));
}

void TChannelPortControls::PortChosen(int channel) {
  // The document saves the choice and hands it back to the lists.
  FDocument->ChangePort(channel, FRows.at(channel).List->currentData().toString());
}

// Sets the ports from the document's saved plan and ports, then reports each line. `failed`
// decides both the header and the icon, and the reboot note is added only if at least one port
// took its setting.
void TChannelPortControls::ApplyToPorts() {
  // The ports shown are the ones saved, and so the ones `--apply-ports` sets as well.
  const QList<TPortApplyLine> lines = ApplyPlanToPorts(FDocument->Plan(), FDocument->Ports());
  QStringList text;
  int failed = 0;
  for (const TPortApplyLine& line : lines) {
    text << DescribeApplyLine(line);
    if (!line.Result.Ok()) ++failed;
  }
  QString message;
  if (lines.isEmpty()) {
    message = QStringLiteral("No channel has a serial port. Choose the ports in the rows' Port lists first.");
  } else {
    message = (failed == 0 ? QStringLiteral("Every port took its setting:")
                           : QStringLiteral("%1 of %2 ports were not set and keep their earlier setting:")
                                 .arg(failed)
                                 .arg(lines.size())) +
              QStringLiteral("\n\n") + text.join(QLatin1Char('\n'));
    // The advice is for ports that took a setting.
    if (failed < lines.size()) message += QStringLiteral("\n\n") + UntilRebootNote();
  }
  // The previous report is closed; WA_DeleteOnClose deletes it and the QPointer goes null. open()
  // shows the new one window-modal without blocking.
  if (FReport) FReport->close();
  FReport = new QMessageBox(failed == 0 ? QMessageBox::Information : QMessageBox::Warning,
                            QStringLiteral("Apply to Ports"), message, QMessageBox::Ok, FWindow);
  FReport->setObjectName(QStringLiteral("ApplyReport"));
  FReport->setAttribute(Qt::WA_DeleteOnClose);
  FReport->setTextInteractionFlags(Qt::TextSelectableByMouse);
  FReport->open();
}

// An unassigned channel opens nothing. One test window per row is reused while it is open; once
// closed it is deleted, its QPointer goes null, and the next call makes a new one.
void TChannelPortControls::OpenTest(int channel) {
  if (!FDocument->Ports().Assigned(channel)) return;
  QuitOnStopSignals();
  TRow& row = FRows.at(channel);
  if (!row.Window) {
    row.Window = new TPortTestWindow(FWindow, FDocument, channel);
    row.Window->setAttribute(Qt::WA_DeleteOnClose);
  }
  row.Window->show();
  row.Window->raise();
  row.Window->activateWindow();
}
