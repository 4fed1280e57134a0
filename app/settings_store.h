// The program's one store of remembered state.

#pragma once

#include <QSettings>
#include <memory>

// The program's one store of remembered state (the channel plan, the zoom): an INI file
// in the user's configuration folder, $XDG_CONFIG_HOME/NbQuadportSetup/Settings.ini.
// Tests point XDG_CONFIG_HOME (or QStandardPaths' test mode) at a folder of their own.
// QSettings writes the file anew and renames it over the old one, so a crash while saving
// leaves the previous file whole.
std::unique_ptr<QSettings> OpenSettingsStore();
