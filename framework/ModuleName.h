// Names derived from a module's file name.
#pragma once

#include <windows.h>

// Writes the module's file name without directory and extension into pszOut (always
// terminated, cut to cchOut - 1 characters). Works for paths longer than MAX_PATH.
// Returns FALSE, with an empty result, when the module's file name cannot be had.
BOOL GetModuleBaseName(HMODULE hModule, char* pszOut, DWORD cchOut);
