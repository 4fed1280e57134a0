// The substitute card driver of a test: a test that runs against one names its file in
// SETUP_TEST_DRIVER_LIBRARY, as a page gives the library's path; the binding never looks on the
// library search path. Linked into the programs that link the binding itself, not into those
// that use the component set's shared library, which keeps the binding inside.

#include <QByteArray>

#include "BoardSetup/driver/kordrv.h"

using namespace BoardSetup;

namespace {

[[maybe_unused]] const bool kDriverPathGiven = [] {
  const QByteArray path = qgetenv("SETUP_TEST_DRIVER_LIBRARY");
  if (!path.isEmpty()) SetDriverLibraryPath(path.constData());
  return true;
}();

}  // namespace
