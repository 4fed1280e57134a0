// The card driver library's functions, bound at run time.

#pragma once

#include <cstdint>

namespace BoardSetup {

// The card driver library, bound by file name at run time. The library may be absent: nothing
// of it is imported at link time, and DriverLoaded tells whether its functions may be called.
// Only GetNumCards is called by the program; the parameter lists of the others are this
// binding's own, since nothing calls them.

constexpr char kDriverLibraryName[] = "KORDRV.dll";

// The library is loaded from one absolute path only, never through the library search path
// (LD_LIBRARY_PATH and the like, whose empty elements mean the current folder, where anyone may
// have put a file of that name): the path a page gave with SetDriverLibraryPath, or else
// kDriverInstallPath, the library's place under the program's install prefix.
extern const char kDriverInstallPath[];

// Sets the library's absolute path for later LoadDriver calls (a page that knows where its
// card's maker installs the driver). A path that is not absolute is ignored, as is one longer than 4095
// bytes. Null goes back to kDriverInstallPath.
void SetDriverLibraryPath(const char* Path);
// The path LoadDriver loads from.
const char* DriverLibraryPath();

using TGetNumCards = std::int32_t (*)();
using TQueryCardInfo = std::int32_t (*)(std::int32_t CardIndex, void* Info, std::uint32_t InfoSize);
using TQueryBARBase = std::uint32_t (*)(std::int32_t CardIndex, std::int32_t BarIndex);
using TWaitForIRQ = std::int32_t (*)(std::int32_t CardIndex, std::uint32_t TimeoutMs);
using TCOSWaitForIRQ = std::int32_t (*)(std::int32_t CardIndex, std::uint32_t TimeoutMs,
                                        std::uint32_t* Status);
using TWDGHandleIRQ = std::int32_t (*)(std::int32_t CardIndex);
using TAbortRequest = void (*)(std::int32_t CardIndex);
using TCloseCard = void (*)(std::int32_t CardIndex);
using TWDGInit = std::int32_t (*)(std::int32_t CardIndex);
using TWDGSetTimeout = void (*)(std::int32_t CardIndex, std::uint32_t Timeout);
using TWDGSetResetDuration = void (*)(std::int32_t CardIndex, std::uint32_t Duration);
using TWDGPet = void (*)(std::int32_t CardIndex);
using TWDGReadTemp = std::int32_t (*)(std::int32_t CardIndex);
using TWDGReadStatus = std::uint32_t (*)(std::int32_t CardIndex);
using TWDGStart = void (*)(std::int32_t CardIndex);
using TWDGStop = void (*)(std::int32_t CardIndex);
using TEmergencyReboot = void (*)();
using TInPortB = std::uint8_t (*)(std::uint32_t Port);
using TOutPortB = void (*)(std::uint32_t Port, std::uint8_t Value);
using TInPort = std::uint16_t (*)(std::uint32_t Port);
using TOutPort = void (*)(std::uint32_t Port, std::uint16_t Value);
using TInPortL = std::uint32_t (*)(std::uint32_t Port);
using TOutPortL = void (*)(std::uint32_t Port, std::uint32_t Value);
using TInPortDWord = std::uint32_t (*)(std::uint32_t Port);
using TOutPortDWord = void (*)(std::uint32_t Port, std::uint32_t Value);
using TRelInPortB = std::uint8_t (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset);
using TRelOutPortB = void (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset,
                              std::uint8_t Value);
using TRelInPort = std::uint16_t (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset);
using TRelOutPort = void (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset,
                             std::uint16_t Value);
using TRelInPortL = std::uint32_t (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset);
using TRelOutPortL = void (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset,
                              std::uint32_t Value);
using TRelInPortDWord = std::uint32_t (*)(std::int32_t CardIndex, std::int32_t BarIndex,
                                          std::uint32_t Offset);
using TRelOutPortDWord = void (*)(std::int32_t CardIndex, std::int32_t BarIndex, std::uint32_t Offset,
                                  std::uint32_t Value);

// The bound functions, in lookup order; each is null until the binding has found it.
struct TDriverFunctions {
  TGetNumCards GetNumCards = nullptr;
  TQueryCardInfo QueryCardInfo = nullptr;
  TQueryBARBase QueryBARBase = nullptr;
  TWaitForIRQ WaitForIRQ = nullptr;
  TCOSWaitForIRQ COSWaitForIRQ = nullptr;
  TWDGHandleIRQ WDGHandleIRQ = nullptr;
  TAbortRequest AbortRequest = nullptr;
  TCloseCard CloseCard = nullptr;
  TWDGInit WDGInit = nullptr;
  TWDGSetTimeout WDGSetTimeout = nullptr;
  TWDGSetResetDuration WDGSetResetDuration = nullptr;
  TWDGPet WDGPet = nullptr;
  TWDGReadTemp WDGReadTemp = nullptr;
  TWDGReadStatus WDGReadStatus = nullptr;
  TWDGStart WDGStart = nullptr;
  TWDGStop WDGStop = nullptr;
  TEmergencyReboot EmergencyReboot = nullptr;
  TInPortB InPortB = nullptr;
  TOutPortB OutPortB = nullptr;
  TInPort InPort = nullptr;
  TOutPort OutPort = nullptr;
  TInPortL InPortL = nullptr;
  TOutPortL OutPortL = nullptr;
  TInPortDWord InPortDWord = nullptr;
  TOutPortDWord OutPortDWord = nullptr;
  TRelInPortB RelInPortB = nullptr;
  TRelOutPortB RelOutPortB = nullptr;
  TRelInPort RelInPort = nullptr;
  TRelOutPort RelOutPort = nullptr;
  TRelInPortL RelInPortL = nullptr;
  TRelOutPortL RelOutPortL = nullptr;
  TRelInPortDWord RelInPortDWord = nullptr;
  TRelOutPortDWord RelOutPortDWord = nullptr;
};

// The functions bound so far. A failed binding keeps whatever names it did find, so test
// DriverLoaded(), not the members. The binding's state lives inside the library; pages reach it
// only through these functions.
const TDriverFunctions& Driver();

// True once the library was loaded with all of its functions; it stays true for the life of
// the process.
bool DriverLoaded();

// Loads the library from DriverLibraryPath() and looks up every function, unless an earlier call
// already succeeded. A missing library, or a failed call, changes nothing visible to the user, and
// a later call tries again. The library is never unloaded.
void LoadDriver();

// Replaces the bound functions and the flag, as a binding would have left them: for tests that
// stand in for the driver without loading a library.
void SetDriverForTesting(const TDriverFunctions& functions, bool loaded);

}  // namespace BoardSetup
