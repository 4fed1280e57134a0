// The options of the card export (--export-card, --channel), apart from the export itself, so
// that the command line can list them without depending on the command that reads them.

#pragma once

#include <QCommandLineParser>

inline constexpr auto kExportCardOption = "export-card";
inline constexpr auto kChannelOption = "channel";

// Adds --export-card and --channel, with the modes they accept, to a parser (and so to
// its --help).
void AddCardExportOptions(QCommandLineParser& parser);
