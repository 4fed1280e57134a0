// The channel mode rules applied to the drawings: showing a mode on a block, and a drawing's click.

#include "app/plan/channel_mode_jumpers.h"

#include "app/plan/jumper_block.h"

using namespace BoardSetup;

// Reads the six drawings' present states into one placement. All six pointers must be set, since
// none is checked for null.
TModePlacement TModeJumpers::Placement() const {
  return {modeJMP->JumperState(), ModeTx->Closed(),   ModeRx->Closed(),
          Term->Closed(),         TxRxPlus->Closed(), TxRxMinus->Closed()};
}

void TModeJumpers::Show(const TModePlacement& p) const {
  // Each drawing is written before ShowTips runs, so every tool tip describes the new state.
  modeJMP->SetJumperState(p.modeJMP);
  ModeTx->SetClosed(p.ModeTx);
  ModeRx->SetClosed(p.ModeRx);
  Term->SetClosed(p.Term);
  TxRxPlus->SetClosed(p.TxRxPlus);
  TxRxMinus->SetClosed(p.TxRxMinus);
  ShowTips();
}

void TModeJumpers::ShowTips() const {
  // A jumper without a drawing gets no tip. The family jumper has three states, and every other
  // drawing is one of the two-pin members, which makes the cast match what Drawing returns. A
  // closed ModeTx, for example, gets "its label: closed (cap on)".
  for (const TBlockJumper& item : kBlockJumpers) {
    QWidget* drawing = Drawing(item.Jumper);
    if (drawing == nullptr) continue;
    QString state;
    if (item.Jumper == mjModeJMP) {
      switch (modeJMP->JumperState()) {
        case jsLeft: state = QStringLiteral("cap on the RS232 side"); break;
        case jsRight: state = QStringLiteral("cap on the RS422/RS485 side"); break;
        default: state = QStringLiteral("no cap"); break;
      }
    } else {
      state = static_cast<const TTwoJumper*>(drawing)->Closed() ? QStringLiteral("closed (cap on)")
                                                                : QStringLiteral("open (no cap)");
    }
    drawing->setToolTip(QStringLiteral("%1: %2").arg(QLatin1String(item.Label), state));
  }
}

QWidget* TModeJumpers::Drawing(TModeJumper jumper) const {
  switch (jumper) {
    case mjModeJMP: return modeJMP;
    case mjModeTx: return ModeTx;
    case mjModeRx: return ModeRx;
    case mjTerm: return Term;
    case mjTxRxPlus: return TxRxPlus;
    case mjTxRxMinus: return TxRxMinus;
  }
  // Reached only for a value outside the six enumerators.
  return nullptr;
}

void ApplyMode(const TModeJumpers& jumpers, int index) {
  // An index outside 0 to 6, such as -1 when no entry is selected, gives no mode and changes
  // nothing.
  if (const auto mode = TChannelMode::FromEntry(index)) jumpers.Show(mode->Placement());
}

int JumperClicked(const TModeJumpers& jumpers, TModeJumper clicked) {
  // The clicked drawing has already changed itself, so Placement() is the "now" that AfterClick
  // expects. For example, closing ModeTx gives the four-wire mode; its placement is shown and 4 is
  // returned.
  const TChannelMode mode = TChannelMode::AfterClick(clicked, jumpers.Placement());
  jumpers.Show(mode.Placement());
  return mode.EntryIndex();
}
