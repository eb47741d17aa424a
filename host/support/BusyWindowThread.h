// Makes a thread that has windows busy, as a thread that draws slowly is: the next time it moves
// one of its windows (a level display does at every showing), it sleeps inside that call. One
// at a time.
#pragma once

#include <windows.h>

#include <atomic>

class BusyWindowThread {
  public:
    BusyWindowThread(DWORD threadId, DWORD ms) {
        s_ms = ms;
        s_used = false;
        s_busy = false;
        m_hook = SetWindowsHookExA(WH_CALLWNDPROC, Hook, nullptr, threadId);
    }
    ~BusyWindowThread() {
        if (m_hook)
            UnhookWindowsHookEx(m_hook);
    }
    bool hooked() const { return m_hook != nullptr; }
    static bool busy() { return s_busy; }

  private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam) {
        auto* message = reinterpret_cast<CWPSTRUCT*>(lParam);
        if (code == HC_ACTION && message->message == WM_WINDOWPOSCHANGING &&
            !s_used.exchange(true)) {
            s_busy = true;
            Sleep(s_ms);
            s_busy = false;
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }
    static inline std::atomic<bool> s_used{false};
    static inline std::atomic<bool> s_busy{false};
    static inline DWORD s_ms = 0;
    HHOOK m_hook = nullptr;
};
