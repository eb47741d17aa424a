/*
 * Formats the description from the first three product-version numbers of the module's version
 * resource, or uses a fixed text when the version cannot be read.
 */
#include "Description.h"

#include <windows.h>

#include "ModuleVersion.h"

void WriteDescription(char* pszBuffer, const char* lpszModuleName) {
    char text[DESCRIPTION_MAX_BYTES];
    CModuleVersion version;
    if (version.ReadVersion(lpszModuleName))
        wsprintfA(text, "Velkora v%d.%d.%d", HIWORD(version.dwProductVersionMS),
                  LOWORD(version.dwProductVersionMS), HIWORD(version.dwProductVersionLS));
    else
        lstrcpyA(text, "Velkora Unknown version");
    // The copy includes the zero byte, and neither text exceeds DESCRIPTION_MAX_BYTES, since each
    // number is at most 65535.
    CopyMemory(pszBuffer, text, lstrlenA(text) + 1);
}
