// The signals that end a running line test the ordinary way.

#pragma once

// SIGTERM, SIGINT and SIGHUP end a running line test the ordinary way, so the port is
// closed and its settings restored: the handler only raises a flag (which every test
// looks at) and writes a byte to a pipe that a window's event loop can watch.
void InstallStopSignals();

// Whether one of the signals above has arrived.
bool StopSignalled();

// The pipe's reading end, readable once a signal arrived; -1 before InstallStopSignals.
int StopSignalFd();
