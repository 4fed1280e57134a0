// The name the program is installed under as a command.

#pragma once

#include <QString>

// "nb-quadport-setup" as the build defines it: the command users type, the name the program
// gives itself in messages and usage, and its window class, so that all of them agree with the
// package.
QString CommandName();
