// TChannelMode: the mode list's entries, their placements and names, and the click rules.

#include "app/plan/channel_mode_rules.h"

#include <array>

using namespace BoardSetup;

namespace {

struct TModeRow {
  const char* name;
  const char* key;
  TModePlacement placement;
};

// The mode list's entries, by list index, with the placement each stands for.
constexpr std::array<TModeRow, kModeCount> kRows = {{
    {"RS 232 Mode", "rs232", {jsLeft, false, false, false, false, false}},
    {"RS 422 Mode", "rs422", {jsRight, false, false, false, false, false}},
    {"RS 485 Two Wire Mode", "rs485-2w", {jsRight, true, true, false, true, true}},
    {"RS 485 Two Wire Mode-TERM", "rs485-2w-term", {jsRight, true, true, true, true, true}},
    {"RS 485 Four Wire Mode", "rs485-4w", {jsRight, true, false, false, false, false}},
    {"RS 485 Four Wire Mode-TERM", "rs485-4w-term", {jsRight, true, false, true, false, false}},
    {"Channel Disabled", "off", {jsOpen, false, false, false, false, false}},
}};

constexpr TChannelMode Mode(TChannelMode::TEntry entry) { return TChannelMode(entry); }

bool& TwoPin(TModePlacement& p, TModeJumper jumper) {
  switch (jumper) {
    case mjModeTx: return p.ModeTx;
    case mjModeRx: return p.ModeRx;
    case mjTerm: return p.Term;
    case mjTxRxPlus: return p.TxRxPlus;
    case mjModeJMP:
    case mjTxRxMinus: break;
  }
  return p.TxRxMinus;
}

bool TwoPinValue(TModePlacement p, TModeJumper jumper) { return TwoPin(p, jumper); }

}  // namespace

std::optional<TChannelMode> TChannelMode::FromEntry(int index) {
  if (index < 0 || index >= kModeCount) return std::nullopt;
  return Mode(static_cast<TEntry>(index));
}

std::optional<TChannelMode> TChannelMode::FromPlacement(const TModePlacement& placement) {
  for (int i = 0; i < kModeCount; ++i) {
    if (kRows[i].placement == placement) return Mode(static_cast<TEntry>(i));
  }
  return std::nullopt;
}

std::optional<TChannelMode> TChannelMode::FromKey(const QString& key) {
  const QString trimmed = key.trimmed();
  for (int i = 0; i < kModeCount; ++i) {
    if (trimmed == QLatin1String(kRows[i].key)) return Mode(static_cast<TEntry>(i));
  }
  return std::nullopt;
}

QString TChannelMode::Name() const { return QString::fromLatin1(kRows[FEntry].name); }

QString TChannelMode::Key() const { return QString::fromLatin1(kRows[FEntry].key); }

TModePlacement TChannelMode::Placement() const { return kRows[FEntry].placement; }

TModePlacement WithOwnChange(TModePlacement p, TModeJumper clicked) {
  if (clicked == mjModeJMP) {
    // The mode panel's family jumper allows the open place, so it cycles through all three.
    p.modeJMP = p.modeJMP == jsOpen ? jsLeft : p.modeJMP == jsLeft ? jsRight : jsOpen;
  } else {
    bool& cap = TwoPin(p, clicked);
    cap = !cap;
  }
  return p;
}

TChannelMode TChannelMode::AfterClick(TModeJumper clicked, const TModePlacement& now) {
  switch (clicked) {
    case mjModeJMP:
      // The family jumper chooses RS-232, RS-422 or no channel and removes every RS-485 cap.
      if (now.modeJMP == jsOpen) return Mode(cmDisabled);
      return Mode(now.modeJMP == jsLeft ? cmRS232 : cmRS422);
    case mjModeTx:
      // Closing the RS-485 switch selects four wires; opening it falls back to RS-422.
      return Mode(now.ModeTx ? cmFourWire : cmRS422);
    case mjModeRx:
    case mjTxRxPlus:
    case mjTxRxMinus: {
      // The two-wire group moves together with the clicked member and drops the
      // termination, so a click here never selects a terminated entry.
      const bool closed = TwoPinValue(now, clicked);
      return Mode(closed ? cmTwoWire : cmFourWire);
    }
    case mjTerm:
      // The termination leaves the two-wire group as it is.
      if (now.TxRxMinus) return Mode(now.Term ? cmTwoWireTerm : cmTwoWire);
      return Mode(now.Term ? cmFourWireTerm : cmFourWire);
  }
  return Mode(cmRS232);
}

TChannelMode TChannelMode::Clicked(TModeJumper clicked) const {
  return AfterClick(clicked, WithOwnChange(Placement(), clicked));
}
