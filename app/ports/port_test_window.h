// TPortTestWindow: the line test of one channel's port in a window.

#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "app/plan/channel_mode_rules.h"
#include "serial/line_test.h"

// The line test of one channel's port: through a loopback plug or to a peer port the user
// chooses among the plan's other ports (required for two-wire RS-485, where a port hears
// nothing of its own sending). Shows the progress, bytes sent and received, lost, wrong and
// out-of-order frames and the throughput against the line rate while it runs. Stop ends it at
// any moment; the ports are closed and their settings restored when the test ends, when the
// window closes and when the window goes away.
class TPortTestWindow : public QDialog {
  Q_OBJECT

 public:
  struct TPeer {
    QString Caption;  // "Channel B: /dev/ttyS5"
    QString Device;
  };

  TPortTestWindow(QWidget* parent, const QString& channelName, const QString& device, TChannelMode mode,
                  const QList<TPeer>& peers);
  ~TPortTestWindow() override;

  QComboBox* ConnectionList() const { return FConnection; }
  QComboBox* BaudList() const { return FBaud; }
  QSpinBox* SecondsBox() const { return FSeconds; }
  QPushButton* StartButton() const { return FStart; }
  QPushButton* StopButton() const { return FStop; }
  QProgressBar* ProgressBar() const { return FProgress; }
  QLabel* ResultLabel() const { return FResult; }
  QLabel* CountsLabel() const { return FCounts; }
  // Whether a test holds the ports open.
  bool Running() const { return FTest != nullptr; }

  void StartTest();
  void StopTest();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Poll();
  void ShowProgress(const TLineTestProgress& progress);
  void Finish();
  void UpdateButtons();

  QString FDevice;
  TChannelMode FMode;
  QComboBox* FConnection = nullptr;
  QComboBox* FBaud = nullptr;
  QSpinBox* FSeconds = nullptr;
  QProgressBar* FProgress = nullptr;
  QLabel* FCounts = nullptr;
  QLabel* FRate = nullptr;
  QLabel* FResult = nullptr;
  QPushButton* FStart = nullptr;
  QPushButton* FStop = nullptr;
  QPushButton* FClose = nullptr;
  QTimer FTimer;
  std::unique_ptr<TLineTest> FTest;
};
