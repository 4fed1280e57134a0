// Shared libraries loaded at run time.

#pragma once

#include "BoardSetup/boardsetup_export.h"

namespace BoardSetup {

// Loading a shared library by file name at run time and finding its exported functions by
// name. The names live in their own namespace because the Win32 headers define macros and
// functions of the same names.
namespace DynamicLibrary {

// An opaque handle of a loaded library; null when loading failed.
using THandle = void*;

/// Loads the library with the system's usual search for a bare file name. Returns null when it
/// cannot be found or loaded; nothing is shown to the user either way.
BOARDSETUP_EXPORT THandle LoadLibrary(const char* FileName);

/// Loads the library at an absolute path, without any search. Returns null for a path that is
/// not absolute, or when the file is missing or cannot be loaded; nothing is shown either way.
THandle LoadLibraryFile(const char* AbsolutePath);

/// The address of the exported function ProcName, or null when the library lacks it or the
/// handle is null.
BOARDSETUP_EXPORT void* GetProcAddress(THandle Library, const char* ProcName);

}  // namespace DynamicLibrary

}  // namespace BoardSetup
