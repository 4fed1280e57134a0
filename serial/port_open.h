// Opening a serial device for this program alone.

#pragma once

#include <QString>

// Opens a serial device for reading and writing without making it the controlling terminal
// and without waiting for a carrier, and takes it for this program alone: a port that another
// program has locked (flock, as terminal programs do) or opened exclusively counts as busy
// (errno EBUSY). Returns the descriptor or -1 with errno set. The descriptor is
// non-blocking and closed on exec.
int OpenSerialPort(const QString& device);
