// The channel mode rules: TChannelMode, each mode of a channel and its click rules as a plain
// value, with no widget.

#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

#include "BoardSetup/setupctrls/common/setup_types.h"

// Placement of the six mode jumpers of one channel: the three-pin family jumper and the
// five two-pin RS-485 jumpers (true = cap on).
struct TModePlacement {
  BoardSetup::TJumperState modeJMP = BoardSetup::jsLeft;
  bool ModeTx = false;
  bool ModeRx = false;
  bool Term = false;
  bool TxRxPlus = false;
  bool TxRxMinus = false;

  friend bool operator==(const TModePlacement&, const TModePlacement&) = default;
};

// The six drawings of a channel's jumper block, in the order the rules write them.
enum TModeJumper : std::uint8_t { mjModeJMP, mjModeTx, mjModeRx, mjTerm, mjTxRxPlus, mjTxRxMinus };
constexpr int kModeJumperCount = 6;

constexpr int kModeCount = 7;

// One channel's operating mode: one of the seven entries of the mode list, each standing
// for one placement of the jumper block. The value knows the click and choice rules, so
// every window that shows a channel's jumpers keeps them in step the same way, and a
// test can drive the rules without a window.
class TChannelMode {
 public:
  enum TEntry : std::uint8_t {
    cmRS232,
    cmRS422,
    cmTwoWire,
    cmTwoWireTerm,
    cmFourWire,
    cmFourWireTerm,
    cmDisabled,
  };

  // The factory placement: RS-232, family cap left, no RS-485 cap.
  constexpr TChannelMode() = default;
  constexpr explicit TChannelMode(TEntry entry) : FEntry(entry) {}

  // The mode of a list entry, or nothing for an index outside the list (no entry
  // selected).
  static std::optional<TChannelMode> FromEntry(int index);
  // The mode whose placement this is, or nothing when it is none of the seven.
  static std::optional<TChannelMode> FromPlacement(const TModePlacement& placement);
  // The mode of a short key ("rs232", "rs485-2w-term", "off", ...), as scripts and the
  // settings file name it; case matters, surrounding blanks do not.
  static std::optional<TChannelMode> FromKey(const QString& key);

  // The rules for a click on one drawing. `now` is the placement after the clicked
  // drawing has changed its own state (a two-pin cap toggled, the family cap moved on);
  // the result is the mode whose placement the block is to show.
  static TChannelMode AfterClick(TModeJumper clicked, const TModePlacement& now);
  // A click on `clicked` while this mode is shown: the drawing's own change, then the
  // rules. The family jumper cycles open, left, right and round again.
  TChannelMode Clicked(TModeJumper clicked) const;

  TEntry Entry() const { return FEntry; }
  int EntryIndex() const { return FEntry; }
  // The mode list's text for this entry.
  QString Name() const;
  // The short key, the inverse of FromKey.
  QString Key() const;
  TModePlacement Placement() const;

  friend bool operator==(const TChannelMode&, const TChannelMode&) = default;

 private:
  TEntry FEntry = cmRS232;
};

// The placement after the clicked drawing's own change, before the rules act: what the
// block shows in the instant between a user's click and the handler.
TModePlacement WithOwnChange(TModePlacement placement, TModeJumper clicked);
