#include "LevelDisplay.h"

#include "LevelWindow.h"

namespace {

// How long a new thread waits for the one before to be gone (its window class must be free), and
// a stop for the display.
const DWORD kPreviousWaitMs = 5000;
const DWORD kEndWaitMs = 2000;
// A thread with nothing of the display left that has not ended after this long cannot end now
// (the stop holds the loader lock): the stop goes on.
const DWORD kLeavingGraceMs = 100;
const DWORD kEndWaitSliceMs = 10;

// The thread runs COM, the accessibility services, screen readers' in-process event hooks, input
// methods and text shaping: room for them. A reservation costs address space only while it lives.
const SIZE_T kStackSize = 256 * 1024;

} // namespace

// One display thread, shared by the display (its newest thread), the thread itself, the next
// thread (which waits for it) and a stop (which waits for it): the last one closes its handle, so
// each can wait on it without a handle of its own.
struct CLevelDisplay::ThreadRecord : ProcessHeapObject {
    LONG nRefs = 2; // the display's and the thread's own
    HANDLE hThread = nullptr;
    // 1 while nothing of the display is on the thread: before it begins, and once its window and
    // class are gone.
    volatile LONG nLeaving = 1;
    // 1 once a wait saw the thread end: later stops need not look at it again.
    volatile LONG nEnded = 0;
    ThreadRecord* pPrevious = nullptr; // waited for and released by this thread
    CLevelDisplay* pDisplay = nullptr;
    HMODULE hModule = nullptr; // the module reference taken for it, given back as it ends
    DWORD dwLaunch = 0;
};

// What the window asks of the hand-over, for one launch.
class CLevelDisplay::Source final : public ILevelSource {
  public:
    Source(CLevelDisplay& display, DWORD dwLaunch) : m_display(display), m_dwLaunch(dwLaunch) {}

    bool WindowMade(HWND hWnd) override {
        CriticalSectionLock lock(m_display.m_lock);
        return m_display.m_handOver.WindowMade(m_dwLaunch, hWnd);
    }
    bool Take(LevelView& view, DWORD& dwSerial) override {
        CriticalSectionLock lock(m_display.m_lock);
        return m_display.m_handOver.Take(m_dwLaunch, view, dwSerial);
    }
    bool TryLeave(DWORD dwShownSerial) override {
        CriticalSectionLock lock(m_display.m_lock);
        return m_display.m_handOver.TryLeave(m_dwLaunch, dwShownSerial);
    }

  private:
    CLevelDisplay& m_display;
    const DWORD m_dwLaunch;
};

CLevelDisplay::~CLevelDisplay() {
    Release(m_pNewest);
}

void CLevelDisplay::Release(ThreadRecord* pThread) {
    if (pThread == nullptr || InterlockedDecrement(&pThread->nRefs) != 0)
        return;
    if (pThread->hThread)
        CloseHandle(pThread->hThread);
    delete pThread;
}

void CLevelDisplay::Post(const LevelView& view) {
    CriticalSectionLock lock(m_lock);
    CLevelHandOver::Posted posted = m_handOver.Post(view);
    if (posted.act == CLevelHandOver::Act::Notify) {
        // A thread ended from outside leaves its window behind, and a notice posted there would
        // never be taken: the next key makes a new one instead.
        bool ended =
            m_pNewest != nullptr && WaitForSingleObject(m_pNewest->hThread, 0) == WAIT_OBJECT_0;
        if (ended || !PostMessageW(posted.hWnd, WM_LEVEL_SHOW, 0, 0)) {
            if (m_handOver.NoticeFailed())
                posted.act = CLevelHandOver::Act::Launch;
        }
    }
    if (posted.act == CLevelHandOver::Act::Launch)
        m_bLaunchDue = true;
}

void CLevelDisplay::LaunchDue() {
    DWORD launch = 0;
    {
        CriticalSectionLock lock(m_lock);
        m_bLaunchDue = false;
        if (!m_handOver.TakeLaunch(launch))
            return;
    }
    // No lock from here on: the module look-up and the thread's making.
    HMODULE module = nullptr;
    ThreadRecord* thread = nullptr;
    if (m_calls.pfnGetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                      reinterpret_cast<LPCWSTR>(&ThreadMain), &module) &&
        module != nullptr)
        thread = new (std::nothrow) ThreadRecord;
    if (thread != nullptr) {
        thread->pDisplay = this;
        thread->hModule = module;
        thread->dwLaunch = launch;
        thread->hThread =
            m_calls.pfnCreateThread(nullptr, kStackSize, ThreadMain, thread,
                                    CREATE_SUSPENDED | STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    }
    if (thread == nullptr || thread->hThread == nullptr) {
        delete thread;
        if (module != nullptr)
            FreeLibrary(module);
        CriticalSectionLock lock(m_lock);
        m_handOver.Launched(launch, false);
        return;
    }
    {
        CriticalSectionLock lock(m_lock);
        m_handOver.Launched(launch, true);
        if (m_handOver.Begin(launch)) {
            // It waits for the one before, whose window class must be gone first.
            thread->pPrevious = m_pNewest;
            m_pNewest = thread;
        } else {
            // A stop came meanwhile: it leaves as it begins, with no window to wait for.
            InterlockedDecrement(&thread->nRefs);
        }
    }
    ResumeThread(thread->hThread);
}

CLevelDisplay::Ending CLevelDisplay::End() {
    Ending ending;
    CriticalSectionLock lock(m_lock);
    m_bLaunchDue = false;
    // Without the notice (a full queue), the thread finds its launch ended at its next step.
    if (HWND hWnd = m_handOver.End())
        PostMessageW(hWnd, WM_LEVEL_END, 0, 0);
    if (m_pNewest != nullptr && m_pNewest->nEnded == 0) {
        InterlockedIncrement(&m_pNewest->nRefs);
        ending.m_pThread = m_pNewest;
    }
    return ending;
}

void CLevelDisplay::WaitGone(Ending& ending) {
    ThreadRecord* thread = ending.m_pThread;
    if (thread == nullptr)
        return;
    DWORD start = GetTickCount();
    DWORD leavingSince = 0;
    bool leaving = false;
    for (;;) {
        DWORD waited = WaitForSingleObject(thread->hThread, kEndWaitSliceMs);
        if (waited == WAIT_OBJECT_0)
            InterlockedExchange(&thread->nEnded, 1);
        if (waited != WAIT_TIMEOUT)
            break;
        DWORD now = GetTickCount();
        if (now - start >= kEndWaitMs)
            break;
        if (thread->nLeaving == 0) {
            leaving = false;
        } else if (!leaving) {
            leaving = true;
            leavingSince = now;
        } else if (now - leavingSince >= kLeavingGraceMs) {
            break;
        }
    }
    ending.m_pThread = nullptr;
    Release(thread);
}

CLevelDisplay::Ending::~Ending() {
    Release(m_pThread);
}

CLevelDisplay::Ending& CLevelDisplay::Ending::operator=(Ending&& other) noexcept {
    if (this != &other) {
        Release(m_pThread);
        m_pThread = other.m_pThread;
        other.m_pThread = nullptr;
    }
    return *this;
}

bool CLevelDisplay::Begin(ThreadRecord& thread) {
    CriticalSectionLock lock(m_lock);
    if (!m_handOver.Begin(thread.dwLaunch))
        return false;
    thread.nLeaving = 0;
    return true;
}

void CLevelDisplay::Left(ThreadRecord& thread) {
    CriticalSectionLock lock(m_lock);
    thread.nLeaving = 1;
    m_handOver.Left(thread.dwLaunch);
}

DWORD WINAPI CLevelDisplay::ThreadMain(LPVOID pParam) {
    ThreadRecord& thread = *static_cast<ThreadRecord*>(pParam);
    CLevelDisplay& display = *thread.pDisplay;
    HMODULE module = thread.hModule;
    if (ThreadRecord* previous = thread.pPrevious) {
        // Its window class must be gone before this one registers it again.
        thread.pPrevious = nullptr;
        WaitForSingleObject(previous->hThread, kPreviousWaitMs);
        Release(previous);
    }
    {
        Source source(display, thread.dwLaunch);
        CLevelWindow window(source, display.m_calls.pfnMsgWaitForMultipleObjects,
                            display.m_calls.pfnCoCreateInstance);
        if (display.Begin(thread))
            window.Run(module);
        // Every way out comes here: the next key shows the display afresh.
        display.Left(thread);
        // COM and the libraries of the window's thread end after: a stop inside the loader lock
        // need not wait for them.
    }
    // Read before the display may go: the reference this thread holds keeps the module, and so
    // the plug-in's objects, only until it is given back.
    auto exitThread = display.m_calls.pfnFreeLibraryAndExitThread;
    Release(&thread);
    exitThread(module, 0);
    return 0;
}
