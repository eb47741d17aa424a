// The small display of the level at each hot key: a layered, topmost window of class
// "VelkoraLevel" that never takes the focus or a click, centred near the bottom of the work area
// of the monitor the user works on, and gone about 1.5 s after the last key.
//
// It has a thread of its own, which exists only while the display is up: a key hands it the
// level and returns without waiting for any drawing. The thread holds its own reference to the
// module and leaves with FreeLibraryAndExitThread, so that a host that unloads the plug-in while
// the display is up (without a stop) unloads it a moment later, when the thread has gone: the
// object is therefore never destroyed under a running thread, and nothing at the unload waits.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "LevelView.h"

// The window class of the display.
constexpr char LEVEL_DISPLAY_CLASS[] = "VelkoraLevel";

class CLevelDisplay {
  public:
    CLevelDisplay() = default;
    ~CLevelDisplay() = default;
    CLevelDisplay(const CLevelDisplay&) = delete;
    CLevelDisplay& operator=(const CLevelDisplay&) = delete;

    // Shows `view`: the display that is up shows it in place; otherwise a thread is made to show
    // it. Any failure (no thread, no window) costs only the display.
    void Show(const LevelView& view);
    // Hides the display and ends its thread. The wait is bounded: a stop sent while the loader
    // lock is held (from a host's own DllMain) cannot see the thread end, and goes on; the
    // thread's module reference keeps its code there until it has.
    void Hide();

  private:
    static DWORD WINAPI ThreadMain(LPVOID pParam);
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // The display thread's side.
    void Run();
    // Shows the newest view afresh, placed on the foreground window's monitor; false when the
    // display is to end instead.
    bool Present(HWND hWnd);
    // The fade has ended: the thread leaves unless a key came meanwhile.
    bool TryLeave();
    void Paint(HWND hWnd);
    UINT MonitorDpi(HMONITOR hMonitor) const;

    // Shared between the keys and the display thread.
    CriticalSection m_lock;
    LevelView m_view;             // the newest level a key handed over
    DWORD m_dwSerial = 0;         // counts the views handed over
    bool m_bRunning = false;      // a thread serves the display and takes new views
    bool m_bEnd = false;          // the display is to end at once (a stop)
    bool m_bNoticePosted = false; // the thread has yet to take a newer view
    HWND m_hWnd = nullptr;        // the thread's window, once made
    UniqueHandle m_thread;        // the newest display thread
    UniqueHandle m_previous;      // one that is leaving: the next waits for it to be gone

    // The display thread's own.
    LevelView m_shown;
    DWORD m_dwShownSerial = 0;
    UINT m_uDpi = 96;
    int m_nAlpha = 0;
    bool m_bPerMonitorDpi = false;
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    GetDpiForMonitorProc m_pfnGetDpiForMonitor = nullptr;
};
