// A host program that runs from a folder where stand-ins of system libraries lie beside it. It
// loads the plug-in at the path given and drives one of the steps that load libraries at run
// time: "configure" (the settings dialog, cancelled as soon as it shows) or "start" (a start and
// a stop). Its exit code is 42 when the step worked. Given "bare" instead, it asks for each
// library by its bare name, as the plug-in must not, and exits with 42.
//
// With "hold" after the step, the host loads the library that the step uses (the common
// controls for the dialog, winmm for the start) from the system folder itself before it loads
// the plug-in, and checks after the plug-in is gone that its own reference is still there (exit
// code 7 when the library is gone already: the plug-in gave back a reference it never took). The
// dialog's library is then the host's alone again (8 when it stays after the host's own
// FreeLibrary: a reference was left behind); the mixer's is the process's for good (8 when it
// goes): a stop or an unload may come inside the loader lock, where no library may be freed.
#include <windows.h>
#include <objbase.h>

#include <atomic>
#include <cstring>
#include <initializer_list>
#include <thread>

#include "tests/support/Protocol.h"

namespace {

const char* const kLibraries[] = {"comctl32.dll", "winmm.dll"};

using MessageHandler = int(WINAPI*)(UINT, WPARAM, LPARAM);

int Configure(MessageHandler send) {
    std::atomic<bool> shown{false};
    std::thread closer([&] {
        for (int i = 0; i < 1000 && !shown; ++i) {
            if (HWND dialog = FindWindowA("#32770", "Velkora Settings")) {
                shown = true;
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            Sleep(10);
        }
    });
    int answer = send(MSG_CONFIGURE, 0, 0);
    closer.join();
    return shown && answer == 0 ? 42 : 6;
}

int StartAndStop(MessageHandler send) {
    send(MSG_START, 0, 0);
    send(MSG_STOP, 0, 0);
    return 42;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (std::strcmp(argv[1], "bare") == 0) {
        for (const char* name : kLibraries)
            LoadLibraryA(name);
        return 42;
    }
    if (argc < 3)
        return 2;

    const char* held = nullptr;
    if (argc > 3 && std::strcmp(argv[3], "hold") == 0)
        held = std::strcmp(argv[2], "configure") == 0 ? "comctl32.dll" : "winmm.dll";
    HMODULE own = nullptr;
    if (held) {
        char path[MAX_PATH];
        GetSystemDirectoryA(path, MAX_PATH);
        lstrcatA(path, "\\");
        lstrcatA(path, held);
        if (GetModuleHandleA(held) || !(own = LoadLibraryA(path)))
            return 5; // the check needs a library that only the host holds
    }

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HMODULE module = LoadLibraryA(argv[1]);
    if (!module)
        return 3;
    auto send = reinterpret_cast<MessageHandler>(
        reinterpret_cast<void*>(GetProcAddress(module, "hvxPlugInMsgHandler")));
    if (!send)
        return 4;
    send(MSG_ENABLE, 1, 1);
    int result = 2;
    if (std::strcmp(argv[2], "configure") == 0)
        result = Configure(send);
    else if (std::strcmp(argv[2], "start") == 0)
        result = StartAndStop(send);
    FreeLibrary(module);
    CoUninitialize();
    if (held && result == 42) {
        if (GetModuleHandleA(held) != own)
            return 7;
        FreeLibrary(own);
        // The wave drivers that winmm loaded end their threads after it is freed, and those
        // hold it a moment longer: a reference left behind holds it for good.
        for (int i = 0; i < 100 && GetModuleHandleA(held); ++i)
            Sleep(10);
        bool forGood = std::strcmp(argv[2], "start") == 0;
        if ((GetModuleHandleA(held) != nullptr) != forGood)
            return 8;
    }
    return result;
}
