// A plug-in that breaks one promise, for the field check to catch: it hands every message to the
// real plug-in (VELKORA_REAL_PLUGIN) except the ones its fault (VELKORA_BAD_PLUGIN) swallows.
// The real one is loaded from a copy under this module's own name, in a folder of the temporary
// folder ("velkora-bad-plugin"), so that it keeps its levels under the name the check gave:
//   no-stop      the stop never arrives: the output stays at the host's level
//   stays-muted  the second press of the check's mute key (F12) is answered but not passed on:
//                the output stays muted
//   wrong-step   the check's key up (F9) steps twice
//   no-put-back  the stop logs its put-back, and the level is then set back to the host's
//   keeps-mark   the stop is clean, but a mark of an unfinished run is left in the registry
#include <windows.h>
#include <endpointvolume.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/CoreAudioEndpoint.h"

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

// The stop as the real plug-in does it, then the output's level set back to what it was before.
int StopWithoutPutBack(MessageHandler real) {
    ComPtr<IAudioEndpointVolume> endpoint;
    float before = -1.0f;
    if (SUCCEEDED(OpenDefaultEndpointVolume(endpoint)))
        endpoint->GetMasterVolumeLevelScalar(&before);
    int answer = real(4, 0, 0);
    if (endpoint && before >= 0.0f)
        endpoint->SetMasterVolumeLevelScalar(before, nullptr);
    return answer;
}

// A mark left under this module's name, where the real one keeps its levels.
void LeaveMark() {
    char own[MAX_PATH] = {};
    GetModuleFileNameA(ThisModule(), own, MAX_PATH);
    std::string name = std::strrchr(own, '\\') ? std::strrchr(own, '\\') + 1 : own;
    name = name.substr(0, name.rfind('.'));
    HKEY key = nullptr;
    std::string path = "software\\Quorvin\\" + name + "\\RntSave";
    if (RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    BYTE data[296] = {};
    RegSetValueExA(key, "OpenRun left", 0, REG_BINARY, data, sizeof data);
    RegCloseKey(key);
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
    if (nMsg == 4 && Fault("no-put-back"))
        return StopWithoutPutBack(real);
    if (nMsg == 4 && Fault("keeps-mark")) {
        int answer = real(nMsg, wParam, lParam);
        LeaveMark();
        return answer;
    }
    if (nMsg == 22 && wParam == VK_F9 && Fault("wrong-step"))
        real(nMsg, wParam, lParam);
    if (nMsg == 22 && wParam == VK_F12 && ++mutePresses == 2 && Fault("stays-muted"))
        return 1;
    return real(nMsg, wParam, lParam);
}
