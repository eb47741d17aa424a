#include "ModuleVersion.h"

#include "../framework/ScopedWin.h"
#include "../framework/SystemLibrary.h"
#include "../framework/WinApp.h"

namespace {

const DWORD kMaxPath = 32768; // the longest path Windows knows

// The version functions, from the system's library for as long as a read takes: imported at
// load time, the library would be looked for in the host program's folder first, since it is
// not one of the system's known libraries.
struct VersionApi {
    UniqueModule library = LoadSystemLibrary("version.dll");
    DWORD(WINAPI* GetFileVersionInfoSizeW)(LPCWSTR, LPDWORD) = nullptr;
    BOOL(WINAPI* GetFileVersionInfoW)(LPCWSTR, DWORD, DWORD, LPVOID) = nullptr;
    BOOL(WINAPI* VerQueryValueW)(LPCVOID, LPCWSTR, LPVOID*, PUINT) = nullptr;

    bool Resolve() {
        return GetSystemProc(library, "GetFileVersionInfoSizeW", GetFileVersionInfoSizeW) &&
               GetSystemProc(library, "GetFileVersionInfoW", GetFileVersionInfoW) &&
               GetSystemProc(library, "VerQueryValueW", VerQueryValueW);
    }
};

} // namespace

CModuleVersion::CModuleVersion() : m_pVersionData(nullptr) {}

CModuleVersion::~CModuleVersion() {
    if (m_pVersionData)
        HeapFree(GetProcessHeap(), 0, m_pVersionData);
}

BOOL CModuleVersion::ReadVersion(const char* lpszModuleName) {
    m_translation.wCodePage = 1252;
    VS_FIXEDFILEINFO* fixed = this;
    ZeroMemory(fixed, sizeof(VS_FIXEDFILEINFO));

    HMODULE hModule;
    if (lpszModuleName != nullptr) {
        hModule = GetModuleHandleA(lpszModuleName);
        if (hModule == nullptr)
            return FALSE;
    } else {
        hModule = AfxGetInstanceHandle();
    }

    // The wide path functions: an ANSI path would lose characters outside the code page and
    // anything past MAX_PATH, and the version of this very file would read as unknown.
    HeapArray<wchar_t> path(kMaxPath);
    if (!path)
        return FALSE;
    DWORD len = GetModuleFileNameW(hModule, path.get(), kMaxPath);
    if (len == 0 || len >= kMaxPath)
        return FALSE;

    VersionApi api;
    if (!api.Resolve())
        return FALSE;
    DWORD handle = 0;
    DWORD size = api.GetFileVersionInfoSizeW(path.get(), &handle);
    if (size == 0)
        return FALSE;
    if (m_pVersionData)
        HeapFree(GetProcessHeap(), 0, m_pVersionData);
    m_pVersionData = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, size));
    if (m_pVersionData == nullptr)
        return FALSE;
    if (!api.GetFileVersionInfoW(path.get(), 0, size, m_pVersionData))
        return FALSE;

    void* root = nullptr;
    UINT rootLen = 0;
    if (!api.VerQueryValueW(m_pVersionData, L"\\", &root, &rootLen) || root == nullptr)
        return FALSE;
    // A short root block would make the copy read past the resource.
    if (rootLen < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    CopyMemory(fixed, root, sizeof(VS_FIXEDFILEINFO));

    void* translation = nullptr;
    UINT translationLen = 0;
    if (api.VerQueryValueW(m_pVersionData, L"\\VarFileInfo\\Translation", &translation,
                           &translationLen) &&
        translation != nullptr && translationLen >= sizeof(TRANSLATION))
        CopyMemory(&m_translation, translation, sizeof(TRANSLATION));

    return dwSignature == 0xFEEF04BD;
}
