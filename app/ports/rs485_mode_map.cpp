// The RS-485 wiring of each channel mode.

#include "app/ports/rs485_mode_map.h"

using namespace BoardSetup;

// Termination modes map like their base modes; RS-232, RS-422, disabled, and any entry not listed
// fall through to rwOff.
TRs485Wiring WiringOf(TChannelMode mode) {
  switch (mode.Entry()) {
    case TChannelMode::cmFourWire:
    case TChannelMode::cmFourWireTerm: return rwFourWire;
    case TChannelMode::cmTwoWire:
    case TChannelMode::cmTwoWireTerm: return rwTwoWire;
    case TChannelMode::cmRS232:
    case TChannelMode::cmRS422:
    case TChannelMode::cmDisabled: break;
  }
  return rwOff;
}
