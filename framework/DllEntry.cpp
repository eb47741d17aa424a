// The module's entry point: the framework's start-up and shut-down. Static construction has
// already run when DLL_PROCESS_ATTACH arrives, and static destruction runs after
// DLL_PROCESS_DETACH returns.
#include "WinApp.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD reason, LPVOID reserved) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        DisableThreadLibraryCalls(hInstance);
        AfxModuleStartup(hInstance);
        break;
    case DLL_PROCESS_DETACH:
        // A non-null reserved pointer means the process is exiting rather than FreeLibrary.
        AfxModuleShutdown(reserved != nullptr);
        break;
    default:
        break;
    }
    return TRUE;
}
