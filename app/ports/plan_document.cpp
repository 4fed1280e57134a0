// TPlanDocument: reading the plan at the start, the undo steps, and saving what changed.

#include "app/ports/plan_document.h"

#include "app/plan/plan_store.h"

using namespace BoardSetup;

// One change of the plan as a step that can be undone: a list choice, a click on a drawn jumper,
// Same as A, Reset, a port chosen or a plan file opened. Undo and redo hand the state before or
// after the change to the one place that applies it.
class TPlanStep : public QUndoCommand {
 public:
  TPlanStep(TPlanDocument* document, TPlanFile before, TPlanFile after, const QString& text)
      : QUndoCommand(text), FDocument(document), FBefore(std::move(before)), FAfter(std::move(after)) {}

  void undo() override { FDocument->Apply(FBefore); }
  void redo() override { FDocument->Apply(FAfter); }

 private:
  TPlanDocument* FDocument;
  TPlanFile FBefore;
  TPlanFile FAfter;
};

namespace {

bool SamePorts(const TChannelPorts& a, const TChannelPorts& b, int channel) {
  return a.Port(channel) == b.Port(channel);
}

bool SameChannel(const TPlanFile& a, const TPlanFile& b, int channel) {
  return a.Plan.Mode(channel) == b.Plan.Mode(channel) && a.Plan.IsSet(channel) == b.Plan.IsSet(channel) &&
         SamePorts(a.Ports, b.Ports, channel);
}

QString PortWords(const QString& device) {
  return device.isEmpty() ? QStringLiteral("no port") : QStringLiteral("port %1").arg(device);
}

}  // namespace

TPlanDocument::TPlanDocument(const QString& settingsPath, QObject* parent)
    : QObject(parent), FPath(settingsPath) {
  const TSettingsFile store(settingsPath);
  FReadProblem = store.Problem();
  FState.Plan = LoadChannelPlan(store);
  FSavedPlan = FState.Plan;
  FPortsOwned = HasChannelPorts(store);
  if (FPortsOwned) {
    FState.Ports = LoadChannelPorts(store);
    FSavedPorts = FState.Ports;
  }
  FUndo = new QUndoStack(this);
}

bool TPlanDocument::TakeAvailablePorts(const QList<TSerialPortInfo>& available) {
  FAvailable = available;
  FListed = true;
  emit availablePortsChanged();
  // A settings file that cannot be read is left as it is until the user says otherwise; ports
  // taken now could not be kept, and the command line would not see them.
  if (FPortsOwned || !FReadProblem.isEmpty()) return false;
  const TChannelPorts found = TChannelPorts::Proposed(available);
  if (found == TChannelPorts()) return false;
  // Not a step of its own: what the user sees first is the ports found, as if chosen.
  FState.Ports = found;
  FPortsOwned = true;
  emit portsChanged();
  QStringList words;
  for (int channel = 0; channel < kChannelCount; ++channel)
    words << TChannelPlan::ChannelLetter(channel) + QLatin1Char(' ') + found.Port(channel);
  Save();
  emit portsFound(words.join(QStringLiteral(", ")));
  return true;
}

void TPlanDocument::SelectChannel(int channel) {
  if (channel < 0 || channel >= kChannelCount || channel == FSelected) return;
  FSelected = channel;
  emit selectedChannelChanged(channel);
}

QString TPlanDocument::Describe(const TPlanFile& before, const TPlanFile& after) {
  QList<int> changed;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!SameChannel(before, after, channel)) changed << channel;
  }
  if (changed.size() == 1) {
    const int channel = changed.first();
    const bool portChanged = !SamePorts(before.Ports, after.Ports, channel);
    const bool modeChanged = !(before.Plan.Mode(channel) == after.Plan.Mode(channel)) ||
                             before.Plan.IsSet(channel) != after.Plan.IsSet(channel);
    QStringList what;
    if (modeChanged) what << after.Plan.ShownModeName(channel);
    if (portChanged) what << PortWords(after.Ports.Port(channel));
    return TChannelPlan::ChannelName(channel) + QStringLiteral(": ") + what.join(QStringLiteral(", "));
  }
  if (before.Ports == after.Ports) {
    if (after.Plan.IsFactory()) return QStringLiteral("Reset to factory");
    TChannelPlan same = before.Plan;
    same.SameAsFirst();
    if (same == after.Plan) return QStringLiteral("Same as A for all");
  }
  return QStringLiteral("Channel plan change");
}

void TPlanDocument::Push(const TPlanFile& after, const QString& description) {
  if (after.Plan == FState.Plan && after.Ports == FState.Ports) return;
  // Pushing applies the change.
  FUndo->push(
      new TPlanStep(this, FState, after, description.isEmpty() ? Describe(FState, after) : description));
}

void TPlanDocument::ChangePlan(const TChannelPlan& plan) { Push({plan, FState.Ports}, QString()); }

void TPlanDocument::ChangePort(int channel, const QString& device) {
  if (channel < 0 || channel >= kChannelCount) return;
  TPlanFile after = FState;
  after.Ports.SetPort(channel, device);
  Push(after, QString());
}

void TPlanDocument::ChangeAll(const TPlanFile& state, const QString& description) {
  Push(state, description);
}

void TPlanDocument::Apply(const TPlanFile& state) {
  int first = -1;
  for (int channel = 0; channel < kChannelCount && first < 0; ++channel) {
    if (!SameChannel(FState, state, channel)) first = channel;
  }
  const bool planChangedNow = !(FState.Plan == state.Plan);
  const bool portsChangedNow = !(FState.Ports == state.Ports);
  FState = state;
  if (portsChangedNow) FPortsOwned = true;
  // The channel changed is the one in hand, so that an undo shows what it took back.
  if (first >= 0) SelectChannel(first);
  if (planChangedNow) emit planChanged();
  if (portsChangedNow) emit portsChanged();
  Save();
}

TSettingsFile::TSaved TPlanDocument::Save(TSettingsFile::TUnreadable unreadable) {
  QMap<QString, QString> changes = ChannelPlanChanges(FSavedPlan, FState.Plan, unreadable);
  if (FPortsOwned) {
    const QMap<QString, QString> ports = ChannelPortChanges(FSavedPorts, FState.Ports, unreadable);
    for (auto it = ports.begin(); it != ports.end(); ++it) changes.insert(it.key(), it.value());
  }
  QString error;
  TSettingsFile::TSaved outcome = TSettingsFile::TSaved::Saved;
  // Only the channels changed since the last save are written into the file as it is now, so a
  // channel that another program saved meanwhile keeps its value, and so does everything else.
  if (!changes.isEmpty() || unreadable == TSettingsFile::TUnreadable::Replace)
    outcome = TSettingsFile::Save(FPath, changes, unreadable, &error);
  if (outcome == TSettingsFile::TSaved::Saved) {
    FSavedPlan = FState.Plan;
    if (FPortsOwned) FSavedPorts = FState.Ports;
  }
  emit saveTried(outcome, error);
  return outcome;
}
