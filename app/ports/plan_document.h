// TPlanDocument: the one channel plan of a running program, its modes and ports, the channel in
// hand, its undo stack and what the settings file holds of it.

#pragma once

#include <QList>
#include <QObject>
#include <QUndoStack>
#include <optional>

#include "app/files/settings_store.h"
#include "app/plan/channel_plan.h"
#include "app/ports/channel_ports.h"
#include "app/ports/plan_file.h"
#include "serial/serial_port_list.h"

// The channel plan as the program has it: each channel's mode and serial port, the channel the
// user is working on, and the settings file it is kept in. Every window that shows the plan (the
// Mode Settings popup, the Channel Plan window and its Test windows, the board outline, the
// status line) reads it from here and follows its signals; none keeps a copy. Every change the
// user makes is one step on its undo stack, saved at once; undo and redo select the channel they
// change.
class TPlanDocument : public QObject {
  Q_OBJECT

 public:
  // Reads the plan and the ports from the settings file at `settingsPath`.
  explicit TPlanDocument(const QString& settingsPath, QObject* parent = nullptr);

  const TChannelPlan& Plan() const { return FState.Plan; }
  const TChannelPorts& Ports() const { return FState.Ports; }
  // The modes and the ports as a plan file holds them.
  const TPlanFile& State() const { return FState; }
  int SelectedChannel() const { return FSelected; }
  QUndoStack* UndoStack() const { return FUndo; }
  const QString& SettingsPath() const { return FPath; }
  // Why the settings file could not be read at the start, or empty.
  const QString& ReadProblem() const { return FReadProblem; }

  // The serial ports found on this machine, once TakeAvailablePorts has been told them.
  const QList<TSerialPortInfo>& AvailablePorts() const { return FAvailable; }
  bool PortsListed() const { return FListed; }
  // Takes the ports found on this machine. When the user has never chosen the channels' ports,
  // those of the first four-port card become theirs and are saved at once, so that what a window
  // shows is what `--apply-ports` sets; nothing is saved when no such card is found. Returns
  // whether ports were taken so.
  bool TakeAvailablePorts(const QList<TSerialPortInfo>& available);

  void SelectChannel(int channel);

  // The user's changes, each one step on the undo stack. A change that changes nothing is no step.
  void ChangePlan(const TChannelPlan& plan);
  void ChangePort(int channel, const QString& device);
  // An opened plan file: its modes and ports as one step.
  void ChangeAll(const TPlanFile& state, const QString& description);

  // Saves what changed since the last save into the settings file as it is now (a file that
  // cannot be read is left alone unless `unreadable` says to replace it), and tells saveTried.
  TSettingsFile::TSaved Save(TSettingsFile::TUnreadable unreadable = TSettingsFile::TUnreadable::Keep);

  // The changed channel's name and its new mode or port, for the undo stack: "Channel B: RS 422
  // Mode", "Channel A: port /dev/ttyS5", "Same as A for all", "Reset to factory".
  static QString Describe(const TPlanFile& before, const TPlanFile& after);

 signals:
  void planChanged();
  void portsChanged();
  void selectedChannelChanged(int channel);
  void availablePortsChanged();
  // After every save: its outcome, and for Kept and Failed the reason in one line.
  void saveTried(TSettingsFile::TSaved outcome, const QString& error);
  // The ports found on this machine were taken for the channels (see TakeAvailablePorts), in
  // words: "A /dev/ttyS4, B /dev/ttyS5, C /dev/ttyS6, D /dev/ttyS7".
  void portsFound(const QString& ports);

 private:
  friend class TPlanStep;
  // Shows `state` as the plan (undo and redo come here), selects the first channel it changes,
  // and saves.
  void Apply(const TPlanFile& state);
  void Push(const TPlanFile& after, const QString& description);

  QString FPath;
  QString FReadProblem;
  TPlanFile FState;
  // What the settings file holds as far as this program knows: what was read at the start, then
  // what it saved last. No ports while the file holds none.
  TChannelPlan FSavedPlan;
  std::optional<TChannelPorts> FSavedPorts;
  // Whether the ports are the user's (saved, chosen, or taken from the card found): only then are
  // they written, so that a change of a mode does not keep "not assigned" for every channel.
  bool FPortsOwned = false;
  QList<TSerialPortInfo> FAvailable;
  bool FListed = false;
  int FSelected = 0;
  QUndoStack* FUndo = nullptr;
};
