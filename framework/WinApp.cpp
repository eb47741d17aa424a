#include "WinApp.h"

#include <stdio.h>

#include "ModuleName.h"
#include "ScopedWin.h"

CWinApp::CWinApp(const char* pszAppName) {
    if (pszAppName != nullptr) {
        lstrcpynA(m_szAppName, pszAppName, sizeof m_szAppName);
        m_pszAppName = m_szAppName;
    }
    AfxRegisterApp(this);
}

CWinApp::~CWinApp() {
    AfxUnregisterApp(this);
}

void CWinApp::AttachModule(HINSTANCE hInstance) {
    m_hInstance = hInstance;
    if (m_pszAppName == nullptr) {
        GetModuleBaseName(hInstance, m_szAppName, sizeof m_szAppName);
        m_pszAppName = m_szAppName;
    }
    // Without a directory, the initialisation-file functions use the Windows directory.
    wsprintfA(m_szProfileName, "%s.INI", m_pszAppName);
    m_pszProfileName = m_szProfileName;
}

void CWinApp::SetRegistryKey(const char* pszRegistryKey) {
    lstrcpynA(m_szRegistryKey, pszRegistryKey, sizeof m_szRegistryKey);
    m_pszRegistryKey = m_szRegistryKey;
}

namespace {

// Opens HKCU\software\<registry key>\<application>\<section>, creating the last three levels
// when they are missing. Every call opens the chain afresh and closes it again.
const REGSAM kAccess = KEY_READ | KEY_WRITE;

UniqueRegKey CreateKey(HKEY parent, const char* name) {
    UniqueRegKey key;
    if (RegCreateKeyExA(parent, name, 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS)
        key.release(); // nothing was opened
    return key;
}

UniqueRegKey OpenSectionKey(const char* pszRegistryKey, const char* pszAppName,
                            const char* pszSection) {
    UniqueRegKey software;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, kAccess, software.put()) != ERROR_SUCCESS) {
        software.release();
        return UniqueRegKey();
    }
    // One call creates whichever of the three levels are missing: each registry call is a
    // round trip to the system, and a start or a stop makes several profile calls.
    char path[3 * MAX_PATH + 8];
    if (lstrlenA(pszRegistryKey) + lstrlenA(pszAppName) + lstrlenA(pszSection) + 3 >
        static_cast<int>(sizeof path))
        return UniqueRegKey();
    wsprintfA(path, "%s\\%s\\%s", pszRegistryKey, pszAppName, pszSection);
    return CreateKey(software.get(), path);
}

// Opens the section's key if the whole chain exists; nothing is created.
UniqueRegKey OpenExistingSectionKey(const char* pszRegistryKey, const char* pszAppName,
                                    const char* pszSection, REGSAM access) {
    char path[3 * MAX_PATH + 16];
    if (lstrlenA(pszRegistryKey) + lstrlenA(pszAppName) + lstrlenA(pszSection) + 12 >
        static_cast<int>(sizeof path))
        return UniqueRegKey();
    wsprintfA(path, "software\\%s\\%s\\%s", pszRegistryKey, pszAppName, pszSection);
    UniqueRegKey key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, access, key.put()) != ERROR_SUCCESS)
        key.release();
    return key;
}

} // namespace

int CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) {
    if (m_pszRegistryKey == nullptr) {
        if (m_pszProfileName == nullptr)
            return nDefault;
        return static_cast<int>(
            GetPrivateProfileIntA(pszSection, pszEntry, nDefault, m_pszProfileName));
    }
    UniqueRegKey section = OpenSectionKey(m_pszRegistryKey, m_pszAppName, pszSection);
    if (!section)
        return nDefault;
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    LONG rc = RegQueryValueExA(section.get(), pszEntry, nullptr, &type,
                               reinterpret_cast<BYTE*>(&value), &size);
    // Only a whole DWORD counts: anything else would leave bytes of the result undefined.
    if (rc != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value)
        return nDefault;
    return static_cast<int>(value);
}

BOOL CWinApp::WriteProfileInt(const char* pszSection, const char* pszEntry, int nValue) {
    if (m_pszRegistryKey == nullptr) {
        if (m_pszProfileName == nullptr)
            return FALSE;
        char text[16];
        wsprintfA(text, "%d", nValue);
        return WritePrivateProfileStringA(pszSection, pszEntry, text, m_pszProfileName);
    }
    UniqueRegKey section = OpenSectionKey(m_pszRegistryKey, m_pszAppName, pszSection);
    if (!section)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    return RegSetValueExA(section.get(), pszEntry, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}

UniqueRegKey CWinApp::OpenProfileSection(const char* pszSection, bool bCreate) {
    if (m_pszRegistryKey == nullptr)
        return UniqueRegKey();
    if (bCreate)
        return OpenSectionKey(m_pszRegistryKey, m_pszAppName, pszSection);
    return OpenExistingSectionKey(m_pszRegistryKey, m_pszAppName, pszSection, kAccess);
}
