#include "KeyListener.h"

#include "framework/ScopedWin.h"

namespace {

const UINT WM_KEY_PRESSED = WM_APP + 1;
DWORD g_listenerThread = 0; // the hook has no context of its own

// Runs on every key event of the desktop: it only passes the key to the listening loop.
LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)) {
        auto* info = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        PostThreadMessageA(g_listenerThread, WM_KEY_PRESSED, info->vkCode, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

bool ListenForKeys(int stopKey, DWORD timeoutMs, const std::function<void(int)>& onKey,
                   std::string& error) {
    g_listenerThread = GetCurrentThreadId();
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE); // the thread's queue exists from here on
    UniqueHook hook(SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardHook, GetModuleHandleA(nullptr), 0));
    if (!hook) {
        error = "cannot install the keyboard hook (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    UINT_PTR timer = SetTimer(nullptr, 0, timeoutMs, nullptr);
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_TIMER && msg.hwnd == nullptr && msg.wParam == timer)
            break;
        if (msg.message == WM_KEY_PRESSED) {
            int vk = static_cast<int>(msg.wParam);
            if (vk == stopKey)
                break;
            onKey(vk);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    KillTimer(nullptr, timer);
    return true;
}
