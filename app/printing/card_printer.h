// Finding and loading the print module (card_print_module.h) when the card is first printed.

#pragma once

#include <QString>
#include <QStringList>

#include "app/printing/card_print_module.h"

namespace CardPrint {

// Where the module is looked for, in this order, for a program in `programFolder`: where the
// install puts it (the library folder's folder of the command's name, relative to the program's
// folder), then the program's own folder (the build folder, where the module is built beside
// the program).
QStringList ModuleCandidates(const QString& programFolder);

// The module's print function, loading the module the first time. When no candidate loads,
// returns null and puts a sentence saying why (the module's name and the loader's reason) into
// `error`. A module once loaded stays loaded for the rest of the run.
TPrintFunction LoadPrintFunction(const QString& programFolder, QString* error);

}  // namespace CardPrint
