/* The baseline for the benchmarks: a module with the same export that does nothing. */
#include <windows.h>

int WINAPI hvxPlugInMsgHandler(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    (void)nMsg;
    (void)wParam;
    (void)lParam;
    return 0;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reason;
    (void)reserved;
    return TRUE;
}
