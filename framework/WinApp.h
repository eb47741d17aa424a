// The application object of a framework-based module: its instance handle, its name and the
// profile functions that keep small values either in an initialisation file or in the registry.
#pragma once

#include <windows.h>

#include "ScopedWin.h"

class CWinApp {
  public:
    // With a null name the application takes its name from the module's file name at start-up.
    explicit CWinApp(const char* pszAppName = nullptr);
    virtual ~CWinApp();

    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // From this call on, the profile functions use
    // HKEY_CURRENT_USER\software\<pszRegistryKey>\<application name>\<section>
    // instead of "<application name>.INI" in the Windows directory.
    void SetRegistryKey(const char* pszRegistryKey);

    int GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault);
    BOOL WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue);

    // The section's registry key, for a caller that keeps values of its own there: empty until
    // the registry key is set, or when the key cannot be opened (or, with bCreate, created).
    UniqueRegKey OpenProfileSection(const char* pszSection, bool bCreate);

  private:
    HINSTANCE m_hInstance = nullptr;
    const char* m_pszAppName = nullptr;     // points into m_szAppName once named
    const char* m_pszRegistryKey = nullptr; // points into m_szRegistryKey once set
    const char* m_pszProfileName = nullptr; // "<application name>.INI"

    friend void AfxModuleStartup(HINSTANCE hInstance);

    // Called by the module start-up with the module's instance handle.
    void AttachModule(HINSTANCE hInstance);

    char m_szAppName[MAX_PATH] = {};
    char m_szRegistryKey[MAX_PATH] = {};
    char m_szProfileName[MAX_PATH + 4] = {};
};

HINSTANCE AfxGetInstanceHandle();

// The module's one application object makes itself known, and goes.
void AfxRegisterApp(CWinApp* pApp);
void AfxUnregisterApp(CWinApp* pApp);

// Module start-up and shut-down, run at process attach and detach.
void AfxModuleStartup(HINSTANCE hInstance);
void AfxModuleShutdown(bool bProcessTerminating);

// True while the module is detached because the whole process is ending. Other DLLs may
// already be gone then, so objects they provided must not be called any more.
bool AfxIsProcessTerminating();
