#include "ModuleName.h"

#include "ScopedWin.h"

BOOL GetModuleBaseName(HMODULE hModule, char* pszOut, DWORD cchOut) {
    if (cchOut == 0)
        return FALSE;
    pszOut[0] = '\0';

    // Long paths: grow the buffer until the whole name fits, up to the longest Windows path.
    for (DWORD cch = MAX_PATH; cch <= 32768; cch *= 2) {
        HeapArray<char> path(cch);
        if (!path)
            return FALSE;
        DWORD len = GetModuleFileNameA(hModule, path.get(), cch);
        if (len == 0)
            return FALSE;
        if (len >= cch)
            continue; // possibly cut: try a larger buffer
        const char* name = path.get();
        for (const char* p = path.get(); *p; p = CharNextA(p))
            if (*p == '\\' || *p == '/' || *p == ':')
                name = p + 1;
        const char* dot = nullptr;
        for (const char* p = name; *p; p = CharNextA(p))
            if (*p == '.')
                dot = p;
        DWORD nameLen = dot ? static_cast<DWORD>(dot - name) : lstrlenA(name);
        if (nameLen >= cchOut)
            nameLen = cchOut - 1;
        CopyMemory(pszOut, name, nameLen);
        pszOut[nameLen] = '\0';
        return TRUE;
    }
    return FALSE;
}
