// TPortTestWindow: its controls, starting and stopping the test, and showing its progress.

#include "app/ports/port_test_window.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/ports/rs485_mode_map.h"

using namespace BoardSetup;

namespace {

// Starting values of the baud list and the duration box; the timer asks a running test for its
// progress every 100 ms, so the shown counts lag the test by at most that.
constexpr int kDefaultBaud = 115200;
constexpr int kDefaultSeconds = 10;
constexpr int kPollMs = 100;
// Lines of text the result area shows without scrolling.
constexpr int kResultLines = 10;
// The width the window opens with, in average characters: a result line of the usual ports
// wraps in a few lines.
constexpr int kOpeningWidthChars = 64;

}  // namespace

TPortTestWindow::TPortTestWindow(QWidget* parent, TPlanDocument* document, int channel)
    : QDialog(parent), FDocument(document), FChannel(channel) {
  setObjectName(QStringLiteral("PortTestWindow"));
  setWindowTitle(QStringLiteral("Test %1").arg(TChannelPlan::ChannelName(channel)));
  setModal(false);

  auto* layout = new QVBoxLayout(this);
  FHeading = new QLabel(this);
  FHeading->setObjectName(QStringLiteral("TestHeading"));
  FHeading->setWordWrap(true);
  layout->addWidget(FHeading);

  auto* form = new QFormLayout;
  FConnection = new QComboBox(this);
  FConnection->setObjectName(QStringLiteral("ConnectionList"));
  form->addRow(QStringLiteral("Co&nnection:"), FConnection);
  FBaud = new QComboBox(this);
  FBaud->setObjectName(QStringLiteral("BaudList"));
  // Each entry carries its baud as item data: StartTest reads it back for the test, and
  // ShowProgress divides it to get the line rate.
  for (const int baud : TLineTest::OfferedBauds()) FBaud->addItem(QString::number(baud), baud);
  FBaud->setCurrentIndex(FBaud->findData(kDefaultBaud));
  form->addRow(QStringLiteral("&Baud rate:"), FBaud);
  FSeconds = new QSpinBox(this);
  FSeconds->setObjectName(QStringLiteral("SecondsBox"));
  // At least one second, so the elapsed-to-duration ratio in ShowProgress never divides by zero;
  // at most one day, 86400 s.
  FSeconds->setRange(1, 24 * 3600);
  FSeconds->setValue(kDefaultSeconds);
  FSeconds->setSuffix(QStringLiteral(" s"));
  form->addRow(QStringLiteral("&Duration:"), FSeconds);
  layout->addLayout(form);

  FTwoWireNote = new QLabel(this);
  FTwoWireNote->setObjectName(QStringLiteral("TwoWireNote"));
  FTwoWireNote->setWordWrap(true);
  layout->addWidget(FTwoWireNote);

  FProgress = new QProgressBar(this);
  FProgress->setObjectName(QStringLiteral("TestProgress"));
  // The range 0 to 1000 gives steps of a tenth of a percent, matching the factor of 1000 that
  // ShowProgress applies to the elapsed fraction.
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
  // The panel takes the area's width, and with the horizontal bar off, long results wrap in the
  // labels instead of scrolling sideways.
  resultArea->setWidgetResizable(true);
  resultArea->setFrameShape(QFrame::NoFrame);
  resultArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  resultArea->setWidget(results);
  // Room for the counts, the rate and a result of a few lines without scrolling.
  resultArea->setMinimumHeight(fontMetrics().lineSpacing() * kResultLines);
  // A stretch of 1 gives the result area all extra height when the window grows, so the form and
  // buttons keep their size.
  layout->addWidget(resultArea, 1);
  // Fills the counts and rate with zeros before any test; with no test, the duration comes from
  // the box.
  ShowProgress({});

  auto* buttons = new QHBoxLayout;
  FStart = new QPushButton(QStringLiteral("St&art"), this);
  FStart->setObjectName(QStringLiteral("StartButton"));
  FStop = new QPushButton(QStringLiteral("S&top"), this);
  FStop->setObjectName(QStringLiteral("StopButton"));
  FClose = new QPushButton(QStringLiteral("&Close"), this);
  FClose->setObjectName(QStringLiteral("CloseButton"));
  // With auto-default off, none of these buttons becomes the dialog's default, so Enter in the
  // form neither starts nor closes anything.
  for (QPushButton* button : {FStart, FStop, FClose}) button->setAutoDefault(false);
  buttons->addWidget(FStart);
  buttons->addWidget(FStop);
  buttons->addStretch();
  buttons->addWidget(FClose);
  layout->addLayout(buttons);

  connect(FStart, &QPushButton::clicked, this, &TPortTestWindow::StartTest);
  connect(FStop, &QPushButton::clicked, this, &TPortTestWindow::StopTest);
  // Close goes through reject, which is overridden below to stop a running test before the dialog
  // hides.
  connect(FClose, &QPushButton::clicked, this, &QDialog::reject);
  FTimer.setInterval(kPollMs);
  connect(&FTimer, &QTimer::timeout, this, &TPortTestWindow::Poll);
  // Any change to the plan or its ports re-runs FollowPlan, which may stop a running test.
  connect(document, &TPlanDocument::planChanged, this, &TPortTestWindow::FollowPlan);
  connect(document, &TPlanDocument::portsChanged, this, &TPortTestWindow::FollowPlan);
  // Fills the heading and connection list for the current plan; on this first call the list was
  // empty, so its first entry stays selected.
  FollowPlan();
  // Never wider than the screen it opens on; the user may make it narrower still.
  const int available = screen() != nullptr ? screen()->availableGeometry().width() * 9 / 10 : 1 << 16;
  // For example, an average character of 8 px gives 512 px, which is capped at 90% of a 1920 px
  // screen (1728 px) but never below the layout's minimum width.
  resize(std::max(minimumSizeHint().width(),
                  std::min(available, fontMetrics().averageCharWidth() * kOpeningWidthChars)),
         sizeHint().height());
}

// For channel A, a channel that is unassigned, or whose device is the same as A's, is skipped,
// because testing a port against itself is a loopback.
QList<TPortTestWindow::TPeer> TPortTestWindow::Peers() const {
  // Only the plan's own ports are offered as peers.
  QList<TPeer> peers;
  // FDocument is a QPointer, so it reads as null once the document is destroyed; then nothing is
  // offered.
  if (!FDocument) return peers;
  const TChannelPorts& ports = FDocument->Ports();
  for (int other = 0; other < kChannelCount; ++other) {
    if (other == FChannel || !ports.Assigned(other) || ports.Port(other) == ports.Port(FChannel)) continue;
    peers.append({QStringLiteral("%1: %2").arg(TChannelPlan::ChannelName(other), ports.Port(other)),
                  ports.Port(other)});
  }
  return peers;
}

void TPortTestWindow::FollowPlan() {
  if (!FDocument) return;
  const QString device = FDocument->Ports().Port(FChannel);
  const TChannelMode mode = FDocument->Plan().Mode(FChannel);
  const QList<TPeer> peers = Peers();
  if (FTest) {
    const QString peer = FTest->Settings().Peer;
    // An empty peer is the loopback entry, which needs no other port and so is always kept.
    const bool peerKept = peer.isEmpty() || std::any_of(peers.begin(), peers.end(),
                                                        [&](const TPeer& p) { return p.Device == peer; });
    if (device == FDevice && mode == FMode && peerKept) return;
    // Finish, called by StopTest, writes the test's summary into FResult; the reason is then put
    // in front of that summary.
    StopTest();
    FResult->setText(
        QStringLiteral("Stopped because %1's port, mode or peer changed in the Channel Plan.\n%2")
            .arg(TChannelPlan::ChannelName(FChannel), FResult->text()));
  }
  FDevice = device;
  FMode = mode;
  const QString channelName = TChannelPlan::ChannelName(FChannel);
  FHeading->setText(device.isEmpty()
                        ? QStringLiteral("%1 has no port: choose one in the Channel Plan.").arg(channelName)
                        : QStringLiteral("%1: %2, %3").arg(channelName, device, mode.Name()));
  // The choice stays when it is still there.
  const QString chosen = FConnection->currentData().toString();
  // If the list was empty before (first call, or no port), the selection is left at the first
  // entry.
  const bool hadChoice = FConnection->count() > 0;
  FConnection->clear();
  const bool twoWire = WiringOf(mode) == rwTwoWire;
  if (!device.isEmpty()) {
    // A two-wire bus has one pair for both ways: a port does not hear itself, so only a
    // second port proves the channel.
    if (!twoWire) FConnection->addItem(QStringLiteral("Loopback plug on this port"), QString());
    for (const TPeer& peer : peers)
      FConnection->addItem(QStringLiteral("To %1").arg(peer.Caption), peer.Device);
  }
  // A choice that is gone gives findData -1, which max turns into 0, the first entry.
  if (hadChoice) FConnection->setCurrentIndex(std::max(0, FConnection->findData(chosen)));
  FTwoWireNote->setVisible(twoWire);
  FTwoWireNote->setText(
      peers.isEmpty() ? QStringLiteral("Two-wire RS-485 is tested port to port, and no other channel has a "
                                       "port. Give another channel a port in the Channel Plan and wire "
                                       "the two together.")
                      : QStringLiteral("Two-wire RS-485 is tested port to port: wire this port to the "
                                       "chosen one."));
  // Start is enabled only when the list has entries: the channel has a port, and it is either not
  // two-wire or has a peer.
  UpdateButtons();
}

TPortTestWindow::~TPortTestWindow() {
  // The test's own destructor stops it, closes the ports and restores their settings.
  FTest.reset();
}

void TPortTestWindow::StartTest() {
  // Does nothing while a test runs, with nothing to connect to, or when the channel has no port.
  if (FTest || FConnection->count() == 0 || FDevice.isEmpty()) return;
  TLineTestSettings settings;
  settings.Device = FDevice;
  settings.Peer = FConnection->currentData().toString();
  settings.Baud = FBaud->currentData().toInt();
  settings.Seconds = FSeconds->value();
  auto test = std::make_unique<TLineTest>(settings);
  QString error;
  // If opening fails, FTest stays null, so the window stays idle and only the error is shown.
  if (!test->Open(&error)) {
    FResult->setText(QStringLiteral("Could not start: %1").arg(error));
    return;
  }
  // The window takes ownership only after a successful Open, so Running() never reports a test
  // that could not open its ports.
  FTest = std::move(test);
  FResult->setText(QStringLiteral("Sending the counting pattern..."));
  // Clears the counts and bar of the previous run before the new one starts.
  ShowProgress({});
  FTest->Start();
  FTimer.start();
  UpdateButtons();
}

void TPortTestWindow::StopTest() {
  // Does nothing when idle, so closeEvent and reject can call it unconditionally.
  if (!FTest) return;
  FTest->Stop();
  Finish();
}

void TPortTestWindow::Poll() {
  if (!FTest) return;
  const TLineTestProgress progress = FTest->Progress();
  ShowProgress(progress);
  // Finish is called only once: it empties FTest, so any later Poll returns at once.
  if (progress.Finished) Finish();
}

void TPortTestWindow::ShowProgress(const TLineTestProgress& progress) {
  // While a test runs, its own duration is used; the box is disabled then anyway, so both agree.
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
  // Bytes per second at ten bit times per byte: 115200 baud gives 11520.
  const double lineRate = FBaud->currentData().toInt() / 10.0;
  // Zero elapsed time shows a rate of 0; for example, 57600 bytes received in 5 s is 11520
  // bytes/s, 100% at 115200 baud.
  const double rate = progress.Elapsed > 0 ? progress.BytesReceived / progress.Elapsed : 0;
  FRate->setText(QStringLiteral("Throughput %1 bytes/s of the line's %2 bytes/s (%3 %).")
                     .arg(rate, 0, 'f', 0)
                     .arg(lineRate, 0, 'f', 0)
                     .arg(100 * rate / lineRate, 0, 'f', 0));
}

void TPortTestWindow::Finish() {
  // Stops polling first, since the test is about to leave FTest.
  FTimer.stop();
  // Waits for the test's thread, which closes the ports and restores their settings.
  // Its thread notices a stop within a few tens of milliseconds.
  std::unique_ptr<TLineTest> test = std::move(FTest);
  test->Wait();
  // Read after Wait, so the counts include whatever the thread handled before it ended.
  ShowProgress(test->Progress());
  FResult->setText(test->Summary());
  test.reset();
  UpdateButtons();
}

void TPortTestWindow::UpdateButtons() {
  const bool running = FTest != nullptr;
  // The settings are locked during a run, so the values shown are the ones the running test uses.
  FStart->setEnabled(!running && FConnection->count() > 0);
  FStop->setEnabled(running);
  FConnection->setEnabled(!running);
  FBaud->setEnabled(!running);
  FSeconds->setEnabled(!running);
}

void TPortTestWindow::closeEvent(QCloseEvent* event) {
  // Closing the window by its title bar also stops a test, so no port is left open by a hidden
  // window.
  StopTest();
  QDialog::closeEvent(event);
}

void TPortTestWindow::reject() {
  StopTest();
  QDialog::reject();
}
