// One channel's jumper block as the mode popup lays it out: drawings, labels and captions,
// shared by the popup, the plan window and the card.

#pragma once

#include <QRect>
#include <array>

#include "app/plan/channel_mode_rules.h"

// One channel's jumper block as the mode popup lays it out, in the popup panel's
// coordinates: the three-pin family jumper between its labels, and below it the column of
// five two-pin jumpers with their names to the right. The plan window, the jumper card and
// the drawn board photograph repeat this layout so that every picture of a block reads the
// same.
struct TBlockJumper {
  TModeJumper Jumper;
  QRect Bounds;
  const char* Label;  // the name beside the drawing; the family jumper's labels are below
};

constexpr std::array<TBlockJumper, kModeJumperCount> kBlockJumpers = {{
    {mjModeJMP, {48, 16, 43, 18}, "Mode selector"},
    {mjModeTx, {48, 56, 34, 18}, "RS485 Mode TX"},
    {mjModeRx, {48, 72, 34, 18}, "RS485 Mode RX"},
    {mjTerm, {48, 88, 34, 18}, "RS485 TERM"},
    {mjTxRxPlus, {48, 104, 34, 18}, "RS 485 TxRx+"},
    {mjTxRxMinus, {48, 120, 34, 18}, "RS 485 TxRx-"},
}};

// The two-pin jumpers' names start here, left of each drawing's row.
constexpr int kBlockLabelLeft = 88;

// The family jumper's labels: "RS232" left of it, "RS422/" over "RS485" right of it.
struct TBlockCaption {
  QPoint TopLeft;
  const char* Text;
};
constexpr std::array<TBlockCaption, 3> kFamilyCaptions = {{
    {{8, 16}, "RS232"},
    {{96, 8}, "RS422/"},
    {{96, 24}, "RS485"},
}};

// The block's extent: from the left caption to the right of the longest name, from the
// upper right caption to the last two-pin jumper.
constexpr QRect kBlockExtent(0, 4, 170, 136);
