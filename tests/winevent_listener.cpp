// Listens, as a screen reader does, to the accessibility events that one process raises: an
// out-of-context WinEvent hook in a process of its own. Writes "ready" once it listens, then one
// line an event ("<event in hex> <window text>") to the file given, for the time given.
//   winevent_listener PROCESS_ID FILE MILLISECONDS
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

FILE* g_out = nullptr;

void CALLBACK OnEvent(HWINEVENTHOOK, DWORD event, HWND hWnd, LONG object, LONG child, DWORD,
                      DWORD) {
    if (object != OBJID_CLIENT || child != CHILDID_SELF || hWnd == nullptr)
        return;
    char text[512] = {};
    GetWindowTextA(hWnd, text, sizeof text);
    std::fprintf(g_out, "%04lX %s\n", event, text);
    std::fflush(g_out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    DWORD process = std::strtoul(argv[1], nullptr, 10);
    g_out = std::fopen(argv[2], "w");
    if (!g_out)
        return 3;
    DWORD ms = std::strtoul(argv[3], nullptr, 10);
    HWINEVENTHOOK alert = SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, OnEvent,
                                          process, 0, WINEVENT_OUTOFCONTEXT);
    HWINEVENTHOOK live =
        SetWinEventHook(0x8019, 0x8019, nullptr, OnEvent, process, 0, WINEVENT_OUTOFCONTEXT);
    if (!alert || !live)
        return 4;
    std::fprintf(g_out, "ready\n");
    std::fflush(g_out);
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    UnhookWinEvent(alert);
    UnhookWinEvent(live);
    std::fclose(g_out);
    return 0;
}
