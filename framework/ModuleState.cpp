/*
 * Keeps one module-wide record of the instance handle, the registered application object and
 * whether the process is exiting. Startup stores the handle and passes it to any application
 * registered earlier, during static construction.
 */
#include "WinApp.h"

namespace {

// The framework's per-module state. One module, one application object.
struct ModuleState {
    HINSTANCE hInstance = nullptr;
    CWinApp* pApp = nullptr;
    bool bProcessTerminating = false;
};

ModuleState& State() {
    static ModuleState state; // constant-initialised: safe to use during static construction
    return state;
}

} // namespace

void AfxRegisterApp(CWinApp* pApp) {
    State().pApp = pApp;
}

// Clears only the object currently registered, so a call from any other object leaves the
// registration alone.
void AfxUnregisterApp(CWinApp* pApp) {
    if (State().pApp == pApp)
        State().pApp = nullptr;
}

HINSTANCE AfxGetInstanceHandle() {
    return State().hInstance;
}

bool AfxIsProcessTerminating() {
    return State().bProcessTerminating;
}

void AfxModuleStartup(HINSTANCE hInstance) {
    State().hInstance = hInstance;
    State().bProcessTerminating = false;
    if (CWinApp* app = State().pApp)
        app->AttachModule(hInstance);
}

void AfxModuleShutdown(bool bProcessTerminating) {
    State().bProcessTerminating = bProcessTerminating;
}
