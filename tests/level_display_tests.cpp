// The level display at each hot key, through the real DLL on the bench's display and the virtual
// audio device: what it says, that it never takes the focus, a key or a click, where it stands,
// that it and its thread go after the fade, at a stop and at an unload, and that nothing shows
// when it should not. Where it stands across monitors is a function over a table of layouts: the
// bench has one monitor.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "host/support/LevelWindow.h"
#include "host/support/ThreadCount.h"
#include "tests/support/PluginSession.h"
#include "ui/LevelPlacement.h"

namespace {

const char kClass[] = "VelkoraLevel";

int ThreadsOfThisProcess() {
    return static_cast<int>(CountThreadsOfThisProcess());
}

BOOL CALLBACK CountDisplay(HWND hWnd, LPARAM lParam) {
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    char name[32] = {};
    GetClassNameA(hWnd, name, sizeof name);
    if (processId == GetCurrentProcessId() && lstrcmpA(name, kClass) == 0)
        ++*reinterpret_cast<int*>(lParam);
    return TRUE;
}

// Windows of the display's class in this process, shown or not.
int DisplayWindows() {
    int count = 0;
    EnumWindows(CountDisplay, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Dispatches this thread's messages while it waits.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    DWORD start = GetTickCount();
    for (;;) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(5);
    }
}

std::string Shown() {
    HWND display = FindLevelDisplay();
    return display ? LevelDisplayText(display) : std::string();
}

class LevelDisplay : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        s.audio().level = 0.5f;
        s.audio().secondLevel = 0.7f;
    }
    // Started with the display on (or as given); the threads of the process counted then.
    void start(bool showLevel = true) {
        s.configure(true, false, showLevel);
        s.start();
        threadsBefore = ThreadsOfThisProcess();
    }
    bool shows(const std::string& text) {
        return WaitFor([&] { return Shown() == text; });
    }
    // The display's window and thread are gone.
    bool gone() { return DisplayWindows() == 0 && ThreadsOfThisProcess() == threadsBefore; }

    int threadsBefore = 0;
};

TEST_F(LevelDisplay, SaysTheLevelAfterEachKindOfKey) {
    start();
    struct Step {
        int key;
        const char* text;
    } const steps[] = {
        {KEY_UP, "Volume 52%, Virtual output 1"},
        {KEY_DOWN, "Volume 50%, Virtual output 1"},
        {KEY_MAX, "Volume 100%, Virtual output 1"},
        {KEY_MUTE, "Volume 100%, muted, Virtual output 1"},
        {KEY_MIN, "Volume 0%, muted, Virtual output 1"},
        {KEY_MUTE, "Volume 0%, Virtual output 1"},
        {KEY_UP, "Volume 2%, Virtual output 1"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(1, s.key(step.key));
        EXPECT_TRUE(shows(step.text)) << step.text << ", seen " << Shown();
    }
    // After a move, the name tells which output the keys now drive.
    s.device.moveDefault(1);
    s.key(KEY_DOWN);
    EXPECT_TRUE(shows("Volume 68%, Virtual output 2")) << Shown();
    // A mute set elsewhere shows too: the output says whether it is muted.
    s.audio().secondMute = TRUE;
    s.key(KEY_UP);
    EXPECT_TRUE(shows("Volume 70%, muted, Virtual output 2")) << Shown();
    s.stop();
}

TEST_F(LevelDisplay, HeldKeysUpdateTheOneDisplayInPlace) {
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows("Volume 52%, Virtual output 1"));
    HWND first = FindLevelDisplay();
    for (int i = 0; i < 20; ++i)
        s.key(KEY_UP);
    EXPECT_TRUE(shows("Volume 92%, Virtual output 1")) << Shown();
    EXPECT_EQ(first, FindLevelDisplay());
    EXPECT_EQ(1, DisplayWindows());
    EXPECT_EQ(threadsBefore + 1, ThreadsOfThisProcess());
    s.stop();
}

TEST_F(LevelDisplay, NeverTakesTheFocusAKeyOrAClick) {
    HWND host = CreateWindowExA(0, "STATIC", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                                300, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, host,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, edit);
    SetForegroundWindow(host);
    SetFocus(edit);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == host && GetFocus() == edit; }));
    start();

    // Keys as a held key sends them, while the foreground and the focus are watched.
    bool kept = true;
    for (int i = 0; i < 10; ++i) {
        s.key(i % 2 ? KEY_UP : KEY_DOWN);
        WaitFor([] { return false; }, 20);
        kept = kept && GetForegroundWindow() == host && GetFocus() == edit;
    }
    EXPECT_TRUE(kept) << "the foreground window and its focus stay";
    HWND display = FindLevelDisplay();
    ASSERT_NE(nullptr, display);

    LONG exStyle = GetWindowLongA(display, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << "above other windows";
    EXPECT_TRUE((exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_APPWINDOW) &&
                GetWindow(display, GW_OWNER) == nullptr)
        << "no taskbar button, not in Alt+Tab";
    RECT rc;
    GetWindowRect(display, &rc);
    POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    EXPECT_NE(display, WindowFromPoint(centre)) << "clicks go through";

    // A real key press goes to the focused field, not to the display.
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = 'K';
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, press, sizeof(INPUT));
    EXPECT_TRUE(WaitFor([&] {
        char text[8] = {};
        GetWindowTextA(edit, text, sizeof text);
        return lstrcmpiA(text, "k") == 0;
    })) << "the key reached the field";
    EXPECT_EQ(host, GetForegroundWindow());
    s.stop();
    DestroyWindow(host);
}

TEST_F(LevelDisplay, StandsInsideTheWorkAreaOfTheForegroundWindowsMonitor) {
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows("Volume 52%, Virtual output 1"));
    RECT rc;
    GetWindowRect(FindLevelDisplay(), &rc);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTOPRIMARY), &info);
    const RECT& work = info.rcWork;
    EXPECT_TRUE(rc.left >= work.left && rc.right <= work.right && rc.top >= work.top &&
                rc.bottom <= work.bottom);
    EXPECT_LE(std::abs((rc.left + rc.right) - (work.left + work.right)), 1) << "centred";
    EXPECT_GT(rc.top, (work.top + work.bottom) / 2) << "near the bottom";
    s.stop();
}

TEST(LevelDisplayPlacement, InsideEveryWorkAreaAtEveryScaling) {
    struct Layout {
        const char* name;
        RECT work;
        UINT dpi;
    } const layouts[] = {
        {"primary, taskbar at the bottom", {0, 0, 1920, 1040}, 96},
        {"taskbar at the top", {0, 40, 1920, 1080}, 96},
        {"taskbar on the left", {62, 0, 1920, 1080}, 96},
        {"taskbar on the right", {0, 0, 1858, 1080}, 96},
        {"left of the primary", {-2560, 0, 0, 1400}, 144},
        {"above the primary", {-200, -1080, 1720, -40}, 120},
        {"4K at 200%", {1920, 0, 5760, 2080}, 192},
        {"small at 200%", {0, 0, 480, 200}, 192},
        {"tiny", {10, 10, 110, 50}, 96},
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        RECT rc = PlaceLevelDisplay(l.work, l.dpi);
        EXPECT_TRUE(rc.left >= l.work.left && rc.right <= l.work.right && rc.top >= l.work.top &&
                    rc.bottom <= l.work.bottom);
        EXPECT_LE(std::abs((rc.left + rc.right) - (l.work.left + l.work.right)), 1) << "centred";
        EXPECT_GE(rc.top - l.work.top, l.work.bottom - rc.bottom) << "in the lower half";
        EXPECT_GT(rc.right - rc.left, 0);
        EXPECT_GT(rc.bottom - rc.top, 0);
    }
    // The same physical size at every scaling, where the work area has room.
    RECT work = {0, 0, 3840, 2160};
    RECT at100 = PlaceLevelDisplay(work, 96);
    for (UINT dpi : {120u, 144u, 192u}) {
        RECT rc = PlaceLevelDisplay(work, dpi);
        EXPECT_EQ(MulDiv(at100.right - at100.left, dpi, 96), rc.right - rc.left) << dpi;
        EXPECT_EQ(MulDiv(at100.bottom - at100.top, dpi, 96), rc.bottom - rc.top) << dpi;
    }
}

TEST_F(LevelDisplay, GoesWithItsThreadAfterTheFade) {
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows("Volume 52%, Virtual output 1"));
    EXPECT_EQ(threadsBefore + 1, ThreadsOfThisProcess()) << "a thread while it shows";
    DWORD shownAt = GetTickCount();
    WaitFor([] { return false; }, 800);
    EXPECT_NE(nullptr, FindLevelDisplay()) << "still up 0.8 s after the key";
    EXPECT_TRUE(WaitFor([&] { return gone(); }, 5000));
    EXPECT_GE(GetTickCount() - shownAt, 1200u) << "about 1.5 s after the last key";
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    EXPECT_FALSE(GetClassInfoExA(s.plugin.module(), kClass, &wc)) << "its class is gone too";
    // The next key makes it anew.
    s.key(KEY_DOWN);
    EXPECT_TRUE(shows("Volume 50%, Virtual output 1"));
    s.stop();
}

TEST_F(LevelDisplay, NothingShowsWhenOffStoppedOrDisabled) {
    struct Case {
        const char* name;
        std::function<void(PluginSession&)> before;
    } const cases[] = {
        {"the setting off", [](PluginSession& s) { s.configure(true, false, false), s.start(); }},
        {"never started", [](PluginSession& s) { s.configure(true, false, true); }},
        {"stopped", [](PluginSession& s) { s.configure(true, false, true), s.start(), s.stop(); }},
        {"disabled",
         [](PluginSession& s) {
             s.configure(true, false, true), s.start(), s.plugin.send(MSG_ENABLE, 1, 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before(s);
        int threads = ThreadsOfThisProcess();
        EXPECT_EQ(1, s.key(KEY_UP));
        EXPECT_FALSE(WaitFor([] { return DisplayWindows() != 0; }, 400));
        EXPECT_EQ(threads, ThreadsOfThisProcess());
        s.plugin.send(MSG_ENABLE, 1, 1);
        s.stop();
    }
}

TEST_F(LevelDisplay, AStopWhileItShowsEndsItAndItsThread) {
    start();
    s.key(KEY_MUTE);
    ASSERT_TRUE(shows("Volume 50%, muted, Virtual output 1"));
    s.stop();
    EXPECT_TRUE(gone()) << "gone when the stop returns";
    EXPECT_FALSE(s.audio().mute);
}

TEST_F(LevelDisplay, AnUnloadWithoutAStopWhileItShows) {
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows("Volume 52%, Virtual output 1"));
    std::wstring path(MAX_PATH, L'\0');
    path.resize(GetModuleFileNameW(s.plugin.module(), &path[0], MAX_PATH));
    s.plugin.unload();
    // The display's thread holds the module until it has gone: a moment later.
    EXPECT_TRUE(WaitFor([&] { return GetModuleHandleW(path.c_str()) == nullptr; }, 5000));
    EXPECT_TRUE(gone());
    EXPECT_EQ(0, s.audio().references) << "the device let go of with the module";
    EXPECT_EQ(StepUp(0.5f), s.audio().level);
}

TEST_F(LevelDisplay, KeysFromASecondThread) {
    start();
    std::atomic<bool> done{false};
    std::thread other([&] {
        for (int i = 0; i < 50; ++i)
            s.key(KEY_UP);
        done = true;
    });
    for (int i = 0; i < 50; ++i)
        s.key(KEY_DOWN);
    other.join();
    ASSERT_TRUE(done);
    s.key(KEY_MAX);
    EXPECT_TRUE(shows("Volume 100%, Virtual output 1")) << Shown();
    EXPECT_EQ(1, DisplayWindows());
    s.stop();
    EXPECT_TRUE(gone());
}

TEST_F(LevelDisplay, AWindowThatCannotBeMadeCostsOnlyTheDisplay) {
    // The class taken already under the plug-in's own instance: the display's cannot be
    // registered, so it has no window.
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = s.plugin.module();
    wc.lpszClassName = kClass;
    ASSERT_NE(0, RegisterClassExA(&wc));
    start();
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(StepUp(0.5f), s.audio().level) << "the key acted";
    EXPECT_TRUE(WaitFor([&] { return gone(); }, 3000)) << "its thread left at once";
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(StepUp(StepUp(0.5f)), s.audio().level);
    s.stop();
    EXPECT_TRUE(gone()) << DisplayWindows() << " windows, " << ThreadsOfThisProcess()
                        << " threads, " << threadsBefore << " before";
    UnregisterClassA(kClass, s.plugin.module());
}

} // namespace
