// TSetupSupporter: the card's name from the driver, the header, and the help, support and
// installed-cards windows it builds.

#include "BoardSetup/setupctrls/supporter/setup_supporter.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>

#include "BoardSetup/driver/kordrv.h"
#include "BoardSetup/platform/anchors.h"
#include "BoardSetup/platform/application.h"
#include "BoardSetup/platform/client_area.h"
#include "BoardSetup/platform/colour.h"
#include "BoardSetup/platform/design_mode.h"
#include "BoardSetup/platform/message_timer.h"
#include "BoardSetup/setupctrls/supporter/setup_supporter_p.h"

namespace BoardSetup {

namespace {

constexpr int kHeaderFontPoints = 18;

// Looks first for a menu bar that a QMainWindow holds as its menu widget, and then for a menu bar
// that is a direct child of the form. It returns null when there is neither, and the File entry is
// then not added.
QMenuBar* MainMenuOf(QWidget* form) {
  if (auto* mainWindow = qobject_cast<QMainWindow*>(form)) {
    if (auto* bar = qobject_cast<QMenuBar*>(mainWindow->menuWidget())) return bar;
  }
  return form->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns the primary screen's full geometry, not its available area. With no primary screen it
// returns an empty QSize.
QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry().size() : QSize();
}

}  // namespace

// The timer is made here but not started. Only UpdateTimer starts it, and only while calibration
// runs or the help window is pending.
TSetupSupporter::TSetupSupporter(QObject* owner) : QObject(owner), d(std::make_unique<Private>()) {
  d->FMessageWindow = new TMessageTimer([this] { MessageWindowProc(); }, this);
}

// Both reasons are cleared first, so UpdateTimer only kills the timer and never reaches Start or
// its throw.
TSetupSupporter::~TSetupSupporter() {
  d->FCalibrating = false;
  // A help window still pending has nobody left to show it; nor may a destructor start a
  // timer and fail.
  d->FShowHelpPending = false;
  UpdateTimer();
  delete d->FMessageWindow;
  d->FMessageWindow = nullptr;
}

// Like every property setter down to SetbSeries, it returns early on an equal value, so the change
// signal fires only when the stored value really changes.
void TSetupSupporter::SetCompanyName(const QString& value) {
  if (d->FCompanyName == value) return;
  d->FCompanyName = value;
  emit companyNameChanged(d->FCompanyName);
}

void TSetupSupporter::SetCardNameA(const QString& value) {
  if (d->FCardNameA == value) return;
  d->FCardNameA = value;
  emit cardNameAChanged(d->FCardNameA);
}

void TSetupSupporter::SetCardNameB(const QString& value) {
  if (d->FCardNameB == value) return;
  d->FCardNameB = value;
  emit cardNameBChanged(d->FCardNameB);
}

void TSetupSupporter::SetUseCardNameB(bool value) {
  if (d->FUseCardNameB == value) return;
  d->FUseCardNameB = value;
  emit useCardNameBChanged(d->FUseCardNameB);
}

void TSetupSupporter::SetCallHow(const QString& value) {
  if (d->FCallHow == value) return;
  d->FCallHow = value;
  emit callHowChanged(d->FCallHow);
}

void TSetupSupporter::SetMultiPort(bool value) {
  if (d->FMultiPort == value) return;
  d->FMultiPort = value;
  emit multiPortChanged(d->FMultiPort);
}

// Calibration polls channels 0 to value minus 1. With 0, a tick reads nothing and never reports a
// failure.
void TSetupSupporter::SetChannels(std::uint8_t value) {
  if (d->FChannels == value) return;
  d->FChannels = value;
  emit channelsChanged(d->FChannels);
}

void TSetupSupporter::SetChangeButtons(bool value) {
  if (d->FChangeButtons == value) return;
  d->FChangeButtons = value;
  emit changeButtonsChanged(d->FChangeButtons);
}

void TSetupSupporter::SetbSeries(bool value) {
  if (d->FbSeries == value) return;
  d->FbSeries = value;
  emit bSeriesChanged(d->FbSeries);
}

// UpdateTimer kills the running timer and starts it again, so a tick due soon is pushed a full
// interval away.
void TSetupSupporter::SetOnBeginCalib(TNotifyEvent event) {
  d->FOnBeginCalib = std::move(event);
  UpdateTimer();
}

// Clearing the idle handler first keeps later idle moments from calling back here. BuildWindows
// would also refuse a second build through FBuilt.
void TSetupSupporter::FirstIdle(QObject* /*Sender*/, bool& /*Done*/) {
  Application().SetOnIdle({});
  BuildWindows();
}

QFont TSetupSupporter::HeaderFont() {
  QFont font(QStringLiteral("Tahoma"), kHeaderFontPoints);
  font.setBold(true);
  return font;
}

// The order matters: header, help, support, then installed cards, then the header text, and last
// the pending help. The header text depends on whether a card was found.
void TSetupSupporter::BuildWindows() {
  // A page under design gets nothing added to it.
  if (IsDesigning(this)) return;
  // The windows exist once; a second call builds nothing more.
  if (d->FBuilt) return;
  // A missing main form returns before FBuilt is set, so a later call can still build.
  QWidget* mainForm = Application().MainForm();
  if (mainForm == nullptr) return;
  d->FBuilt = true;
  const QString cardName = CardName();

  QWidget* client = ClientAreaOf(mainForm);
  auto* header = new QLabel(client);
  header->setObjectName(QStringLiteral("HeaderLabel"));
  header->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  const QFont headerFont = HeaderFont();
  header->setFont(headerFont);
  QPalette colours = header->palette();
  colours.setColor(QPalette::WindowText, ToQColor(clBlack));
  header->setPalette(colours);
  // Aligned to the top: the full client width, one line of the font high.
  header->setGeometry(0, 0, client->width(), QFontMetrics(headerFont).height());
  SetAnchors(header, akLeft | akTop | akRight);
  header->show();
  d->FHeaderLabel = header;

  // The card handler is read only once, here. A handler assigned later adds no File entry and no
  // installed-cards window, and the help text is not changed.
  const bool listsCards = static_cast<bool>(d->FOnGetCardString);
  d->FHelpForm = new THelpForm(
      mainForm, THelpForm::HelpText(d->FCompanyName, cardName, d->FbSeries, d->FMultiPort, listsCards),
      ScreenSize());
  // The support window outlives nobody's guarantee. Its close handler holds a guarded pointer and
  // does nothing once the supporter is gone.
  const QPointer<TSetupSupporter> self(this);
  d->FTechForm =
      new TTechForm(mainForm, TTechForm::SupportText(d->FCompanyName, d->FCallHow), [self](QObject* sender) {
        if (self) self->CloseButtonClick(sender);
      });

  // The page's card handler may destroy the supporter or the main form with the header.
  const QPointer<QLabel> headerLabel(header);
  // A page with no card handler counts as found, so its header reads as the settings program.
  const bool found = listsCards ? BuildInstalledCards(cardName) : true;
  if (!self || headerLabel == nullptr) return;

  // For example, with card name RELAY-1 and bSeries set, this gives "RELAY-1 Series Settings
  // Program", or "No RELAY-1 Series Card Found" when no card is found.
  if (found) {
    header->setText(cardName + (d->FbSeries ? QStringLiteral(" Series") : QString()) +
                    QStringLiteral(" Settings Program"));
  } else {
    header->setText(QStringLiteral("No ") + cardName +
                    (d->FbSeries ? QStringLiteral(" Series Card") : QString()) + QStringLiteral(" Found"));
  }

  // The help window is not shown here. Setting the flag makes UpdateTimer start the timer, and the
  // first tick shows it.
  d->FShowHelpPending = true;
  UpdateTimer();
}

bool TSetupSupporter::BuildInstalledCards(const QString& cardName) {
  // The File menu entry is added before the window exists. Its click handler checks FPCIForm for
  // null.
  AddDisplayPCIEntry(cardName);
  const QPointer<TSetupSupporter> self(this);
  d->FPCIForm = new TPCIForm(Application().MainForm(), cardName, [self](QObject* sender) {
    if (self) self->CloseButtonClick(sender);
  });

  LoadDriver();
  // Without a complete driver there is nobody to ask: no card.
  const TGetNumCards getNumCards = Driver().GetNumCards;
  // A count of 0 or below skips the loop and leads to the "No Card Found" text.
  const std::int32_t count = DriverLoaded() && getNumCards != nullptr ? getNumCards() : 0;

  // A copy, because the handler may assign another one while it runs.
  const TPCIEvent describe = d->FOnGetCardString;
  bool found = false;
  if (count > 0) {
    d->FPCIForm->PCIMemo->clear();
    for (std::int32_t index = 0; index < count; ++index) {
      // After each handler call and after each signal, the guarded pointer is checked. A handler
      // that destroys the supporter ends the walk with false, and nothing is written.
      const QString text = describe(this, index);
      if (!self) return false;
      emit cardDescribed(index, text);
      if (!self) return false;
      // An empty text lists nothing and does not count as a found card.
      if (text.isEmpty() || d->FPCIForm == nullptr) continue;
      d->FPCIForm->PCIMemo->appendPlainText(text);
      found = true;
    }
  }
  // The memo is cleared only when there is a count, so this text replaces whatever the memo held.
  if (!found && d->FPCIForm != nullptr) d->FPCIForm->PCIMemo->setPlainText(QStringLiteral("No Card Found"));
  return found;
}

void TSetupSupporter::AddDisplayPCIEntry(const QString& cardName) {
  QMenuBar* mainMenu = MainMenuOf(Application().MainForm());
  if (mainMenu == nullptr) return;
  for (QAction* item : mainMenu->actions()) {
    QMenu* fileMenu = item->menu();
    // Only a top-level item whose text is exactly "&File" and which has a submenu qualifies. The
    // entry goes into the first such menu only.
    if (fileMenu == nullptr || item->text() != QStringLiteral("&File")) continue;
    auto* entry =
        new QAction(QStringLiteral("Display ") + cardName + QStringLiteral(" Cards Installed"), fileMenu);
    entry->setObjectName(QStringLiteral("DisplayPCI"));
    connect(entry, &QAction::triggered, this,
            [this, entry] { Guarded(this, [&] { DisplayPCIClick(entry); }); });
    const QList<QAction*> commands = fileMenu->actions();
    // The entry is inserted before the first command, or appended when the menu is empty.
    fileMenu->insertAction(commands.isEmpty() ? nullptr : commands.first(), entry);
    return;
  }
}

// The sender's parent widget is the window the button sits on. Any other sender, or one without a
// parent, is ignored.
void TSetupSupporter::CloseButtonClick(QObject* Sender) {
  auto* control = qobject_cast<QWidget*>(Sender);
  if (control == nullptr || control->parentWidget() == nullptr) return;
  control->parentWidget()->hide();
}

void TSetupSupporter::DisplayPCIClick(QObject* /*Sender*/) {
  if (d->FPCIForm == nullptr) return;
  d->FPCIForm->show();
  d->FPCIForm->raise();
}

// Every call kills the timer first and then starts it again only if a reason remains. A failed
// start throws EOutOfResources.
void TSetupSupporter::UpdateTimer() {
  d->FMessageWindow->Kill();
  if (!d->FCalibrating && !d->FShowHelpPending) return;
  if (!d->FMessageWindow->Start(kTimerInterval)) throw EOutOfResources("Not enough timers available");
}

void TSetupSupporter::MessageWindowProc() {
  // An exception that escapes the tick is reported and the loop goes on. The timer does not
  // tick again while its own tick runs, also not from the loop of a message box opened in it.
  Guarded(this, [this] { TimerTick(); });
}

// A pending help window takes the whole tick. Calibration polling begins on the next tick, because
// UpdateTimer keeps the timer running only while calibrating.
void TSetupSupporter::TimerTick() {
  if (d->FShowHelpPending) {
    if (d->FHelpForm != nullptr) {
      // The page may hear the window show and destroy the supporter there.
      const QPointer<TSetupSupporter> self(this);
      d->FHelpForm->show();
      if (!self) return;
      if (d->FHelpForm != nullptr) d->FHelpForm->raise();
    }
    d->FShowHelpPending = false;
    UpdateTimer();
    return;
  }
  CalibrationTick();
}

// An unchanged value leaves the timer alone. A change kills it and restarts it only if a reason
// remains.
void TSetupSupporter::SetCalibrating(bool Value) {
  if (d->FCalibrating == Value) return;
  d->FCalibrating = Value;
  UpdateTimer();
}

bool TSetupSupporter::AddCalibDisplay(const TCalibDisplay& display) {
  // The limit of 256 entries keeps the list within what the 8-bit walk reaches. Further entries
  // return false and are not stored.
  if (d->FCalibDisplays.size() >= kMaxCalibDisplays) return false;
  d->FCalibDisplays.append(display);
  return true;
}

// The accessors of the properties, the events and the windows.

const QString& TSetupSupporter::CompanyName() const { return d->FCompanyName; }
const QString& TSetupSupporter::CardNameA() const { return d->FCardNameA; }
const QString& TSetupSupporter::CardNameB() const { return d->FCardNameB; }
bool TSetupSupporter::UseCardNameB() const { return d->FUseCardNameB; }
const QString& TSetupSupporter::CallHow() const { return d->FCallHow; }
bool TSetupSupporter::MultiPort() const { return d->FMultiPort; }
std::uint8_t TSetupSupporter::Channels() const { return d->FChannels; }
bool TSetupSupporter::ChangeButtons() const { return d->FChangeButtons; }
bool TSetupSupporter::bSeries() const { return d->FbSeries; }
// The name is chosen on every call, so a change to UseCardNameB affects only text built
// afterwards.
QString TSetupSupporter::CardName() const { return d->FUseCardNameB ? d->FCardNameB : d->FCardNameA; }
const TNotifyEvent& TSetupSupporter::OnBeginCalib() const { return d->FOnBeginCalib; }
const TPCIEvent& TSetupSupporter::OnGetCardString() const { return d->FOnGetCardString; }
void TSetupSupporter::SetOnGetCardString(TPCIEvent event) { d->FOnGetCardString = std::move(event); }
const TCalibEvent& TSetupSupporter::OnGetCalibString() const { return d->FOnGetCalibString; }
void TSetupSupporter::SetOnGetCalibString(TCalibEvent event) { d->FOnGetCalibString = std::move(event); }
const TNotifyEvent& TSetupSupporter::OnStopButtonClick() const { return d->FOnStopButtonClick; }
void TSetupSupporter::SetOnStopButtonClick(TNotifyEvent event) { d->FOnStopButtonClick = std::move(event); }
const TNotifyEvent& TSetupSupporter::OnStartButtonClick() const { return d->FOnStartButtonClick; }
void TSetupSupporter::SetOnStartButtonClick(TNotifyEvent event) { d->FOnStartButtonClick = std::move(event); }
// Each of these is null until BuildWindows has run. PCIForm stays null when no card handler was
// assigned at build time.
QLabel* TSetupSupporter::HeaderLabel() const { return d->FHeaderLabel; }
THelpForm* TSetupSupporter::HelpForm() const { return d->FHelpForm; }
TTechForm* TSetupSupporter::TechForm() const { return d->FTechForm; }
TPCIForm* TSetupSupporter::PCIForm() const { return d->FPCIForm; }
bool TSetupSupporter::Calibrating() const { return d->FCalibrating; }
const QList<TCalibDisplay>& TSetupSupporter::CalibDisplays() const { return d->FCalibDisplays; }
// A tick already in progress walks its own copy of the list, so clearing affects only later walks.
void TSetupSupporter::ClearCalibDisplays() { d->FCalibDisplays.clear(); }

}  // namespace BoardSetup
