#pragma once

// The channel modes as a technician reads them off the card's manual, written out here
// rather than taken from the program, so that a slip in the program's own table shows.

#include "app/plan/channel_mode_rules.h"
#include "app/plan/channel_plan.h"

namespace mode_table {

struct Row {
  const char* name;
  const char* key;
  TModePlacement placement;
};

// By list index: the entry's text, its key on the command line, and the jumpers it needs
// (family jumper, then ModeTx, ModeRx, Term, TxRxPlus, TxRxMinus; true = cap on).
inline constexpr Row kRows[kModeCount] = {
    {"RS 232 Mode", "rs232", {BoardSetup::jsLeft, false, false, false, false, false}},
    {"RS 422 Mode", "rs422", {BoardSetup::jsRight, false, false, false, false, false}},
    {"RS 485 Two Wire Mode", "rs485-2w", {BoardSetup::jsRight, true, true, false, true, true}},
    {"RS 485 Two Wire Mode-TERM", "rs485-2w-term", {BoardSetup::jsRight, true, true, true, true, true}},
    {"RS 485 Four Wire Mode", "rs485-4w", {BoardSetup::jsRight, true, false, false, false, false}},
    {"RS 485 Four Wire Mode-TERM", "rs485-4w-term", {BoardSetup::jsRight, true, false, true, false, false}},
    {"Channel Disabled", "off", {BoardSetup::jsOpen, false, false, false, false, false}},
};

inline constexpr const char* kDrawingNames[kModeJumperCount] = {"modeJMP", "ModeTx",   "ModeRx",
                                                                "Term",    "TxRxPlus", "TxRxMinus"};

// The row each click leads to, by starting row 0..6, worked out from the click rules.
inline constexpr int kAfterClick[kModeJumperCount][kModeCount] = {
    /* modeJMP   */ {1, 6, 6, 6, 6, 6, 0},
    /* ModeTx    */ {4, 4, 1, 1, 1, 1, 4},
    /* ModeRx    */ {2, 2, 4, 4, 2, 2, 2},
    /* Term      */ {5, 5, 3, 2, 5, 4, 5},
    /* TxRxPlus  */ {2, 2, 4, 4, 2, 2, 2},
    /* TxRxMinus */ {2, 2, 4, 4, 2, 2, 2},
};

// Four channels set differently, as a technician would: a modem, two buses, one off.
inline TChannelPlan MixedPlan() {
  TChannelPlan plan;
  plan.SetMode(0, TChannelMode(TChannelMode::cmRS232));
  plan.SetMode(1, TChannelMode(TChannelMode::cmTwoWire));
  plan.SetMode(2, TChannelMode(TChannelMode::cmFourWireTerm));
  plan.SetMode(3, TChannelMode(TChannelMode::cmDisabled));
  return plan;
}

}  // namespace mode_table
