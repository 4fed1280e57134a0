// Opening the program's settings store.

#include "app/settings_store.h"

#include <QStandardPaths>

std::unique_ptr<QSettings> OpenSettingsStore() {
  // GenericConfigLocation is not per application, so the path adds NbQuadportSetup to keep this
  // file apart.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
  return std::make_unique<QSettings>(folder + QStringLiteral("/NbQuadportSetup/Settings.ini"),
                                     QSettings::IniFormat);
}
