/*
 * Finds the plug-in's level display among this process's visible top-level windows by its class
 * name. It reads the window's title and converts it from UTF-16 to UTF-8. It also polls until the
 * text changes or the window goes away.
 */
#include "LevelWindow.h"

namespace {

struct Search {
    DWORD processId;
    HWND found;
};

// Returning FALSE stops EnumWindows at the first match. Windows of other processes, hidden windows
// and windows of other classes are passed over.
BOOL CALLBACK FindOwn(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    char className[32] = {};
    if (processId == search->processId && IsWindowVisible(hWnd) &&
        GetClassNameA(hWnd, className, sizeof className) &&
        lstrcmpA(className, "VelkoraLevel") == 0) {
        search->found = hWnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND FindLevelDisplay() {
    Search search = {GetCurrentProcessId(), nullptr};
    EnumWindows(FindOwn, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string LevelDisplayText(HWND hWnd) {
    WCHAR text[128] = {};
    GetWindowTextW(hWnd, text, ARRAYSIZE(text));
    char utf8[512] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// Polls every 5 ms, and the unsigned tick difference stays correct across a GetTickCount wrap. On
// timeout it returns the last text read, which is empty if no display was ever found.
std::string AwaitLevelDisplay(const std::string& before, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    std::string text;
    for (;;) {
        HWND display = FindLevelDisplay();
        if (display != nullptr) {
            text = LevelDisplayText(display);
            if (!text.empty() && text != before)
                return text;
        }
        if (GetTickCount() - start >= timeoutMs)
            return text;
        Sleep(5);
    }
}

// Polls every 10 ms and returns true as soon as no display is found.
bool AwaitLevelDisplayGone(DWORD timeoutMs) {
    DWORD start = GetTickCount();
    while (FindLevelDisplay() != nullptr) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}
