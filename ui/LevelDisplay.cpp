#include "LevelDisplay.h"

#include "../framework/SystemLibrary.h"
#include "LevelAnnouncer.h"
#include "LevelLook.h"
#include "LevelPainter.h"
#include "LevelPlacement.h"

namespace {

const WCHAR kClassName[] = L"VelkoraLevel";

// Posted to the display's window: a newer view is there; the display is to end.
const UINT WM_LEVEL_SHOW = WM_APP + 1;
const UINT WM_LEVEL_END = WM_APP + 2;

// Up for kHoldMs after the last key, then faded out in kFadeSteps steps of kFadeStepMs (or
// hidden at once when the user turned the system's animations off).
const DWORD kHoldMs = 1200;
const DWORD kFadeStepMs = 30;
const int kFadeSteps = 10;

// How long a new thread waits for the one before to be gone, and a stop for the display.
const DWORD kPreviousWaitMs = 5000;
const DWORD kEndWaitMs = 2000;

const SIZE_T kStackSize = 64 * 1024;

// Whether the tick count has come to `deadline` (tick counts wrap after 49 days).
bool Reached(DWORD now, DWORD deadline) {
    return static_cast<LONG>(now - deadline) >= 0;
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

// What a key hands the thread it makes.
struct CLevelDisplay::ThreadStart : ProcessHeapObject {
    CLevelDisplay* pDisplay = nullptr;
    HMODULE hModule = nullptr; // the module reference taken for the thread, given back as it leaves
    DWORD dwGeneration = 0;
    HANDLE hPrevious = nullptr; // the thread before, waited for and closed by this one
};

class CLevelDisplay::Thread {
  public:
    Thread(CLevelDisplay& display, DWORD dwGeneration)
        : m_display(display), m_dwGeneration(dwGeneration) {}
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Run(HANDLE hPrevious, HINSTANCE instance);

  private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Serves the window until it is gone: the hold and the fade by the clock, so that the
    // display goes whatever a call answers.
    void Loop(HWND hWnd);
    // Shows the newest view afresh, placed on the foreground window's monitor, for a whole hold;
    // false when the display is to end instead.
    bool Present(HWND hWnd);
    // The hold ends, the fade takes a step, or the faded display leaves (or shows a key that came
    // meanwhile).
    void OnDeadline(HWND hWnd);
    void Paint(HWND hWnd);
    UINT MonitorDpi(HMONITOR hMonitor) const;

    CLevelDisplay& m_display;
    const DWORD m_dwGeneration;
    CLevelAnnouncer m_announcer;
    LevelView m_shown;
    LevelColors m_colors = LevelColorsFor(LevelScheme::Dark);
    bool m_bAnimate = true;
    int m_nOpaque = 255;
    DWORD m_dwShownSerial = 0;
    UINT m_uDpi = 96;
    int m_nAlpha = 0;
    bool m_bFading = false;
    DWORD m_dwDeadline = 0;
    bool m_bDestroyed = false;
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    GetDpiForMonitorProc m_pfnGetDpiForMonitor = nullptr;
};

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
    if (!m_calls.pfnGetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                       reinterpret_cast<LPCWSTR>(&ThreadMain), &module) ||
        module == nullptr)
        return;
    auto* start = new (std::nothrow) ThreadStart;
    if (start == nullptr) {
        FreeLibrary(module);
        return;
    }
    start->pDisplay = this;
    start->hModule = module;
    start->dwGeneration = m_dwGeneration;
    start->hPrevious = m_thread.get();
    HANDLE thread = CreateThread(nullptr, kStackSize, ThreadMain, start,
                                 CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        delete start;
        FreeLibrary(module);
        return;
    }
    // The thread before is waited for by the new one, never by the key.
    (void)m_thread.release();
    m_thread.reset(thread);
    ++m_dwMade;
    m_bRunning = true;
    m_bNoticePosted = false;
    m_hWnd = nullptr;
    ResumeThread(thread);
}

CLevelDisplay::Ending CLevelDisplay::End() {
    Ending ending;
    CriticalSectionLock lock(m_lock);
    // Threads of the generations before are to end; the next key makes a display afresh.
    ++m_dwGeneration;
    m_bRunning = false;
    m_bNoticePosted = false;
    // Without the notice (a full queue), the thread finds its display ended at its next deadline.
    if (m_hWnd)
        PostMessageW(m_hWnd, WM_LEVEL_END, 0, 0);
    m_hWnd = nullptr;
    if (m_dwMade == m_dwGone)
        return ending;
    ending.m_bAny = true;
    ending.m_dwMade = m_dwMade;
    // A handle of the stop's own: a key meanwhile may hand the thread's on and close it. The
    // newest thread waits for those before it.
    HANDLE thread = nullptr;
    if (m_thread && m_calls.pfnDuplicateHandle(GetCurrentProcess(), m_thread.get(),
                                               GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0))
        ending.m_thread.reset(thread);
    return ending;
}

void CLevelDisplay::WaitGone(Ending& ending) {
    if (!ending.m_bAny)
        return;
    if (ending.m_thread) {
        WaitForSingleObject(ending.m_thread.get(), kEndWaitMs);
        return;
    }
    // No handle to wait on: the threads made before the stop are counted out as they leave.
    DWORD started = GetTickCount();
    for (;;) {
        {
            CriticalSectionLock lock(m_lock);
            if (static_cast<LONG>(m_dwGone - ending.m_dwMade) >= 0)
                return;
        }
        if (GetTickCount() - started >= kEndWaitMs)
            return;
        Sleep(5);
    }
}

bool CLevelDisplay::TakeView(DWORD dwGeneration, LevelView& view, DWORD& dwSerial) {
    CriticalSectionLock lock(m_lock);
    if (dwGeneration != m_dwGeneration)
        return false;
    view = m_view;
    dwSerial = m_dwSerial;
    m_bNoticePosted = false;
    return true;
}

bool CLevelDisplay::WindowMade(DWORD dwGeneration, HWND hWnd) {
    CriticalSectionLock lock(m_lock);
    if (dwGeneration != m_dwGeneration)
        return false; // ended before its window was there
    if (hWnd == nullptr) {
        m_bRunning = false; // nothing to show with: a later key tries afresh
        return false;
    }
    m_hWnd = hWnd;
    return true;
}

bool CLevelDisplay::TryLeave(DWORD dwGeneration, DWORD dwShownSerial) {
    CriticalSectionLock lock(m_lock);
    if (dwGeneration != m_dwGeneration)
        return true;
    if (m_dwSerial != dwShownSerial)
        return false;
    m_bRunning = false;
    m_hWnd = nullptr;
    return true;
}

void CLevelDisplay::ThreadGone() {
    CriticalSectionLock lock(m_lock);
    ++m_dwGone;
}

DWORD WINAPI CLevelDisplay::ThreadMain(LPVOID pParam) {
    auto* start = static_cast<ThreadStart*>(pParam);
    CLevelDisplay& display = *start->pDisplay;
    HMODULE module = start->hModule;
    {
        Thread thread(display, start->dwGeneration);
        HANDLE previous = start->hPrevious;
        delete start;
        thread.Run(previous, module);
    }
    // Read before the display may go: the reference this thread holds keeps the module, and so
    // the plug-in's objects, only until it is given back.
    auto exitThread = display.m_calls.pfnFreeLibraryAndExitThread;
    display.ThreadGone();
    exitThread(module, 0);
    return 0;
}

void CLevelDisplay::Thread::Run(HANDLE hPrevious, HINSTANCE instance) {
    {
        // Its window class must be gone before this one registers it again.
        UniqueHandle previous(hPrevious);
        if (previous)
            WaitForSingleObject(previous.get(), kPreviousWaitMs);
    }
    // Windows 8.1 and later tell each monitor's scaling; held for the thread's life.
    UniqueModule shcore =
        MakeThreadPerMonitorDpiAware() ? LoadSystemLibrary("shcore.dll") : UniqueModule();
    GetSystemProc(shcore, "GetDpiForMonitor", m_pfnGetDpiForMonitor);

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
    if (!m_display.WindowMade(m_dwGeneration, hWnd)) {
        if (hWnd != nullptr)
            DestroyWindow(hWnd);
        return;
    }
    m_announcer.Attach(hWnd);
    if (Present(hWnd))
        Loop(hWnd);
    else
        DestroyWindow(hWnd);
    m_announcer.Detach();
    // The window is gone; its class goes with windowClass.
}

void CLevelDisplay::Thread::Loop(HWND hWnd) {
    while (!m_bDestroyed) {
        DWORD now = GetTickCount();
        if (Reached(now, m_dwDeadline)) {
            OnDeadline(hWnd);
            continue;
        }
        DWORD wait = m_dwDeadline - now;
        if (m_display.m_calls.pfnMsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) ==
            WAIT_FAILED)
            Sleep(wait < kFadeStepMs ? wait : kFadeStepMs); // the clock alone moves it on
        MSG msg;
        while (!m_bDestroyed && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

bool CLevelDisplay::Thread::Present(HWND hWnd) {
    if (!m_display.TakeView(m_dwGeneration, m_shown, m_dwShownSerial))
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
    RECT place = PlaceLevelDisplay(info.rcWork, m_uDpi, content);
    int width = place.right - place.left;
    int height = place.bottom - place.top;

    WCHAR text[LEVEL_TEXT_CHARS];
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
    m_nOpaque = m_colors.alpha;
    m_nAlpha = m_nOpaque;
    SetLayeredWindowAttributes(hWnd, 0, static_cast<BYTE>(m_nAlpha), LWA_ALPHA);
    SetWindowPos(hWnd, HWND_TOPMOST, place.left, place.top, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hWnd, nullptr, FALSE);
    UpdateWindow(hWnd);
    m_announcer.Announce(hWnd);
    m_bFading = false;
    m_dwDeadline = GetTickCount() + kHoldMs;
    return true;
}

void CLevelDisplay::Thread::OnDeadline(HWND hWnd) {
    if (!m_bFading && m_bAnimate) {
        m_bFading = true;
        m_dwDeadline = GetTickCount() + kFadeStepMs;
        return;
    }
    m_nAlpha = m_bAnimate ? m_nAlpha - (m_nOpaque / kFadeSteps + 1) : 0;
    if (m_nAlpha > 0) {
        SetLayeredWindowAttributes(hWnd, 0, static_cast<BYTE>(m_nAlpha), LWA_ALPHA);
        m_dwDeadline = GetTickCount() + kFadeStepMs;
        return;
    }
    // Transparent still counts as visible: hidden, then gone, or back for a key that came.
    ShowWindow(hWnd, SW_HIDE);
    if (m_display.TryLeave(m_dwGeneration, m_dwShownSerial) || !Present(hWnd))
        DestroyWindow(hWnd);
}

UINT CLevelDisplay::Thread::MonitorDpi(HMONITOR hMonitor) const {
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

void CLevelDisplay::Thread::Paint(HWND hWnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hWnd, &ps);
    if (dc == nullptr)
        return;
    RECT client;
    GetClientRect(hWnd, &client);
    PaintLevelBuffered(dc, client.right, client.bottom, m_shown, m_uDpi, m_colors);
    EndPaint(hWnd, &ps);
}

LRESULT CALLBACK CLevelDisplay::Thread::WndProc(HWND hWnd, UINT uMsg, WPARAM wParam,
                                                LPARAM lParam) {
    if (uMsg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Thread*>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    if (self == nullptr)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    return self->Handle(hWnd, uMsg, wParam, lParam);
}

LRESULT CLevelDisplay::Thread::Handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_LEVEL_SHOW:
        if (!Present(hWnd))
            DestroyWindow(hWnd);
        return 0;
    case WM_LEVEL_END:
        DestroyWindow(hWnd);
        return 0;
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
        m_bDestroyed = true;
        return 0;
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}
