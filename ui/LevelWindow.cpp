#include "LevelWindow.h"

#include "../framework/ScopedWin.h"
#include "../framework/SystemLibrary.h"
#include "LevelPainter.h"
#include "LevelPlacement.h"
#include "LevelTimeline.h"

namespace {

const WCHAR kClassName[] = L"VelkoraLevel";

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

// The display's class under `instance`. A thread of the display that was ended from outside left
// its class behind: that one is the display's own and is taken over. A class of that name with
// another window procedure is someone else's: no window then.
UniqueWindowClass RegisterDisplayClass(HINSTANCE instance, WNDPROC wndProc) {
    WNDCLASSEXW wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = wndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClassName;
    ATOM atom = RegisterClassExW(&wc);
    if (atom == 0) {
        WNDCLASSEXW left = {};
        left.cbSize = sizeof left;
        atom = static_cast<ATOM>(GetClassInfoExW(instance, kClassName, &left));
        if (atom != 0 && left.lpfnWndProc != wndProc)
            atom = 0;
    }
    return UniqueWindowClass(atom, WindowClassCloser{instance});
}

} // namespace

void CLevelWindow::Run(HINSTANCE instance) {
    // Windows 8.1 and later tell each monitor's scaling; held for the thread's life.
    if (MakeThreadPerMonitorDpiAware())
        m_shcore = LoadSystemLibrary("shcore.dll");
    GetSystemProc(m_shcore, "GetDpiForMonitor", m_pfnGetDpiForMonitor);
    {
        UniqueWindowClass windowClass = RegisterDisplayClass(instance, WndProc);
        HWND hWnd = nullptr;
        if (windowClass)
            hWnd = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW |
                                       WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                                   kClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                   instance, this);
        if (!m_source.WindowMade(hWnd)) {
            if (hWnd != nullptr)
                DestroyWindow(hWnd);
        } else {
            m_announcer.Attach(hWnd);
            if (Present(hWnd))
                Loop(hWnd);
            else
                DestroyWindow(hWnd);
        }
        // The window is gone; its class goes with windowClass.
    }
}

void CLevelWindow::Loop(HWND hWnd) {
    while (!m_bDestroyed) {
        DWORD deadline = 0;
        if (!Advance(hWnd, deadline)) {
            DestroyWindow(hWnd);
            break;
        }
        DWORD now = GetTickCount();
        DWORD wait = TickReached(now, deadline) ? 0 : deadline - now;
        if (m_pfnWait(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_FAILED)
            Sleep(wait < LEVEL_FADE_STEP_MS ? wait : LEVEL_FADE_STEP_MS); // the clock moves it on
        Drain(deadline);
    }
}

void CLevelWindow::Drain(DWORD dwDeadline) {
    MSG msg;
    while (!m_bDestroyed && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Not ours to end the thread by; the display goes by its own rules.
            continue;
        }
        DispatchMessageW(&msg);
        if (TickReached(GetTickCount(), dwDeadline))
            break;
    }
}

bool CLevelWindow::Advance(HWND hWnd, DWORD& dwDeadline) {
    DWORD now = GetTickCount();
    if (m_bAnnounceDue && TickReached(now, m_dwAnnounceAt)) {
        m_bAnnounceDue = false;
        m_announcer.Announce(hWnd, m_szText);
    }
    LevelFrame frame = LevelFrameAt(now - m_dwShownAt, m_colors.alpha, m_bAnimate);
    if (!frame.bOver) {
        if (frame.alpha != m_alpha) {
            m_alpha = frame.alpha;
            SetLayeredWindowAttributes(hWnd, 0, m_alpha, LWA_ALPHA);
        }
        dwDeadline = now + frame.dwNextMs;
        if (m_bAnnounceDue && TickReached(dwDeadline, m_dwAnnounceAt))
            dwDeadline = m_dwAnnounceAt;
        return true;
    }
    // Transparent still counts as visible: hidden, then gone, or back for a key that came.
    ShowWindow(hWnd, SW_HIDE);
    dwDeadline = now; // a view shown again is looked at afresh at once
    return !m_source.TryLeave(m_dwShownSerial) && Present(hWnd);
}

bool CLevelWindow::Present(HWND hWnd) {
    if (!m_source.Take(m_shown, m_dwShownSerial))
        return false;
    // Placed afresh at each showing: monitors, resolutions and taskbars move.
    HMONITOR monitor = MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &info.rcWork, 0);
    m_uDpi = MonitorDpi(monitor);
    // The user's theme, contrast and animations, as they are now.
    LevelLook look = ReadLevelLook();
    m_colors = LevelColorsFor(look.scheme);
    m_bAnimate = look.bAnimate;
    // Wide enough for the output's name in full, up to half the work area.
    int content = 0;
    if (HDC screen = GetDC(nullptr)) {
        content = LevelContentWidth(screen, m_shown, m_uDpi);
        ReleaseDC(nullptr, screen);
    }
    RECT place = PlaceLevelDisplay(info.rcWork, m_uDpi, content, LevelPlaceFrom(m_shown.nPlace));
    int width = place.right - place.left;
    int height = place.bottom - place.top;

    WCHAR text[LEVEL_TEXT_CHARS];
    FormatLevelText(m_shown, text);
    if (lstrcmpW(text, m_szText) != 0) {
        lstrcpynW(m_szText, text, LEVEL_TEXT_CHARS);
        SetWindowTextW(hWnd, m_szText);
    }
    // Screen readers hear the text once it has settled: a quick series is one announcement.
    m_bAnnounceDue = true;
    m_dwAnnounceAt = GetTickCount() + LEVEL_SETTLE_MS;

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
    m_alpha = m_colors.alpha;
    SetLayeredWindowAttributes(hWnd, 0, m_alpha, LWA_ALPHA);
    SetWindowPos(hWnd, HWND_TOPMOST, place.left, place.top, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
    m_dwShownAt = GetTickCount();
    return true;
}

UINT CLevelWindow::MonitorDpi(HMONITOR hMonitor) const {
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

void CLevelWindow::Paint(HWND hWnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    if (dc == nullptr)
        return;
    RECT client;
    GetClientRect(hWnd, &client);
    PaintLevelBuffered(dc, client.right, client.bottom, m_shown, m_uDpi, m_colors);
    EndPaint(hWnd, &ps);
}

LRESULT CALLBACK CLevelWindow::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CLevelWindow*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return self->Handle(hWnd, uMsg, wParam, lParam);
}

LRESULT CLevelWindow::Handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_LEVEL_SHOW:
        if (!Present(hWnd))
            DestroyWindow(hWnd);
        return 0;
    case WM_LEVEL_END:
        DestroyWindow(hWnd);
        return 0;
    case WM_CLOSE:
        return 0; // the plug-in's own: it goes at its fade or a stop
    case WM_PAINT:
        Paint(hWnd);
        return 0;
    case WM_ERASEBKGND:
        return 1; // painted whole, without flicker
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    case WM_DESTROY:
        m_announcer.Detach(); // while the window still exists
        m_bDestroyed = true;
        return 0;
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}
