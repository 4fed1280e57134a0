// Shared libraries loaded by file name, and their functions found by name.

#include "BoardSetup/platform/dynamic_library.h"

#ifdef _WIN32
#include <windows.h>
#undef LoadLibrary
#else
#include <dlfcn.h>
#endif

namespace BoardSetup {

namespace DynamicLibrary {

#ifdef _WIN32

THandle LoadLibrary(const char* FileName) { return ::LoadLibraryA(FileName); }

THandle LoadLibraryFile(const char* AbsolutePath) {
  const bool absolute = AbsolutePath != nullptr && AbsolutePath[0] != '\0' && AbsolutePath[1] == ':' &&
                        (AbsolutePath[2] == '\\' || AbsolutePath[2] == '/');
  // The altered search order looks for the library's own dependencies beside it, not in the
  // current folder.
  return absolute ? ::LoadLibraryExA(AbsolutePath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) : nullptr;
}

void* GetProcAddress(THandle Library, const char* ProcName) {
  if (Library == nullptr) return nullptr;
  // FARPROC is a function pointer type; callers cast the address to the type they expect.
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(Library), ProcName));
}

#else

// RTLD_NOW resolves everything at load time, so a library that cannot be used fails here
// rather than at its first call; RTLD_LOCAL keeps its symbols out of the program's namespace.
THandle LoadLibrary(const char* FileName) { return dlopen(FileName, RTLD_NOW | RTLD_LOCAL); }

// A name with a slash is opened as it stands; the loader searches nothing for it.
THandle LoadLibraryFile(const char* AbsolutePath) {
  if (AbsolutePath == nullptr || AbsolutePath[0] != '/') return nullptr;
  return dlopen(AbsolutePath, RTLD_NOW | RTLD_LOCAL);
}

// A null handle would mean "search every loaded object" to dlsym, so it finds nothing here.
void* GetProcAddress(THandle Library, const char* ProcName) {
  return Library == nullptr ? nullptr : dlsym(Library, ProcName);
}

#endif

}  // namespace DynamicLibrary

}  // namespace BoardSetup
