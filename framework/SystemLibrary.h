// Libraries of the system that the plug-in loads at run time.
#pragma once

#include <windows.h>

#include "ScopedWin.h"

// A reference to the system library named `pszName` (a file name such as "winmm.dll"): the copy
// already loaded into the process if there is one, else the one in the system folder, and never
// one found elsewhere on the search path. Windows looks for a bare name in the host program's
// folder before the system folder, and anyone who can write there could plant a library of that
// name in the host's process. The library's own imports are looked for beside it. Empty when
// the library cannot be had.
UniqueModule LoadSystemLibrary(const char* pszName);

// The address of an export of `module` as a function pointer of type T; false (and `proc` left
// as it was) when the module is empty or lacks it.
template <typename T> bool GetSystemProc(HMODULE module, const char* pszName, T& proc) {
    FARPROC found = module ? GetProcAddress(module, pszName) : nullptr;
    if (found == nullptr)
        return false;
    proc = reinterpret_cast<T>(reinterpret_cast<void*>(found));
    return true;
}
template <typename T> bool GetSystemProc(const UniqueModule& module, const char* pszName, T& proc) {
    return GetSystemProc(module.get(), pszName, proc);
}
