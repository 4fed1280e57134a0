/*
 * Finds the print module and returns its entry point. Candidates are tried in order, the install
 * folder first and then the program's folder. A file that is not there is skipped, and the first
 * file that resolves kEntryName wins; otherwise the last loader error is kept.
 */
#include "app/printing/card_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace CardPrint {

QStringList ModuleCandidates(const QString& programFolder) {
  const QDir folder(programFolder);
  return {QDir::cleanPath(
              folder.filePath(QStringLiteral(SETUP_PRINT_MODULE_DIR "/") + QLatin1String(kModuleFileName))),
          QDir::cleanPath(folder.filePath(QLatin1String(kModuleFileName)))};
}

TPrintFunction LoadPrintFunction(const QString& programFolder, QString* error) {
  QString reason;
  for (const QString& candidate : ModuleCandidates(programFolder)) {
    if (!QFileInfo::exists(candidate)) continue;
    QLibrary library(candidate);
    // The library stays loaded when the object goes: the function's code lives in it. Loading
    // it again finds the loaded one.
    if (auto entry = reinterpret_cast<TPrintFunction>(library.resolve(kEntryName))) return entry;
    reason = library.errorString();
    library.unload();
  }
  // An empty reason means no candidate file existed, so the message names the first candidate's
  // folder instead.
  if (error != nullptr) {
    *error = reason.isEmpty() ? QStringLiteral("%1 was not found beside the program or in %2")
                                    .arg(QLatin1String(kModuleFileName),
                                         QFileInfo(ModuleCandidates(programFolder).constFirst()).path())
                              : reason;
  }
  return nullptr;
}

}  // namespace CardPrint
