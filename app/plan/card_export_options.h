// The options of the card export (--export-card, --channel), apart from the export itself, so
// that the command line can list them without depending on the command that reads them.

#pragma once

#include <QCommandLineParser>

#include "app/plan/option_names.h"

inline constexpr auto kExportCardOption = OptionName::kExportCard;
inline constexpr auto kChannelOption = OptionName::kChannel;

// Adds --export-card and --channel, with the modes they accept, to a parser (and so to
// its --help).
void AddCardExportOptions(QCommandLineParser& parser);
