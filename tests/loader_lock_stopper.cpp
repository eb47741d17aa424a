// A library of a host that stops the plug-in from its own DllMain as it is unloaded: the plug-in's
// stop then runs inside the loader lock, where no thread can end.
#include <windows.h>

#include "tests/support/Protocol.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason != DLL_PROCESS_DETACH || reserved != nullptr)
        return TRUE;
    HMODULE plugin = GetModuleHandleA("Velkora.kpl");
    FARPROC found = plugin ? GetProcAddress(plugin, "hvxPlugInMsgHandler") : nullptr;
    if (found)
        reinterpret_cast<int(WINAPI*)(UINT, WPARAM, LPARAM)>(reinterpret_cast<void*>(found))(
            MSG_STOP, 0, 0);
    return TRUE;
}
