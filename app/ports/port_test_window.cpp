// TPortTestWindow: its controls, starting and stopping the test, and showing its progress.

#include "app/ports/port_test_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/ports/rs485_mode_map.h"

using namespace BoardSetup;

namespace {

constexpr int kBauds[] = {9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
constexpr int kDefaultBaud = 115200;
constexpr int kDefaultSeconds = 10;
constexpr int kPollMs = 100;
// Lines of text the result area shows without scrolling.
constexpr int kResultLines = 10;
// The width the window opens with, in average characters: a result line of the usual ports
// wraps in a few lines.
constexpr int kOpeningWidthChars = 64;

}  // namespace

TPortTestWindow::TPortTestWindow(QWidget* parent, const QString& channelName, const QString& device,
                                 TChannelMode mode, const QList<TPeer>& peers)
    : QDialog(parent), FDevice(device), FMode(mode) {
  setObjectName(QStringLiteral("PortTestWindow"));
  setWindowTitle(QStringLiteral("Test %1").arg(channelName));
  setModal(false);

  auto* layout = new QVBoxLayout(this);
  auto* heading = new QLabel(QStringLiteral("%1: %2, %3").arg(channelName, device, mode.Name()), this);
  heading->setWordWrap(true);
  layout->addWidget(heading);

  auto* form = new QFormLayout;
  FConnection = new QComboBox(this);
  FConnection->setObjectName(QStringLiteral("ConnectionList"));
  const bool twoWire = WiringOf(mode) == rwTwoWire;
  // A two-wire bus has one pair for both ways: a port does not hear itself, so only a
  // second port proves the channel.
  if (!twoWire) FConnection->addItem(QStringLiteral("Loopback plug on this port"), QString());
  for (const TPeer& peer : peers)
    FConnection->addItem(QStringLiteral("To %1").arg(peer.Caption), peer.Device);
  form->addRow(QStringLiteral("Co&nnection:"), FConnection);
  FBaud = new QComboBox(this);
  FBaud->setObjectName(QStringLiteral("BaudList"));
  for (int baud : kBauds) FBaud->addItem(QString::number(baud), baud);
  FBaud->setCurrentIndex(FBaud->findData(kDefaultBaud));
  form->addRow(QStringLiteral("&Baud rate:"), FBaud);
  FSeconds = new QSpinBox(this);
  FSeconds->setObjectName(QStringLiteral("SecondsBox"));
  FSeconds->setRange(1, 24 * 3600);
  FSeconds->setValue(kDefaultSeconds);
  FSeconds->setSuffix(QStringLiteral(" s"));
  form->addRow(QStringLiteral("&Duration:"), FSeconds);
  layout->addLayout(form);

  if (twoWire) {
    auto* note = new QLabel(
        peers.isEmpty() ? QStringLiteral("Two-wire RS-485 is tested port to port, and no other channel has a "
                                         "port. Give another channel a port in the Channel Plan and wire "
                                         "the two together.")
                        : QStringLiteral("Two-wire RS-485 is tested port to port: wire this port to the "
                                         "chosen one."),
        this);
    note->setObjectName(QStringLiteral("TwoWireNote"));
    note->setWordWrap(true);
    layout->addWidget(note);
  }

  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("TestProgress"));
  FProgress->setRange(0, 1000);
  FProgress->setValue(0);
  FProgress->setTextVisible(false);
  layout->addWidget(FProgress);
  // What the test found goes into an area of its own: however long the result, it wraps (and
  // scrolls) there, and the form above keeps its size.
  auto* results = new QWidget;
  results->setObjectName(QStringLiteral("ResultsPanel"));
  auto* resultsLayout = new QVBoxLayout(results);
  resultsLayout->setContentsMargins(0, 0, 0, 0);
  FCounts = new QLabel(results);
  FCounts->setObjectName(QStringLiteral("CountsLabel"));
  FCounts->setWordWrap(true);
  FCounts->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resultsLayout->addWidget(FCounts);
  FRate = new QLabel(results);
  FRate->setObjectName(QStringLiteral("RateLabel"));
  FRate->setWordWrap(true);
  resultsLayout->addWidget(FRate);
  FResult = new QLabel(results);
  FResult->setObjectName(QStringLiteral("ResultLabel"));
  FResult->setWordWrap(true);
  FResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  resultsLayout->addWidget(FResult);
  resultsLayout->addStretch();
  auto* resultArea = new QScrollArea(this);
  resultArea->setObjectName(QStringLiteral("ResultArea"));
  resultArea->setWidgetResizable(true);
  resultArea->setFrameShape(QFrame::NoFrame);
  resultArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resultArea->setWidget(results);
  // Room for the counts, the rate and a result of a few lines without scrolling.
  resultArea->setMinimumHeight(fontMetrics().lineSpacing() * kResultLines);
  layout->addWidget(resultArea, 1);
  ShowProgress({});

  auto* buttons = new QHBoxLayout;
  FStart = new QPushButton(QStringLiteral("St&art"), this);
  FStart->setObjectName(QStringLiteral("StartButton"));
  FStop = new QPushButton(QStringLiteral("S&top"), this);
  FStop->setObjectName(QStringLiteral("StopButton"));
  FClose = new QPushButton(QStringLiteral("&Close"), this);
  FClose->setObjectName(QStringLiteral("CloseButton"));
  for (QPushButton* button : {FStart, FStop, FClose}) button->setAutoDefault(false);
  buttons->addWidget(FStart);
  buttons->addWidget(FStop);
  buttons->addStretch();
  buttons->addWidget(FClose);
  layout->addLayout(buttons);

  connect(FStart, &QPushButton::clicked, this, &TPortTestWindow::StartTest);
  connect(FStop, &QPushButton::clicked, this, &TPortTestWindow::StopTest);
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
  FTimer.setInterval(kPollMs);
  connect(&FTimer, &QTimer::timeout, this, &TPortTestWindow::Poll);
  UpdateButtons();
  // Never wider than the screen it opens on; the user may make it narrower still.
  const int available = screen() != nullptr ? screen()->availableGeometry().width() * 9 / 10 : 1 << 16;
  resize(std::max(minimumSizeHint().width(),
                  std::min(available, fontMetrics().averageCharWidth() * kOpeningWidthChars)),
         sizeHint().height());
}

TPortTestWindow::~TPortTestWindow() {
  // The test's own destructor stops it, closes the ports and restores their settings.
  FTest.reset();
}

void TPortTestWindow::StartTest() {
  if (FTest || FConnection->count() == 0) return;
  TLineTestSettings settings;
  settings.Device = FDevice;
  settings.Peer = FConnection->currentData().toString();
  settings.Baud = FBaud->currentData().toInt();
  settings.Seconds = FSeconds->value();
  auto test = std::make_unique<TLineTest>(settings);
  QString error;
  if (!test->Open(&error)) {
    FResult->setText(QStringLiteral("Could not start: %1").arg(error));
    return;
  }
  FTest = std::move(test);
  FResult->setText(QStringLiteral("Sending the counting pattern..."));
  ShowProgress({});
  FTest->Start();
  FTimer.start();
  UpdateButtons();
}

void TPortTestWindow::StopTest() {
  if (!FTest) return;
  FTest->Stop();
  Finish();
}

void TPortTestWindow::Poll() {
  if (!FTest) return;
  const TLineTestProgress progress = FTest->Progress();
  ShowProgress(progress);
  if (progress.Finished) Finish();
}

void TPortTestWindow::ShowProgress(const TLineTestProgress& progress) {
  const double seconds = FTest ? FTest->Settings().Seconds : FSeconds->value();
  // A test that ran to its end shows full; one stopped or cut short shows where it ended.
  const bool whole = progress.Finished && !progress.Stopped && progress.Failure.isEmpty();
  FProgress->setValue(whole ? FProgress->maximum()
                            : static_cast<int>(std::min(1.0, progress.Elapsed / seconds) * 1000));
  FCounts->setText(
      QStringLiteral("Sent %1 bytes, received %2 bytes. Errors: %3 lost, %4 wrong, %5 out of order.")
          .arg(progress.BytesSent)
          .arg(progress.BytesReceived)
          .arg(progress.Frames.Lost)
          .arg(progress.Frames.Wrong)
          .arg(progress.Frames.OutOfOrder));
  const double lineRate = FBaud->currentData().toInt() / 10.0;
  const double rate = progress.Elapsed > 0 ? progress.BytesReceived / progress.Elapsed : 0;
  FRate->setText(QStringLiteral("Throughput %1 bytes/s of the line's %2 bytes/s (%3 %).")
                     .arg(rate, 0, 'f', 0)
                     .arg(lineRate, 0, 'f', 0)
                     .arg(100 * rate / lineRate, 0, 'f', 0));
}

void TPortTestWindow::Finish() {
  FTimer.stop();
  // Waits for the test's thread, which closes the ports and restores their settings.
  // Its thread notices a stop within a few tens of milliseconds.
  std::unique_ptr<TLineTest> test = std::move(FTest);
  test->Wait();
  ShowProgress(test->Progress());
  FResult->setText(test->Summary());
  test.reset();
  UpdateButtons();
}

void TPortTestWindow::UpdateButtons() {
  const bool running = FTest != nullptr;
  FStart->setEnabled(!running && FConnection->count() > 0);
  FStop->setEnabled(running);
  FConnection->setEnabled(!running);
  FBaud->setEnabled(!running);
  FSeconds->setEnabled(!running);
}

void TPortTestWindow::closeEvent(QCloseEvent* event) {
  StopTest();
  QDialog::closeEvent(event);
}

void TPortTestWindow::reject() {
  StopTest();
  QDialog::reject();
}
