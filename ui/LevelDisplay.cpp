#include "LevelDisplay.h"

#include "../framework/SystemLibrary.h"
#include "LevelPainter.h"
#include "LevelPlacement.h"

namespace {

const WCHAR kClassName[] = L"VelkoraLevel";

// Posted to the display's window: a newer view is there; the display is to end.
const UINT WM_LEVEL_SHOW = WM_APP + 1;
const UINT WM_LEVEL_END = WM_APP + 2;

// Up for kHoldMs after the last key, then faded out in kFadeSteps steps of kFadeStepMs.
const UINT_PTR kHoldTimer = 1;
const UINT_PTR kFadeTimer = 2;
const UINT kHoldMs = 1200;
const UINT kFadeStepMs = 30;
const int kFadeSteps = 10;
const int kOpaque = 235;

// How long a new thread waits for the one before to be gone, and a stop for the thread.
const DWORD kPreviousWaitMs = 5000;
const DWORD kEndWaitMs = 2000;

const SIZE_T kStackSize = 64 * 1024;

HMODULE ThisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

// Per-monitor DPI awareness for this thread where the system offers it (Windows 10 and later):
// the display is then drawn sharp at each monitor's own scaling.
bool MakeThreadPerMonitorDpiAware() {
    using SetContextProc = HANDLE(WINAPI*)(HANDLE);
    HMODULE user32 = GetModuleHandleW(L"user32.dll");
    FARPROC found = user32 ? GetProcAddress(user32, "SetThreadDpiAwarenessContext") : nullptr;
    if (found == nullptr)
        return false;
    auto setContext = reinterpret_cast<SetContextProc>(reinterpret_cast<void*>(found));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, else _PER_MONITOR_AWARE.
    return setContext(reinterpret_cast<HANDLE>(-4)) != nullptr ||
           setContext(reinterpret_cast<HANDLE>(-3)) != nullptr;
}

} // namespace

void CLevelDisplay::Show(const LevelView& view) {
    CriticalSectionLock lock(m_lock);
    m_view = view;
    ++m_dwSerial;
    if (m_bRunning) {
        // Before its window exists, the thread shows the newest view when it has made it. One
        // notice at a time: the thread takes the newest view when it comes to it, so a held key
        // costs the post only now and then.
        if (m_hWnd && !m_bNoticePosted)
            m_bNoticePosted = PostMessageW(m_hWnd, WM_LEVEL_SHOW, 0, 0) != FALSE;
        return;
    }
    // The thread's own reference to the module, given back as it leaves.
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(&ThreadMain), &module))
        return;
    HANDLE thread = CreateThread(nullptr, kStackSize, ThreadMain, this,
                                 CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        FreeLibrary(module);
        return;
    }
    // A thread that is leaving is waited for by the new one, never by the key.
    m_previous.reset(m_thread.release());
    m_thread.reset(thread);
    m_bRunning = true;
    m_bEnd = false;
    m_bNoticePosted = false;
    m_hWnd = nullptr;
    ResumeThread(thread);
}

void CLevelDisplay::Hide() {
    UniqueHandle thread;
    {
        CriticalSectionLock lock(m_lock);
        if (!m_thread)
            return;
        m_bEnd = true;
        if (m_hWnd)
            PostMessageW(m_hWnd, WM_LEVEL_END, 0, 0);
        // A handle of its own to wait on: a key meanwhile may hand the thread's on.
        if (!DuplicateHandle(GetCurrentProcess(), m_thread.get(), GetCurrentProcess(), thread.put(),
                             SYNCHRONIZE, FALSE, 0))
            thread.release();
    }
    if (!thread || WaitForSingleObject(thread.get(), kEndWaitMs) != WAIT_OBJECT_0)
        return;
    CriticalSectionLock lock(m_lock);
    if (!m_bRunning)
        m_thread.reset();
}

DWORD WINAPI CLevelDisplay::ThreadMain(LPVOID pParam) {
    static_cast<CLevelDisplay*>(pParam)->Run();
    FreeLibraryAndExitThread(ThisModule(), 0);
}

void CLevelDisplay::Run() {
    {
        UniqueHandle previous;
        {
            CriticalSectionLock lock(m_lock);
            previous.reset(m_previous.release());
        }
        // Its window class must be gone before this one registers it again.
        if (previous)
            WaitForSingleObject(previous.get(), kPreviousWaitMs);
    }
    m_bPerMonitorDpi = MakeThreadPerMonitorDpiAware();
    // Windows 8.1 and later tell each monitor's scaling; held for the thread's life.
    UniqueModule shcore = m_bPerMonitorDpi ? LoadSystemLibrary("shcore.dll") : UniqueModule();
    m_pfnGetDpiForMonitor = nullptr;
    GetSystemProc(shcore, "GetDpiForMonitor", m_pfnGetDpiForMonitor);

    HINSTANCE instance = ThisModule();
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    UniqueWindowClass windowClass(RegisterClassExW(&wc), WindowClassCloser{instance});
    HWND hWnd = nullptr;
    if (windowClass)
        hWnd = CreateWindowExW(
            WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
            kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance, this);
    bool shown = false;
    {
        CriticalSectionLock lock(m_lock);
        m_hWnd = hWnd;
        if (hWnd == nullptr)
            m_bRunning = false; // nothing to show with: a later key tries afresh
    }
    if (hWnd != nullptr)
        shown = Present(hWnd);
    if (!shown) {
        if (hWnd != nullptr)
            DestroyWindow(hWnd);
        return;
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    // The window is gone (it posted the quit); its class goes with windowClass.
}

bool CLevelDisplay::Present(HWND hWnd) {
    {
        CriticalSectionLock lock(m_lock);
        if (m_bEnd) {
            m_bRunning = false;
            m_hWnd = nullptr;
            return false;
        }
        m_shown = m_view;
        m_dwShownSerial = m_dwSerial;
        m_bNoticePosted = false;
    }
    // Placed afresh at each showing: monitors, resolutions and taskbars move.
    HMONITOR monitor = MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    m_uDpi = MonitorDpi(monitor);
    RECT place = PlaceLevelDisplay(info.rcWork, m_uDpi);
    int width = place.right - place.left;
    int height = place.bottom - place.top;

    WCHAR text[96];
    FormatLevelText(m_shown, text);
    SetWindowTextW(hWnd, text);
    RECT now = {};
    GetWindowRect(hWnd, &now);
    if (!IsWindowVisible(hWnd) || !EqualRect(&now, &place)) {
        // The window owns the region from here on.
        int corner = MulDiv(12, static_cast<int>(m_uDpi), 96);
        if (HRGN region = CreateRoundRectRgn(0, 0, width + 1, height + 1, corner, corner)) {
            if (!SetWindowRgn(hWnd, region, FALSE))
                DeleteObject(region);
        }
    }
    m_nAlpha = kOpaque;
    SetLayeredWindowAttributes(hWnd, 0, static_cast<BYTE>(m_nAlpha), LWA_ALPHA);
    SetWindowPos(hWnd, HWND_TOPMOST, place.left, place.top, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
    KillTimer(hWnd, kFadeTimer);
    SetTimer(hWnd, kHoldTimer, kHoldMs, nullptr);
    return true;
}

bool CLevelDisplay::TryLeave() {
    CriticalSectionLock lock(m_lock);
    if (m_dwSerial != m_dwShownSerial && !m_bEnd)
        return false;
    m_bRunning = false;
    m_hWnd = nullptr;
    return true;
}

UINT CLevelDisplay::MonitorDpi(HMONITOR hMonitor) const {
    UINT dpiX = 0, dpiY = 0;
    // MDT_EFFECTIVE_DPI.
    if (m_pfnGetDpiForMonitor != nullptr &&
        SUCCEEDED(m_pfnGetDpiForMonitor(hMonitor, 0, &dpiX, &dpiY)) && dpiY != 0)
        return dpiY;
    // Before Windows 10 the process's own awareness stands: the system's scaling, or 96 for a
    // program that the system scales itself.
    UINT dpi = 96;
    if (HDC screen = GetDC(nullptr)) {
        dpi = static_cast<UINT>(GetDeviceCaps(screen, LOGPIXELSY));
        ReleaseDC(nullptr, screen);
    }
    return dpi != 0 ? dpi : 96;
}

void CLevelDisplay::Paint(HWND hWnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    if (dc == nullptr)
        return;
    RECT client;
    GetClientRect(hWnd, &client);
    PaintLevelBuffered(dc, client.right, client.bottom, m_shown, m_uDpi);
    EndPaint(hWnd, &ps);
}

LRESULT CALLBACK CLevelDisplay::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CLevelDisplay*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    switch (uMsg) {
    case WM_LEVEL_SHOW:
        if (!self->Present(hWnd))
            DestroyWindow(hWnd);
        return 0;
    case WM_LEVEL_END:
        self->TryLeave();
        DestroyWindow(hWnd);
        return 0;
    case WM_TIMER:
        if (wParam == kHoldTimer) {
            KillTimer(hWnd, kHoldTimer);
            SetTimer(hWnd, kFadeTimer, kFadeStepMs, nullptr);
        } else if (wParam == kFadeTimer) {
            self->m_nAlpha -= kOpaque / kFadeSteps + 1;
            if (self->m_nAlpha > 0) {
                SetLayeredWindowAttributes(hWnd, 0, static_cast<BYTE>(self->m_nAlpha), LWA_ALPHA);
            } else {
                // Transparent still counts as visible: hidden, then gone.
                KillTimer(hWnd, kFadeTimer);
                ShowWindow(hWnd, SW_HIDE);
                if (self->TryLeave())
                    DestroyWindow(hWnd);
                else if (!self->Present(hWnd))
                    DestroyWindow(hWnd);
            }
        }
        return 0;
    case WM_PAINT:
        self->Paint(hWnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole, without flicker
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_DESTROY:
        KillTimer(hWnd, kHoldTimer);
        KillTimer(hWnd, kFadeTimer);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}
