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
// The display faults turn the real plug-in's level display off (its "ShowLevel" read answers 0)
// and show a display of their own after the check's first key, gone at the next message:
//   display-wrong-level  the level seven percent too high
//   display-no-name      the level without the output's name
//   display-takes-focus  the right text, shown as a window that takes the foreground
//   display-under-taskbar  the right text, standing half below the work area (under a taskbar)
//   display-never-goes   the right text, never taken down
#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "audio/CoreAudioEndpoint.h"
#include "host/HostProtocol.h"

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

bool DisplayFault() {
    const char* fault = std::getenv("VELKORA_BAD_PLUGIN");
    return fault && std::strncmp(fault, "display-", 8) == 0;
}

// The host's callback, and the one the real plug-in gets instead: its "ShowLevel" reads answer 0.
host_protocol::Callback g_host = nullptr;

int CALLBACK WithoutTheRealDisplay(int request, LPARAM lParam1, LPARAM lParam2) {
    int answer = g_host ? g_host(request, lParam1, lParam2) : 0;
    auto* setting = reinterpret_cast<host_protocol::SettingRequest*>(lParam1);
    if (request == host_protocol::kReadSetting && setting && setting->entry &&
        std::strcmp(setting->entry, "ShowLevel") == 0)
        setting->value = 0;
    return answer;
}

// The display of its own, on the host's thread.
HWND g_display = nullptr;

void ShowOwnDisplay() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    ComPtr<IAudioEndpointVolume> endpoint;
    float scalar = 0.0f;
    BOOL muted = FALSE;
    WCHAR name[64] = {};
    if (FAILED(CreateDeviceEnumerator(enumerator)) ||
        FAILED(GetDefaultDevice(enumerator.Get(), device, nullptr)) ||
        FAILED(ActivateEndpointVolume(device.Get(), endpoint)) ||
        FAILED(endpoint->GetMasterVolumeLevelScalar(&scalar)))
        return;
    endpoint->GetMute(&muted);
    ReadFriendlyName(device.Get(), name, 64);
    int percent = static_cast<int>(scalar * 100.0f + 0.5f) + (Fault("display-wrong-level") ? 7 : 0);
    WCHAR text[128];
    wsprintfW(text, L"Volume %d%%%s%s%s", percent, muted ? L", muted" : L"",
              Fault("display-no-name") ? L"" : L", ", Fault("display-no-name") ? L"" : name);
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = ThisModule();
    wc.lpszClassName = L"VelkoraLevel";
    RegisterClassExW(&wc);
    RECT work = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    g_display = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"VelkoraLevel", text, WS_POPUP,
                                (work.left + work.right) / 2 - 100,
                                work.bottom - (Fault("display-under-taskbar") ? 30 : 120), 200, 60,
                                nullptr, nullptr, ThisModule(), nullptr);
    if (!g_display)
        return;
    if (Fault("display-takes-focus")) {
        ShowWindow(g_display, SW_SHOW);
        SetForegroundWindow(g_display);
    } else {
        SetWindowPos(g_display, HWND_TOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
}

void HideOwnDisplay() {
    if (g_display) {
        DestroyWindow(g_display);
        g_display = nullptr;
        UnregisterClassW(L"VelkoraLevel", ThisModule());
    }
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
    if (DisplayFault()) {
        static bool shown = false;
        if (!Fault("display-never-goes"))
            HideOwnDisplay();
        if (nMsg == 3) {
            g_host = reinterpret_cast<host_protocol::Callback>(wParam);
            return real(nMsg, reinterpret_cast<WPARAM>(&WithoutTheRealDisplay), lParam);
        }
        int answer = real(nMsg, wParam, lParam);
        if (nMsg == 22 && answer == 1 && !shown) {
            shown = true;
            ShowOwnDisplay();
        }
        return answer;
    }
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
