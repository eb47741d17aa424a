/* A stand-in for a system library, planted beside a host program under the library's name. It
   does nothing but leave a mark when it is loaded: a file "<its own file name>.loaded" beside
   itself. */
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    char path[MAX_PATH + 8];
    DWORD len;
    HANDLE mark;
    (void)reserved;
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    len = GetModuleFileNameA(instance, path, MAX_PATH);
    if (len == 0 || len >= MAX_PATH)
        return TRUE;
    lstrcatA(path, ".loaded");
    mark = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (mark != INVALID_HANDLE_VALUE)
        CloseHandle(mark);
    return TRUE;
}
