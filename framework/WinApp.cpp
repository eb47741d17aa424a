#include "WinApp.h"

#include <stdio.h>

#include "ModuleName.h"
#include "RegKey.h"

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
RegKey OpenSectionKey(const char* pszRegistryKey, const char* pszAppName, const char* pszSection) {
    const REGSAM access = KEY_READ | KEY_WRITE;
    RegKey software = RegKey::Open(HKEY_CURRENT_USER, "software", access);
    if (!software)
        return RegKey();
    RegKey company = RegKey::Create(software.get(), pszRegistryKey, access);
    if (!company)
        return RegKey();
    RegKey app = RegKey::Create(company.get(), pszAppName, access);
    if (!app)
        return RegKey();
    return RegKey::Create(app.get(), pszSection, access);
}

} // namespace

int CWinApp::GetProfileInt(const char* pszSection, const char* pszEntry, int nDefault) {
    if (m_pszRegistryKey == nullptr) {
        if (m_pszProfileName == nullptr)
            return nDefault;
        return static_cast<int>(
            GetPrivateProfileIntA(pszSection, pszEntry, nDefault, m_pszProfileName));
    }
    RegKey section = OpenSectionKey(m_pszRegistryKey, m_pszAppName, pszSection);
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
    RegKey section = OpenSectionKey(m_pszRegistryKey, m_pszAppName, pszSection);
    if (!section)
        return FALSE;
    DWORD value = static_cast<DWORD>(nValue);
    return RegSetValueExA(section.get(), pszEntry, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&value), sizeof value) == ERROR_SUCCESS;
}
