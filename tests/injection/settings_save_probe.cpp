// Saves one value into a settings file the way the program's windows do, without a window, so
// that a test can watch the save's system calls.
//   settings_save_probe FILE GROUP/KEY VALUE
// Exit code 0 when the value was saved; 1 with the program's one line on standard error when it
// was not.

#include <cstdio>

#include "app/files/native_name.h"
#include "app/files/settings_store.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: settings_save_probe FILE GROUP/KEY VALUE\n");
    return 2;
  }
  QString error;
  const TSettingsFile::TSaved saved =
      TSettingsFile::Save(NameFromBytes(argv[1]), {{QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3])}},
                          TSettingsFile::TUnreadable::Keep, &error);
  if (saved == TSettingsFile::TSaved::Saved) return 0;
  std::fprintf(stderr, "%s\n", NameToBytes(error).constData());
  return 1;
}
