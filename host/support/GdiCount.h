// The GDI objects of this process. GetGuiResources answers 0 under Wine: there a handle value
// without its upper word names the object in that slot, whatever its generation, so the slots
// are looked at one by one.
#pragma once

#include <windows.h>

inline DWORD CountGdiObjectsOfThisProcess() {
    DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (count != 0)
        return count;
    for (UINT_PTR slot = 1; slot < 0x10000; ++slot)
        count += GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0;
    return count;
}
