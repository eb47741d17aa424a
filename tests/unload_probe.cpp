// A host that starts the plug-in on the real audio stack and then ends in the way its argument
// names. Exits with 42 when it got to its end.
#include <windows.h>
#include <objbase.h>

#include <cstring>

#include "tests/support/Protocol.h"
#include "tests/support/TestPaths.h"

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
    } else if (std::strcmp(argv[1], "unload-without-stop-keeps-winmm") == 0) {
        // On Windows XP the start loaded winmm for the mixer. Unloaded without a stop, the
        // plug-in may not free it inside the loader lock: the library stays for the process.
        FreeLibrary(module);
        CoUninitialize();
        return GetModuleHandleA("winmm.dll") != nullptr ? 42 : 5;
    }
    return 4;
}
