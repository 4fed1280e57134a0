// Binding the card driver library: loading it by name and binding its functions.

#include "BoardSetup/driver/kordrv.h"

#include "BoardSetup/platform/dynamic_library.h"

#include <cstddef>
#include <cstring>

namespace BoardSetup {

namespace {

// Constant-initialised, so the flag and the functions are valid before any other code runs.
constinit TDriverFunctions Bound{};
constinit bool Loaded = false;

}  // namespace

const TDriverFunctions& Driver() { return Bound; }

bool DriverLoaded() { return Loaded; }

void SetDriverForTesting(const TDriverFunctions& functions, bool loaded) {
  Bound = functions;
  Loaded = loaded;
}

#ifndef SETUP_DRIVER_PATH
#define SETUP_DRIVER_PATH "/usr/local/lib/nbquadport/KORDRV.dll"
#endif
const char kDriverInstallPath[] = SETUP_DRIVER_PATH;

namespace {

// The path a page gave, empty when none. A plain array: the binding keeps no library types of
// its own in the component set's exported face.
constexpr std::size_t kMaxPath = 4096;
constinit char GivenPath[kMaxPath] = {};

}  // namespace

void SetDriverLibraryPath(const char* Path) {
  if (Path == nullptr) {
    GivenPath[0] = '\0';
  } else if (Path[0] == '/' && std::strlen(Path) < kMaxPath) {
    std::strcpy(GivenPath, Path);
  }
}

const char* DriverLibraryPath() { return GivenPath[0] == '\0' ? kDriverInstallPath : GivenPath; }

namespace {

// Stores the address of one exported function in its member, null when the library lacks the
// name, and tells whether it was found.
template <class TProc>
bool Bind(DynamicLibrary::THandle library, TProc& variable, const char* name) {
  variable = reinterpret_cast<TProc>(DynamicLibrary::GetProcAddress(library, name));
  return variable != nullptr;
}

}  // namespace

void LoadDriver() {
  if (Loaded) return;

  // The handle is not kept: the library stays loaded until the process ends.
  const DynamicLibrary::THandle library = DynamicLibrary::LoadLibraryFile(DriverLibraryPath());
  if (library == nullptr) return;

  // Every name is looked up, even after a miss, so that the names found are all bound.
  bool all = true;
  all &= Bind(library, Bound.GetNumCards, "GetNumCards");
  all &= Bind(library, Bound.QueryCardInfo, "QueryCardInfo");
  all &= Bind(library, Bound.QueryBARBase, "QueryBARBase");
  all &= Bind(library, Bound.WaitForIRQ, "WaitForIRQ");
  all &= Bind(library, Bound.COSWaitForIRQ, "COSWaitForIRQ");
  all &= Bind(library, Bound.WDGHandleIRQ, "WDGHandleIRQ");
  all &= Bind(library, Bound.AbortRequest, "AbortRequest");
  all &= Bind(library, Bound.CloseCard, "CloseCard");
  all &= Bind(library, Bound.WDGInit, "WDGInit");
  all &= Bind(library, Bound.WDGSetTimeout, "WDGSetTimeout");
  all &= Bind(library, Bound.WDGSetResetDuration, "WDGSetResetDuration");
  all &= Bind(library, Bound.WDGPet, "WDGPet");
  all &= Bind(library, Bound.WDGReadTemp, "WDGReadTemp");
  all &= Bind(library, Bound.WDGReadStatus, "WDGReadStatus");
  all &= Bind(library, Bound.WDGStart, "WDGStart");
  all &= Bind(library, Bound.WDGStop, "WDGStop");
  all &= Bind(library, Bound.EmergencyReboot, "EmergencyReboot");
  all &= Bind(library, Bound.InPortB, "InPortB");
  all &= Bind(library, Bound.OutPortB, "OutPortB");
  all &= Bind(library, Bound.InPort, "InPort");
  all &= Bind(library, Bound.OutPort, "OutPort");
  all &= Bind(library, Bound.InPortL, "InPortL");
  all &= Bind(library, Bound.OutPortL, "OutPortL");
  all &= Bind(library, Bound.InPortDWord, "InPortDWord");
  all &= Bind(library, Bound.OutPortDWord, "OutPortDWord");
  all &= Bind(library, Bound.RelInPortB, "RelInPortB");
  all &= Bind(library, Bound.RelOutPortB, "RelOutPortB");
  all &= Bind(library, Bound.RelInPort, "RelInPort");
  all &= Bind(library, Bound.RelOutPort, "RelOutPort");
  all &= Bind(library, Bound.RelInPortL, "RelInPortL");
  all &= Bind(library, Bound.RelOutPortL, "RelOutPortL");
  all &= Bind(library, Bound.RelInPortDWord, "RelInPortDWord");
  all &= Bind(library, Bound.RelOutPortDWord, "RelOutPortDWord");
  Loaded = all;
}

}  // namespace BoardSetup
