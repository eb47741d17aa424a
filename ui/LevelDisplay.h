// The small display of the level at each hot key (its window: LevelWindow.h), and the life of the
// thread that serves it.
//
// The thread exists only while the display is up: a key hands it the level and returns without
// waiting for any drawing. It holds its own reference to the module, given back as it leaves, so
// that a host that unloads the plug-in while the display is up (without a stop) unloads it a
// moment later, when the thread has gone: the object is therefore never destroyed under a running
// thread, and nothing at the unload waits.
//
// Locks and the loader: a host may stop the plug-in from its own DllMain, holding the loader's
// lock, while another of its threads sends keys. So the key that asks for a thread (Post, under
// the plug-in's lock) never makes it: its caller does, in Launch, once it holds no lock at all;
// that is where the module reference is taken. No lock of the display's is held while a thread is
// made or waited for either.
#pragma once

#include <windows.h>
#include <objbase.h>

#include <atomic>

#include "../framework/ScopedWin.h"
#include "LevelHandOver.h"
#include "LevelView.h"

// The window class of the display.
constexpr char LEVEL_DISPLAY_CLASS[] = "VelkoraLevel";

// The platform calls of the display that no platform can be made to refuse on demand: the plug-in
// uses the system's, tests put stand-ins in their place.
struct LevelDisplayCalls {
    decltype(&::GetModuleHandleExW) pfnGetModuleHandleExW = ::GetModuleHandleExW;
    // Wine reserves the same stack whatever is asked: tests see the request here.
    decltype(&::CreateThread) pfnCreateThread = ::CreateThread;
    decltype(&::MsgWaitForMultipleObjects) pfnMsgWaitForMultipleObjects =
        ::MsgWaitForMultipleObjects;
    // Gives the thread's module reference back and ends the thread; the system's never returns.
    void(WINAPI* pfnFreeLibraryAndExitThread)(HMODULE, DWORD) = ::FreeLibraryAndExitThread;
    // Makes the accessibility property services: Wine's keep the live region's property where no
    // test can see it.
    decltype(&::CoCreateInstance) pfnCoCreateInstance = ::CoCreateInstance;
};

class CLevelDisplay {
    struct ThreadRecord;

  public:
    explicit CLevelDisplay(const LevelDisplayCalls& calls = LevelDisplayCalls()) : m_calls(calls) {}
    ~CLevelDisplay();
    CLevelDisplay(const CLevelDisplay&) = delete;
    CLevelDisplay& operator=(const CLevelDisplay&) = delete;

    // Hands `view` over: the display that is up shows it in place. May be called under any lock:
    // it never calls the loader or waits. When no display is up, a thread is to be made: the
    // caller then calls Launch once it holds no lock.
    void Post(const LevelView& view);
    // Makes the thread that a Post asked for, if one is still wanted. Call with no lock held.
    // Costs one read when none is due (a Post of this thread sets it). Any failure (no reference,
    // no thread, no window) costs only the display; a later key tries afresh.
    void Launch() {
        if (IsLaunchDue())
            LaunchDue();
    }
    bool IsLaunchDue() const { return m_bLaunchDue.load(std::memory_order_relaxed); }
    // Both, for a caller that holds no lock.
    void Show(const LevelView& view) {
        Post(view);
        Launch();
    }

    // A stop ends the display in two steps, so that no lock is held while it waits: End, under
    // the plug-in's lock, tells the display to go and never waits; the next key makes a display
    // afresh. The answer is what WaitGone waits for.
    class Ending {
      public:
        Ending() = default;
        ~Ending();
        Ending(Ending&& other) noexcept : m_pThread(other.m_pThread) { other.m_pThread = nullptr; }
        Ending& operator=(Ending&& other) noexcept;
        Ending(const Ending&) = delete;
        Ending& operator=(const Ending&) = delete;

      private:
        friend class CLevelDisplay;
        ThreadRecord* m_pThread = nullptr; // the newest thread made before the stop
    };
    Ending End();
    // Returns once the display that End ended is gone: its window, class and thread. A thread that
    // has nothing of the display left (its window gone, or never made) but cannot end is not
    // waited for past a moment: a stop sent while the loader lock is held (from a host's own
    // DllMain) cannot see a thread end, and the thread's module reference keeps its code there
    // until it has. The whole wait is bounded.
    void WaitGone(Ending& ending);
    void Hide() {
        Ending ending = End();
        WaitGone(ending);
    }

  private:
    class Source;
    void LaunchDue();
    static DWORD WINAPI ThreadMain(LPVOID pParam);
    static void Release(ThreadRecord* pThread);

    // The thread's steps, each under the lock.
    bool Begin(ThreadRecord& thread);
    void Left(ThreadRecord& thread);

    LevelDisplayCalls m_calls;

    CriticalSection m_lock;
    CLevelHandOver m_handOver;
    // The thread that serves the display, or served it last: held until the next one waits for it.
    ThreadRecord* m_pNewest = nullptr;
    // Set under the lock when a launch is due, so that Launch costs one read when none is.
    std::atomic<bool> m_bLaunchDue{false};
};
