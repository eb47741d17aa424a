// A host that starts the plug-in on the real audio stack and then ends in the way its argument
// names. Exits with 42 when it got to its end.
#include <windows.h>
#include <objbase.h>

#include <cstring>

#include "tests/support/Protocol.h"
#include "tests/support/TestPaths.h"

// Waits up to 3 s for the plug-in's level display to be there, or to be gone.
bool WaitForDisplay(bool there) {
    for (int i = 0; i < 300; ++i) {
        if ((FindWindowA("VelkoraLevel", nullptr) != nullptr) == there)
            return true;
        Sleep(10);
    }
    return false;
}

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module = LoadLibraryA(PluginPath().c_str());
    if (!module)
        return 3;
    auto send = reinterpret_cast<int(WINAPI*)(UINT, WPARAM, LPARAM)>(
        reinterpret_cast<void*>(GetProcAddress(module, "hvxPlugInMsgHandler")));
    send(MSG_ENABLE, 1, 1);
    send(MSG_START, 0, 0);
    send(MSG_HOTKEY, 0, 0); // every hot key is 0: one step up

    if (std::strcmp(argv[1], "exit-without-unload") == 0) {
        ExitProcess(42); // the plug-in is detached with the process still holding its endpoint
    } else if (std::strcmp(argv[1], "unload-after-couninitialize") == 0) {
        CoUninitialize();
        FreeLibrary(module);
        return 42;
    } else if (std::strcmp(argv[1], "unload-without-stop") == 0) {
        FreeLibrary(module);
        CoUninitialize();
        return 42;
    } else if (std::strcmp(argv[1], "stop-inside-loader-lock") == 0) {
        // The key showed the level display; a library of the host stops the plug-in from its
        // DllMain. The stop cannot see the display's thread end there, and must not wait for it.
        if (!WaitForDisplay(true))
            return 6;
        HMODULE stopper = LoadLibraryA((ProgramFolder() + "loader_lock_stopper.dll").c_str());
        if (!stopper)
            return 7;
        DWORD start = GetTickCount();
        FreeLibrary(stopper);
        if (GetTickCount() - start > 10000)
            return 8;
        // The display is gone once the loader lock is free again.
        if (!WaitForDisplay(false))
            return 9;
        FreeLibrary(module);
        CoUninitialize();
        return 42;
    } else if (std::strcmp(argv[1], "unload-without-stop-keeps-winmm") == 0) {
        // On Windows XP the start loaded winmm for the mixer. Unloaded without a stop, the
        // plug-in may not free it inside the loader lock: the library stays for the process.
        FreeLibrary(module);
        CoUninitialize();
        return GetModuleHandleA("winmm.dll") != nullptr ? 42 : 5;
    }
    return 4;
}
