// TPortTestWindow: the line test of one channel's port in a window.

#pragma once

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <memory>

#include "app/plan/channel_mode_rules.h"
#include "app/ports/plan_document.h"
#include "serial/line_test.h"

// The line test of one channel's port: through a loopback plug or to a peer port the user
// chooses among the plan's other ports (required for two-wire RS-485, where a port hears
// nothing of its own sending). The window follows the plan document: it always shows and tests
// the channel's port and mode as they are now, and a test running when either changes, or when
// its peer is no longer one of the plan's ports, is stopped, so that it never writes to a port
// that is not the channel's. Shows the progress, bytes sent and received, lost, wrong and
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

  TPortTestWindow(QWidget* parent, TPlanDocument* document, int channel);
  ~TPortTestWindow() override;

  int Channel() const { return FChannel; }
  // The port and mode the window shows, and a running test uses.
  const QString& Device() const { return FDevice; }
  QLabel* Heading() const { return FHeading; }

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
  // Shows the channel's port, mode and peers as the plan has them now; stops a test whose port,
  // mode or peer they no longer are.
  void FollowPlan();
  QList<TPeer> Peers() const;
  void Poll();
  void ShowProgress(const TLineTestProgress& progress);
  void Finish();
  void UpdateButtons();

  QPointer<TPlanDocument> FDocument;
  int FChannel = 0;
  QString FDevice;
  TChannelMode FMode;
  QLabel* FHeading = nullptr;
  QLabel* FTwoWireNote = nullptr;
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
