// The RS-485 state each channel mode asks of the serial driver.

#pragma once

#include "app/plan/channel_mode_rules.h"
#include "serial/rs485_control.h"

// What the serial driver is to do for a channel mode. RS-232, RS-422 (its transmitter is
// always on) and a disabled channel need no RS-485 control; four-wire RS-485 sends and
// receives at once; two-wire RS-485 turns the transmitter on by RTS while sending and does
// not hear itself. The termination is a jumper, so a -TERM mode asks what its base mode asks.
TRs485Wiring WiringOf(TChannelMode mode);
