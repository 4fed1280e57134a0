// TModeJumpers: one channel's six jumper drawings, read and written by the channel mode rules.

#pragma once

#include "BoardSetup/setupctrls/panels/three_jumper.h"
#include "BoardSetup/setupctrls/panels/two_jumper.h"
#include "app/plan/channel_mode_rules.h"

// The six drawings of one channel's jumper block, wherever their panel currently is. The
// rules live in TChannelMode; this only reads the drawings and writes them. Every write
// goes through the jumpers' properties, which repaint on change and never raise a click.
struct TModeJumpers {
  BoardSetup::TThreeJumper* modeJMP = nullptr;
  BoardSetup::TTwoJumper* ModeTx = nullptr;
  BoardSetup::TTwoJumper* ModeRx = nullptr;
  BoardSetup::TTwoJumper* Term = nullptr;
  BoardSetup::TTwoJumper* TxRxPlus = nullptr;
  BoardSetup::TTwoJumper* TxRxMinus = nullptr;

  TModePlacement Placement() const;
  // Writes the placement in the fixed order: the family jumper, then the five two-pin
  // jumpers from ModeTx to TxRxMinus.
  void Show(const TModePlacement& placement) const;
  // Each drawing's tool tip: its name and its present state. Show does it too.
  void ShowTips() const;
  // The drawing that is `jumper`.
  QWidget* Drawing(TModeJumper jumper) const;
};

// A list choice: shows the entry's placement; an index outside the list (no entry
// selected) changes nothing.
void ApplyMode(const TModeJumpers& jumpers, int index);

// A click on one drawing, run after it has changed its own state: shows the placement the
// rules give and returns the list index to select.
int JumperClicked(const TModeJumpers& jumpers, TModeJumper clicked);
