// TSetupSupporter: the page's non-visual supporter that names the card and builds its windows.

#pragma once

#include "BoardSetup/boardsetup_export.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "BoardSetup/platform/events.h"
#include "BoardSetup/setupctrls/supporter/help_form.h"
#include "BoardSetup/setupctrls/supporter/pci_form.h"
#include "BoardSetup/setupctrls/supporter/tech_form.h"

namespace BoardSetup {

class TMessageTimer;

// Describes one installed card; an empty text lists nothing for it.
using TPCIEvent = std::function<QString(QObject* Sender, std::int32_t CardIndex)>;
// One channel's calibration reading; a channel that reads well clears ItsAllBad.
using TCalibEvent = std::function<QString(QObject* Sender, std::uint8_t Channel, bool& ItsAllBad)>;

/// One place on a page where calibration shows. Each member names the variable that holds the
/// control, so every use works on whatever control the variable holds at that moment. The
/// variables are guarded pointers: a control destroyed while its variable still names it reads
/// as no control, never as a dangling one.
///
/// \code
/// QPointer<QComboBox> readings = new QComboBox(page);  // a member of the page
/// supporter->AddCalibDisplay({&readings, &calibrateButton, &hint, 0});
/// \endcode
struct BOARDSETUP_EXPORT TCalibDisplay {
  QPointer<QComboBox>* Readings = nullptr;        // one reading line per channel
  QPointer<QAbstractButton>* Button = nullptr;    // the calibration button
  QPointer<QWidget>* HideWhileRunning = nullptr;  // hidden at every calibration tick
  std::int32_t Tag = 0;                           // for the page's own use
};

/// The non-visual component that carries the product's identity. At the application's first
/// idle moment it builds the header label on the main form and the help, technical support
/// and (for pages that describe installed cards) installed-cards windows; its one timer then
/// opens the help window and, in products that calibrate, polls the calibration readings.
///
/// \code
/// auto* supporter = new TSetupSupporter(form);
/// supporter->SetCardNameA(QStringLiteral("RELAY-1"));
/// Application().SetOnIdle([supporter](QObject* s, bool& done) { supporter->FirstIdle(s, done); });
/// \endcode
class BOARDSETUP_EXPORT TSetupSupporter : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString CompanyName READ CompanyName WRITE SetCompanyName NOTIFY companyNameChanged)
  Q_PROPERTY(QString CardNameA READ CardNameA WRITE SetCardNameA NOTIFY cardNameAChanged)
  Q_PROPERTY(QString CardNameB READ CardNameB WRITE SetCardNameB NOTIFY cardNameBChanged)
  Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE SetUseCardNameB NOTIFY useCardNameBChanged)
  Q_PROPERTY(QString CallHow READ CallHow WRITE SetCallHow NOTIFY callHowChanged)
  Q_PROPERTY(bool MultiPort READ MultiPort WRITE SetMultiPort NOTIFY multiPortChanged)
  Q_PROPERTY(quint8 Channels READ Channels WRITE SetChannels NOTIFY channelsChanged)
  Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE SetChangeButtons NOTIFY changeButtonsChanged)
  Q_PROPERTY(bool bSeries READ bSeries WRITE SetbSeries NOTIFY bSeriesChanged)
  // The declared defaults, which a stored page leaves out. ChangeButtons is declared False
  // although a new supporter starts True, so a page that does not mention it gets True.
  Q_CLASSINFO("default:UseCardNameB", "false")
  Q_CLASSINFO("default:MultiPort", "false")
  Q_CLASSINFO("default:Channels", "8")
  Q_CLASSINFO("default:ChangeButtons", "false")
  Q_CLASSINFO("default:bSeries", "true")

 public:
  static constexpr int kTimerInterval = 100;
  // The display list is walked with an 8-bit counter.
  static constexpr int kMaxCalibDisplays = 256;

  explicit TSetupSupporter(QObject* owner = nullptr);
  ~TSetupSupporter() override;

  const QString& CompanyName() const;
  void SetCompanyName(const QString& value);
  const QString& CardNameA() const;
  void SetCardNameA(const QString& value);
  const QString& CardNameB() const;
  void SetCardNameB(const QString& value);
  bool UseCardNameB() const;
  void SetUseCardNameB(bool value);
  const QString& CallHow() const;
  void SetCallHow(const QString& value);
  bool MultiPort() const;
  void SetMultiPort(bool value);
  std::uint8_t Channels() const;
  void SetChannels(std::uint8_t value);
  bool ChangeButtons() const;
  void SetChangeButtons(bool value);
  bool bSeries() const;
  void SetbSeries(bool value);

  // CardNameB when UseCardNameB is set, else CardNameA.
  QString CardName() const;

  // Events. Assigning OnBeginCalib re-evaluates the timer.
  const TNotifyEvent& OnBeginCalib() const;
  void SetOnBeginCalib(TNotifyEvent event);
  const TPCIEvent& OnGetCardString() const;
  void SetOnGetCardString(TPCIEvent event);
  const TCalibEvent& OnGetCalibString() const;
  void SetOnGetCalibString(TCalibEvent event);
  const TNotifyEvent& OnStopButtonClick() const;
  void SetOnStopButtonClick(TNotifyEvent event);
  const TNotifyEvent& OnStartButtonClick() const;
  void SetOnStartButtonClick(TNotifyEvent event);

  // What the supporter has built on the main form; empty until the first idle moment.
  QLabel* HeaderLabel() const;
  // The header's font, for a page that leaves room for the header before it is built.
  static QFont HeaderFont();
  THelpForm* HelpForm() const;
  TTechForm* TechForm() const;
  TPCIForm* PCIForm() const;

  // The one-shot handler of the application's idle event: removes itself, then builds.
  void FirstIdle(QObject* Sender, bool& Done);
  // Hides the window on which the sender (a control) sits.
  void CloseButtonClick(QObject* Sender);
  // Shows the installed-cards window.
  void DisplayPCIClick(QObject* Sender);

  // Calibration: starts or stops the polling timer.
  bool Calibrating() const;
  void SetCalibrating(bool Value);
  // Ends calibration and gives the buttons back their Start state.
  void StopCalibration(QObject* Sender);
  // Writes one channel's reading line into every display's reading list.
  void ShowChannelReading(std::uint8_t Channel, const QString& Text);

  // The calibration displays, walked in order. Entries beyond the last one that the 8-bit
  // walk reaches are refused.
  const QList<TCalibDisplay>& CalibDisplays() const;
  bool AddCalibDisplay(const TCalibDisplay& display);
  void ClearCalibDisplays();

 signals:
  // Emitted after the setter has stored the new value; never by a value that stays.
  void companyNameChanged(const QString& value);
  void cardNameAChanged(const QString& value);
  void cardNameBChanged(const QString& value);
  void useCardNameBChanged(bool value);
  void callHowChanged(const QString& value);
  void multiPortChanged(bool value);
  void channelsChanged(quint8 value);
  void changeButtonsChanged(bool value);
  void bSeriesChanged(bool value);
  // The events' signals, each emitted where its event is called. OnStopButtonClick has none:
  // the supporter never calls it, a page hands it to its own buttons.
  // Emitted with OnBeginCalib, just before it, at the start of every calibration tick.
  void calibrationTick();
  // Emitted after OnGetCardString described a card, with the card's index and the text the
  // handler returned (empty when it lists nothing for the card).
  void cardDescribed(qint32 cardIndex, const QString& text);
  // Emitted after OnGetCalibString read a channel, before the reading is shown, with the text
  // the handler returned and ItsAllBad as the handler left it.
  void calibReading(quint8 channel, const QString& text, bool itsAllBad);
  // Emitted with OnStartButtonClick, just before it, when a calibration button that
  // StopCalibration gave back its Start state is clicked; button is that button.
  void startButtonClicked(QObject* button);

 private:
  void BuildWindows();
  bool BuildInstalledCards(const QString& cardName);
  void AddDisplayPCIEntry(const QString& cardName);
  void MessageWindowProc();
  void UpdateTimer();
  void TimerTick();
  void CalibrationTick();

  struct Private;
  const std::unique_ptr<Private> d;
};

}  // namespace BoardSetup
