// The command's name comes from the build (SETUP_COMMAND_NAME, set once for the whole project).

#include "app/files/command_name.h"

QString CommandName() { return QStringLiteral(SETUP_COMMAND_NAME); }
