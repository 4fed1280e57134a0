// The calibration polling of the setup supporter: one tick reads every channel through the
// page's handler and writes the readings into the page's reading lists.

#include <QPointer>

#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/click_event.h"
#include "BoardSetup/platform/win32_message_box.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter_p.h"

namespace BoardSetup {

namespace {

constexpr unsigned kMissingHandlerFlags = MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND | MB_TOPMOST;
constexpr unsigned kTotalFailureFlags =
    MB_RETRYCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2 | MB_SETFOREGROUND | MB_TOPMOST;

template <class TControl>
TControl* ControlIn(const QPointer<TControl>* variable) {
  return variable != nullptr ? variable->data() : nullptr;
}

}  // namespace

void TSetupSupporter::CalibrationTick() {
  // Copies, because a handler may assign other handlers while it runs.
  const QPointer<TSetupSupporter> self(this);
  const TNotifyEvent beginCalib = d->FOnBeginCalib;
  emit calibrationTick();
  if (!self) return;
  if (beginCalib) beginCalib(this);
  if (!self) return;

  const TCalibEvent getCalibString = d->FOnGetCalibString;
  if (!getCalibString) {
    SetCalibrating(false);
    Application().MessageBox(QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
                             QStringLiteral("OnGetCalibString Not Assigned"), kMissingHandlerFlags);
    // The box runs a message loop of its own, in which the page may destroy the supporter.
    if (self) StopCalibration(this);
    return;
  }

  // The list is walked as it stands now; a handler that changes it affects the next walk.
  const QList<TCalibDisplay> displays = d->FCalibDisplays;
  for (const TCalibDisplay& display : displays) {
    if (QWidget* control = ControlIn(display.HideWhileRunning)) control->hide();
    if (!self) return;
  }

  bool itsAllBad = true;
  const int channels = d->FChannels;
  for (int channel = 0; channel < channels; ++channel) {
    const auto number = static_cast<std::uint8_t>(channel);
    const QString text = getCalibString(this, number, itsAllBad);
    if (!self) return;
    emit calibReading(number, text, itsAllBad);
    if (!self) return;
    ShowChannelReading(number, text);
    if (!self) return;
  }

  // With no channel to poll there is no reading that could have failed.
  if (channels == 0 || !itsAllBad) return;
  SetCalibrating(false);
  const int answer = Application().MessageBox(
      QStringLiteral(
          "Total A/D failure. The card may not be installed, or it may be installed at a different "
          "base address."),
      QStringLiteral("Total A/D failure"), kTotalFailureFlags);
  if (!self) return;
  if (answer == IDRETRY) {
    SetCalibrating(true);
  } else {
    StopCalibration(this);
  }
}

void TSetupSupporter::ShowChannelReading(std::uint8_t Channel, const QString& Text) {
  const QString line = QStringLiteral("Channel ") + QString::number(Channel) + QLatin1Char('\t') + Text;
  const QList<TCalibDisplay> displays = d->FCalibDisplays;
  for (const TCalibDisplay& display : displays) {
    QComboBox* readings = ControlIn(display.Readings);
    if (readings == nullptr) continue;
    // A list shorter than the channels grows to hold the reading instead of failing.
    while (readings->count() < Channel) readings->addItem(QString());
    if (readings->count() == Channel) {
      readings->addItem(line);
    } else {
      readings->setItemText(Channel, line);
    }
  }
}

void TSetupSupporter::StopCalibration(QObject* /*Sender*/) {
  if (d->FChangeButtons) {
    const QList<TCalibDisplay> displays = d->FCalibDisplays;
    for (const TCalibDisplay& display : displays) {
      QAbstractButton* button = ControlIn(display.Button);
      if (button == nullptr) continue;
      // The button gets the handler with the signal in front of it, so a page that only
      // connects the signal hears the click as well.
      const QPointer<TSetupSupporter> self(this);
      SetOnClick(button, [self, start = d->FOnStartButtonClick](QObject* sender) {
        if (self) emit self->startButtonClicked(sender);
        if (start) start(sender);
      });
      button->setText(QStringLiteral("Start"));
    }
  }
  SetCalibrating(false);
}

}  // namespace BoardSetup
