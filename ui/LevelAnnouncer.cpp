#include "LevelAnnouncer.h"

#include <oleacc.h>

namespace {

// Winuser.h of Windows 8 and later; older headers lack it.
const DWORD kLiveRegionChanged = 0x8019; // EVENT_OBJECT_LIVEREGIONCHANGED
// The accessibility property services and the live setting property (UI Automation's
// LiveSetting_Property_GUID), spelled here so that no import library of oleacc is needed.
const CLSID kAccPropServices = {
    0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
const IID kIAccPropServices = {
    0x6e26e776, 0x04f0, 0x495d, {0x80, 0xe4, 0x33, 0x30, 0x35, 0x2e, 0x31, 0x69}};
const GUID kLiveSettingProperty = {
    0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
const LONG kPolite = 1;

// The system's own version: the one reported to programs may be lower.
bool IsWindows10OrLater() {
    using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    FARPROC found = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    if (found == nullptr ||
        reinterpret_cast<RtlGetVersionProc>(reinterpret_cast<void*>(found))(&version) != 0)
        return false;
    return version.dwMajorVersion >= 10;
}

} // namespace

CLevelAnnouncer::CLevelAnnouncer(CoCreateInstanceProc pfnCreate)
    : m_pfnCreate(pfnCreate), m_bWindows10(IsWindows10OrLater()) {}

CLevelAnnouncer::~CLevelAnnouncer() {
    End();
}

void CLevelAnnouncer::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    if (!m_bWindows10)
        return;
    // The display's own thread: COM is its to start and to end.
    m_bCom = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!m_bCom || FAILED(m_pfnCreate(kAccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                      kIAccPropServices, m_pProps.ReleaseAndGetVoidAddress())))
        return;
    VARIANT polite;
    ZeroMemory(&polite, sizeof polite);
    polite.vt = VT_I4;
    polite.lVal = kPolite;
    m_pProps->SetHwndProp(hWnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF,
                          kLiveSettingProperty, polite);
}

void CLevelAnnouncer::Announce(HWND hWnd, LPCWSTR pszText) {
    if (lstrcmpW(pszText, m_szAnnounced) == 0)
        return;
    lstrcpynW(m_szAnnounced, pszText, LEVEL_TEXT_CHARS);
    NotifyWinEvent(kLiveRegionChanged, hWnd, OBJID_CLIENT, CHILDID_SELF);
    if (!m_bWindows10)
        NotifyWinEvent(EVENT_SYSTEM_ALERT, hWnd, OBJID_CLIENT, CHILDID_SELF);
}

void CLevelAnnouncer::Detach() {
    if (m_pProps && m_hWnd) {
        MSAAPROPID live = kLiveSettingProperty;
        m_pProps->ClearHwndProps(m_hWnd, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, &live, 1);
    }
    m_pProps.Reset();
    m_hWnd = nullptr;
}

void CLevelAnnouncer::End() {
    Detach();
    if (m_bCom) {
        CoUninitialize();
        m_bCom = false;
    }
}
