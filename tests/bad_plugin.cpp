// A plug-in that breaks one promise, for the field check to catch: it hands every message to the
// real plug-in (VELKORA_REAL_PLUGIN) except the ones its fault (VELKORA_BAD_PLUGIN) swallows.
// The real one is loaded from a copy under this module's own name, in a folder of the temporary
// folder ("velkora-bad-plugin"), so that it keeps its levels under the name the check gave:
//   no-stop      the stop never arrives: the output stays at the host's level
//   stays-muted  the second press of the check's mute key (F12) is answered but not passed on:
//                the output stays muted
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using MessageHandler = int(WINAPI*)(UINT, WPARAM, LPARAM);

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ThisModule), &module);
    return module;
}

MessageHandler RealPlugin() {
    static MessageHandler handler = nullptr;
    if (!handler) {
        const char* real = std::getenv("VELKORA_REAL_PLUGIN");
        char own[MAX_PATH] = {}, temp[MAX_PATH] = {};
        GetModuleFileNameA(ThisModule(), own, MAX_PATH);
        const char* name = std::strrchr(own, '\\');
        GetTempPathA(MAX_PATH, temp);
        std::string folder = std::string(temp) + "velkora-bad-plugin";
        CreateDirectoryA(folder.c_str(), nullptr);
        std::string copy = folder + (name ? name : "\\bad.kpl");
        // Never freed: the real plug-in outlives this one, which the check unloads.
        HMODULE module =
            real && CopyFileA(real, copy.c_str(), FALSE) ? LoadLibraryA(copy.c_str()) : nullptr;
        if (module)
            handler = reinterpret_cast<MessageHandler>(
                reinterpret_cast<void*>(GetProcAddress(module, "hvxPlugInMsgHandler")));
    }
    return handler;
}

bool Fault(const char* name) {
    const char* fault = std::getenv("VELKORA_BAD_PLUGIN");
    return fault && std::strcmp(fault, name) == 0;
}

} // namespace

extern "C" __declspec(dllexport) int WINAPI
    hvxPlugInMsgHandler(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    static int mutePresses = 0;
    MessageHandler real = RealPlugin();
    if (!real)
        return 0;
    if (nMsg == 4 && Fault("no-stop"))
        return 0;
    if (nMsg == 22 && wParam == VK_F12 && ++mutePresses == 2 && Fault("stays-muted"))
        return 1;
    return real(nMsg, wParam, lParam);
}
