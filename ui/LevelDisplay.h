// The small display of the level at each hot key: a layered, topmost window of class
// "VelkoraLevel" that never takes the focus or a click, centred near the bottom of the work area
// of the monitor the user works on, and gone about 1.5 s after the last key.
//
// It has a thread of its own, which exists only while the display is up: a key hands it the
// level and returns without waiting for any drawing. The thread holds its own reference to the
// module, taken by the key that made it and given back as it leaves, so that a host that unloads
// the plug-in while the display is up (without a stop) unloads it a moment later, when the thread
// has gone: the object is therefore never destroyed under a running thread, and nothing at the
// unload waits. The hold and the fade are deadlines of the thread's own message loop, not timers:
// nothing can keep the display up, and so the module loaded, past its fade.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "LevelView.h"

// The window class of the display.
constexpr char LEVEL_DISPLAY_CLASS[] = "VelkoraLevel";

// The platform calls of the display that no platform can be made to refuse on demand: the plug-in
// uses the system's, tests put stand-ins in their place.
struct LevelDisplayCalls {
    decltype(&::GetModuleHandleExW) pfnGetModuleHandleExW = ::GetModuleHandleExW;
    decltype(&::DuplicateHandle) pfnDuplicateHandle = ::DuplicateHandle;
    decltype(&::MsgWaitForMultipleObjects) pfnMsgWaitForMultipleObjects =
        ::MsgWaitForMultipleObjects;
    // Gives the thread's module reference back and ends the thread; the system's never returns.
    void(WINAPI* pfnFreeLibraryAndExitThread)(HMODULE, DWORD) = ::FreeLibraryAndExitThread;
};

class CLevelDisplay {
  public:
    explicit CLevelDisplay(const LevelDisplayCalls& calls = LevelDisplayCalls()) : m_calls(calls) {}
    ~CLevelDisplay() = default;
    CLevelDisplay(const CLevelDisplay&) = delete;
    CLevelDisplay& operator=(const CLevelDisplay&) = delete;

    // Shows `view`: the display that is up shows it in place; otherwise a thread is made to show
    // it. Any failure (no thread, no window) costs only the display.
    void Show(const LevelView& view);

    // A stop ends the display in two steps, so that the plug-in's lock is not held while it waits:
    // End, under that lock, tells the display to go and never waits; the next key makes a display
    // afresh. The answer is what WaitGone waits for.
    class Ending {
      public:
        Ending() = default;

      private:
        friend class CLevelDisplay;
        UniqueHandle m_thread; // a handle of the stop's own to the newest thread
        DWORD m_dwMade = 0;    // the threads made before the stop, to wait for without one
        bool m_bAny = false;
    };
    Ending End();
    // Waits until the display that End ended is gone, window, class and thread. The wait is
    // bounded: a stop sent while the loader lock is held (from a host's own DllMain) cannot see
    // the thread end, and goes on; the thread's module reference keeps its code there until it
    // has.
    void WaitGone(Ending& ending);
    void Hide() {
        Ending ending = End();
        WaitGone(ending);
    }

  private:
    // One display thread's own: its window, what it shows, its hold and fade (LevelDisplay.cpp).
    class Thread;
    friend class Thread;
    struct ThreadStart;
    static DWORD WINAPI ThreadMain(LPVOID pParam);

    // For a display thread of `dwGeneration`: the newest view, unless its display is to end.
    bool TakeView(DWORD dwGeneration, LevelView& view, DWORD& dwSerial);
    // The thread's window is made (or could not be); false when its display is to end.
    bool WindowMade(DWORD dwGeneration, HWND hWnd);
    // The fade has ended: the thread leaves unless a key came meanwhile (after `dwShownSerial`).
    bool TryLeave(DWORD dwGeneration, DWORD dwShownSerial);
    // The thread is about to give its module reference back.
    void ThreadGone();

    LevelDisplayCalls m_calls;

    // Shared between the keys, the stops and the display threads.
    CriticalSection m_lock;
    LevelView m_view;             // the newest level a key handed over
    DWORD m_dwSerial = 0;         // counts the views handed over
    DWORD m_dwGeneration = 0;     // each stop begins a new one: older threads are to end
    bool m_bRunning = false;      // a thread of this generation serves the display
    bool m_bNoticePosted = false; // that thread has yet to take a newer view
    HWND m_hWnd = nullptr;        // that thread's window, once made
    UniqueHandle m_thread;        // the newest display thread
    DWORD m_dwMade = 0;           // display threads made, and gone: what a stop waits for
    DWORD m_dwGone = 0;
};
