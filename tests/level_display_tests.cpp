// The level display at each hot key, through the real DLL on the bench's display and the virtual
// audio device: what it says, that it never takes the focus, a key or a click, where it stands,
// that it and its thread go after the fade, at a stop and at an unload, and that nothing shows
// when it should not. Where it stands across monitors is a function over a table of layouts: the
// bench has one monitor.
#include <gtest/gtest.h>

#include <windows.h>
#include <oleacc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/support/BusyWindowThread.h"
#include "host/support/GdiCount.h"
#include "host/support/LevelWindow.h"
#include "host/support/ThreadCount.h"
#include "tests/support/PluginSession.h"
#include "ui/LevelDisplay.h"
#include "ui/LevelPainter.h"
#include "ui/LevelPlacement.h"

namespace {

// The display's window class, matched by CountDisplay, looked up after the fade and registered
// ahead of the display by the test in which its window cannot be made.
const char kClass[] = "VelkoraLevel";

int ThreadsOfThisProcess() {
    return static_cast<int>(CountThreadsOfThisProcess());
}

// EnumWindows callback: lParam points at the counter, and only windows of this process whose class
// name matches kClass add to it; returning TRUE keeps the enumeration going over every top-level
// window.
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
    // Counts top-level windows only, which the display's window is, whether shown or hidden.
    int count = 0;
    EnumWindows(CountDisplay, reinterpret_cast<LPARAM>(&count));
    return count;
}

// Dispatches this thread's messages while it waits.
bool WaitFor(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    // Pumps this thread's messages before each check so that windows made on it, such as a host or
    // edit field, keep answering; the unsigned difference of tick counts stays right when the
    // count wraps. A predicate that always returns false makes this a pause that still pumps
    // messages.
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

// The system's own major version (RtlGetVersion), as the display reads it; 0 when unknown.
DWORD RealMajorVersion() {
    // Looked up from ntdll at run time; a missing export or a nonzero status gives 0, which
    // callers treat as unknown.
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof version;
    using RtlGetVersionProc = LONG(WINAPI*)(OSVERSIONINFOW*);
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionProc>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    return rtlGetVersion && rtlGetVersion(&version) == 0 ? version.dwMajorVersion : 0;
}

// The display's rectangle, and the work area of the foreground window's monitor.
void DisplayAndWorkArea(RECT& display, RECT& work) {
    GetWindowRect(FindLevelDisplay(), &display);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTOPRIMARY falls back to the primary monitor when there is no foreground
    // window.
    GetMonitorInfoA(MonitorFromWindow(GetForegroundWindow(), MONITOR_DEFAULTTOPRIMARY), &info);
    work = info.rcWork;
}

// Empty when no display exists, so comparisons with an expected text simply fail until one shows.
std::string Shown() {
    HWND display = FindLevelDisplay();
    return display ? LevelDisplayText(display) : std::string();
}

class LevelDisplay : public SessionTest {
  protected:
    void SetUp() override {
        SessionTest::SetUp();
        // The expected texts follow from these levels: the first output starts at 50% and one
        // KEY_UP gives 52%; the second starts at 70%.
        s.audio().level = 0.5f;
        s.audio().secondLevel = 0.7f;
    }
    // Started with the display on (or as given); the threads of the process counted then.
    void start(bool showLevel = true) {
        // Only the last argument is the display setting; threadsBefore is counted after the start,
        // so gone() compares against the threads the start itself left running.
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

// Steps of 2% from 50%: up to 52, down to 50, KEY_MAX to 100, mute on, KEY_MIN to 0 while staying
// muted, mute off, then up to 2%.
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

// Twenty more ups from 52% reach 92%, and the same window and a single extra thread serve every
// key.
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
    // A visible host window with an edit field that holds the focus, so any theft of the
    // foreground or the focus by the display can be seen.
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
        // A 20 ms pause that pumps messages between keys, as a held key repeats; kept turns false
        // at the first check that fails.
        WaitFor([] { return false; }, 20);
        kept = kept && GetForegroundWindow() == host && GetFocus() == edit;
    }
    EXPECT_TRUE(kept) << "the foreground window and its focus stay";
    HWND display = FindLevelDisplay();
    ASSERT_NE(nullptr, display);

    LONG exStyle = GetWindowLongA(display, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOPMOST) << "above other windows";
    // A tool window without WS_EX_APPWINDOW and without an owner gets no taskbar button and stays
    // out of Alt+Tab.
    EXPECT_TRUE((exStyle & WS_EX_TOOLWINDOW) && !(exStyle & WS_EX_APPWINDOW) &&
                GetWindow(display, GW_OWNER) == nullptr)
        << "no taskbar button, not in Alt+Tab";
    RECT rc;
    GetWindowRect(display, &rc);
    POINT centre = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // If the display took mouse input, WindowFromPoint at its centre would return the display
    // itself.
    EXPECT_NE(display, WindowFromPoint(centre)) << "clicks go through";

    // A real key press goes to the focused field, not to the display.
    INPUT press[2] = {};
    press[0].type = press[1].type = INPUT_KEYBOARD;
    press[0].ki.wVk = press[1].ki.wVk = 'K';
    press[1].ki.dwFlags = KEYEVENTF_KEYUP;
    // One press and one release of K through the real input queue, which reaches whichever window
    // has the focus.
    SendInput(2, press, sizeof(INPUT));
    EXPECT_TRUE(WaitFor([&] {
        char text[8] = {};
        GetWindowTextA(edit, text, sizeof text);
        // Compared without case, since the field shows k or K depending on the state of Caps Lock.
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
    RECT rc, work;
    DisplayAndWorkArea(rc, work);
    EXPECT_TRUE(rc.left >= work.left && rc.right <= work.right && rc.top >= work.top &&
                rc.bottom <= work.bottom);
    // Left and right edges summed against the work area's: a difference of at most 1 allows for an
    // odd pixel left over when centring.
    EXPECT_LE(std::abs((rc.left + rc.right) - (work.left + work.right)), 1) << "centred";
    EXPECT_GT(rc.top, (work.top + work.bottom) / 2) << "near the bottom";
    s.stop();
}

// Work areas with the taskbar on each side, negative coordinates left of and above the primary
// monitor, scalings from 96 to 192 DPI, and areas too small for the usual size; every placement
// must stay inside, centred, in the lower half and non-empty.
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
        // The gap above must be at least the gap below, so the display sits in the lower half.
        EXPECT_GE(rc.top - l.work.top, l.work.bottom - rc.bottom) << "in the lower half";
        EXPECT_GT(rc.right - rc.left, 0);
        EXPECT_GT(rc.bottom - rc.top, 0);
    }
    // The same physical size at every scaling, where the work area has room.
    RECT work = {0, 0, 3840, 2160};
    // On a 3840x2160 area there is room at every scaling, so each size must equal the 96 DPI size
    // scaled by MulDiv, which rounds as the placement is expected to.
    RECT at100 = PlaceLevelDisplay(work, 96);
    for (UINT dpi : {120u, 144u, 192u}) {
        RECT rc = PlaceLevelDisplay(work, dpi);
        EXPECT_EQ(MulDiv(at100.right - at100.left, dpi, 96), rc.right - rc.left) << dpi;
        EXPECT_EQ(MulDiv(at100.bottom - at100.top, dpi, 96), rc.bottom - rc.top) << dpi;
    }
}

TEST(LevelDisplayPlacement, EachPlaceOverMonitorsAndScalings) {
    // "LevelPlace": 0 bottom centre, 1 top centre, 2 top left, 3 top right, 4 bottom left,
    // 5 bottom right; any other value is the bottom centre.
    struct Layout {
        RECT work;
        UINT dpi;
    } const layouts[] = {
        {{0, 0, 1920, 1040}, 96},   {{0, 40, 1920, 1080}, 96},       {{62, 0, 1920, 1080}, 144},
        {{-2560, 0, 0, 1400}, 120}, {{-200, -1080, 1720, -40}, 192}, {{1920, 0, 5760, 2080}, 192},
        {{0, 0, 480, 200}, 192},    {{10, 10, 110, 50}, 96},
    };
    enum Side { Low, Middle, High };
    struct Place {
        int stored;
        Side across, down;
    } const places[] = {{0, Middle, High}, {1, Middle, Low}, {2, Low, Low},     {3, High, Low},
                        {4, Low, High},    {5, High, High},  {6, Middle, High}, {-1, Middle, High}};
    for (const Layout& l : layouts) {
        // A 64-pixel gap at 96 DPI, scaled: 80 at 120, 96 at 144, 128 at 192.
        const int gap = MulDiv(64, static_cast<int>(l.dpi), 96);
        for (const Place& p : places) {
            SCOPED_TRACE("place " + std::to_string(p.stored) + " at " + std::to_string(l.dpi) +
                         " dpi, work area from " + std::to_string(l.work.left) + "," +
                         std::to_string(l.work.top));
            RECT rc = PlaceLevelDisplay(l.work, l.dpi, 0, LevelPlaceFrom(p.stored));
            ASSERT_TRUE(rc.left >= l.work.left && rc.right <= l.work.right &&
                        rc.top >= l.work.top && rc.bottom <= l.work.bottom);
            int width = rc.right - rc.left, height = rc.bottom - rc.top;
            int roomX = l.work.right - l.work.left - width;
            int roomY = l.work.bottom - l.work.top - height;
            // The same gap from the edges it stands by, or half the room where the gap does not
            // fit.
            int gapX = gap <= roomX ? gap : roomX / 2, gapY = gap <= roomY ? gap : roomY / 2;
            switch (p.across) {
            case Low:
                EXPECT_EQ(l.work.left + gapX, rc.left);
                break;
            case High:
                EXPECT_EQ(l.work.right - gapX, rc.right);
                break;
            case Middle:
                EXPECT_LE(std::abs((rc.left + rc.right) - (l.work.left + l.work.right)), 1);
                break;
            }
            if (p.down == Low)
                EXPECT_EQ(l.work.top + gapY, rc.top);
            else
                EXPECT_EQ(l.work.bottom - gapY, rc.bottom);
        }
    }
}

TEST_F(LevelDisplay, StandsWhereTheUserPutIt) {
    // The stored place is read when the display is placed; 1 asks for the top centre, 64 pixels
    // below the top of the work area at 96 DPI.
    s.host.store["VelkoraPlugIn/LevelPlace"] = 1; // the top centre
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows("Volume 52%, Virtual output 1"));
    RECT rc, work;
    DisplayAndWorkArea(rc, work);
    EXPECT_EQ(work.top + 64, rc.top) << "near the top, at 100%";
    EXPECT_LE(std::abs((rc.left + rc.right) - (work.left + work.right)), 1);
    s.stop();
}

// The display is still up at 0.8 s, gone with its thread within 5 s, not before 1.2 s, and its
// window class is unregistered from the module once it has gone.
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

// Each case brings the plug-in to a state in which a key must still act but no display or thread
// appears; after each, the enable message with 1 and 1 and a stop bring it back for the next case.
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
        // For 400 ms no window of the display's class may appear.
        EXPECT_FALSE(WaitFor([] { return DisplayWindows() != 0; }, 400));
        EXPECT_EQ(threads, ThreadsOfThisProcess());
        s.plugin.send(MSG_ENABLE, 1, 1);
        s.stop();
    }
}

// A stop while the display shows returns only once its window and thread are gone, and the mute
// the key set is off after the stop.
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
    // The path is taken before the unload, since the module's handle is of no use once it is
    // freed.
    path.resize(GetModuleFileNameW(s.plugin.module(), &path[0], MAX_PATH));
    s.plugin.unload();
    // The display's thread holds the module until it has gone: a moment later.
    EXPECT_TRUE(WaitFor([&] { return GetModuleHandleW(path.c_str()) == nullptr; }, 5000));
    EXPECT_TRUE(gone());
    EXPECT_EQ(0, s.audio().references) << "the device let go of with the module";
    // The key's change to the level stays after the unload.
    EXPECT_EQ(StepUp(0.5f), s.audio().level);
}

// Fifty ups on another thread race fifty downs on this one; the KEY_MAX after both gives a known
// text whatever their order, and one window must remain.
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
    // RegisterClassExA fails for a class name already registered under the same instance, so the
    // display's own registration fails and it makes no window.
    ASSERT_NE(0, RegisterClassExA(&wc));
    start();
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(StepUp(0.5f), s.audio().level) << "the key acted";
    // Its thread must leave without a window, and the next key must still change the level and try
    // again.
    EXPECT_TRUE(WaitFor([&] { return gone(); }, 3000)) << "its thread left at once";
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(StepUp(StepUp(0.5f)), s.audio().level);
    s.stop();
    EXPECT_TRUE(gone()) << DisplayWindows() << " windows, " << ThreadsOfThisProcess()
                        << " threads, " << threadsBefore << " before";
    // Unregistered so that later tests' displays can register the class.
    UnregisterClassA(kClass, s.plugin.module());
}

// The id of the thread that owns the display's window, or 0 when there is no window.
DWORD DisplayThread() {
    HWND display = FindLevelDisplay();
    return display ? GetWindowThreadProcessId(display, nullptr) : 0;
}

// 0 when there is no window or its layered attributes cannot be read, which is also what a display
// fully faded out reads as.
BYTE DisplayAlpha() {
    BYTE value = 0;
    DWORD flags = 0;
    HWND display = FindLevelDisplay();
    return display && GetLayeredWindowAttributes(display, nullptr, &value, &flags) ? value : 0;
}

// Adds 50 before dividing by 100 so that the result rounds to nearest rather than down: 5249 gives
// 52 and 5250 gives 53.
std::string Percent(float scalar) {
    return "Volume " + std::to_string((LevelOf(scalar) + 50) / 100) + "%, Virtual output 1";
}

// The display is up at 52%, and its thread is held `ms` inside the drawing of the next key,
// which is sent: a thread that draws slowly.
std::unique_ptr<BusyWindowThread> BusyDrawingTheNextKey(PluginSession& s, DWORD ms) {
    // The first key brings the display up at 52%; the hook is set on its thread, and the second
    // key makes that thread draw while the hook holds it for ms.
    s.key(KEY_UP);
    if (!WaitFor([] { return Shown() == Percent(StepUp(0.5f)); }))
        return nullptr;
    auto busy = std::make_unique<BusyWindowThread>(DisplayThread(), ms);
    s.key(KEY_UP);
    // nullptr when the hook cannot be set or the thread is not held within a second; after it, two
    // ups have acted on the level.
    if (!busy->hooked() || !WaitFor([] { return BusyWindowThread::busy(); }, 1000))
        return nullptr;
    return busy;
}

// The pattern runs up, up, down; each key's own level must show within 800 ms even as the next key
// follows.
TEST_F(LevelDisplay, EachKeyOfAQuickSeriesShowsItsOwnLevel) {
    start();
    float level = 0.5f;
    for (int i = 0; i < 8; ++i) {
        s.key(i % 3 == 2 ? KEY_DOWN : KEY_UP);
        level = i % 3 == 2 ? StepDown(level) : StepUp(level);
        EXPECT_TRUE(WaitFor([&] { return Shown() == Percent(level); }, 800))
            << "key " << i << ": " << Shown();
    }
    s.stop();
}

TEST_F(LevelDisplay, AKeyNeverWaitsForTheDrawing) {
    start();
    auto busy = BusyDrawingTheNextKey(s, 800);
    ASSERT_TRUE(busy);
    DWORD before = GetTickCount();
    // Ten keys must return within 100 ms while the display's thread is held for 800 ms, and it
    // must still be held after them.
    for (int i = 0; i < 10; ++i)
        s.key(KEY_DOWN);
    EXPECT_LT(GetTickCount() - before, 100u) << "ten keys while the display's thread draws";
    EXPECT_TRUE(BusyWindowThread::busy());
    // Two ups from the helper and then ten downs give the level that must show once the thread is
    // free.
    float level = StepUp(StepUp(0.5f));
    for (int i = 0; i < 10; ++i)
        level = StepDown(level);
    EXPECT_TRUE(WaitFor([&] { return Shown() == Percent(level); }, 2000)) << Shown();
    s.stop();
    EXPECT_TRUE(gone());
}

TEST_F(LevelDisplay, AStopThatWaitsForTheDisplayHoldsNoKey) {
    // The display's thread is busy for a second when the stop comes from another host thread: the
    // stop waits for it, and keys meanwhile return at once.
    start();
    auto busy = BusyDrawingTheNextKey(s, 1000);
    ASSERT_TRUE(busy);
    std::atomic<bool> stopped{false};
    std::thread stopper([&] {
        s.stop();
        stopped = true;
    });
    // Gives the stopping thread time to reach its wait for the held display before the keys are
    // timed.
    Sleep(100);
    DWORD before = GetTickCount();
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(1, s.key(KEY_DOWN));
    EXPECT_LT(GetTickCount() - before, 100u) << "ten keys while the stop waits";
    EXPECT_FALSE(stopped) << "the stop was still waiting for the display";
    stopper.join();
    EXPECT_TRUE(gone());
}

TEST_F(LevelDisplay, AfterAStopWhoseWaitRanOutTheNextStartsFirstKeyShows) {
    // The display's thread cannot end within the stop's bound.
    start();
    {
        // The display's thread is held for 2.6 s, longer than the stop waits; the stop must return
        // after about its 2 s bound.
        auto busy = BusyDrawingTheNextKey(s, 2600);
        ASSERT_TRUE(busy);
        DWORD before = GetTickCount();
        s.stop();
        EXPECT_GE(GetTickCount() - before, 1900u) << "the stop waited its bound";
    }
    s.start();
    s.key(KEY_DOWN);
    // Two ups from the helper and one down leave one step above the start; the wait of 6 s leaves
    // time for the held thread to finish.
    EXPECT_TRUE(WaitFor([&] { return Shown() == Percent(StepUp(0.5f)); }, 6000)) << Shown();
    s.stop();
    EXPECT_TRUE(WaitFor([&] { return gone(); }, 3000));
}

TEST_F(LevelDisplay, AKeyDuringTheFadeBringsItBackForAWholeHold) {
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows(Percent(StepUp(0.5f))));
    const BYTE opaque = DisplayAlpha();
    // Fading means below its opaque alpha but not yet at 0, which is also what DisplayAlpha reads
    // with no window.
    ASSERT_TRUE(WaitFor([&] { return DisplayAlpha() != 0 && DisplayAlpha() < opaque; }, 3000))
        << "fading";
    s.key(KEY_UP);
    // The new key must bring back full opacity and the new level within half a second.
    ASSERT_TRUE(WaitFor(
        [&] { return DisplayAlpha() == opaque && Shown() == Percent(StepUp(StepUp(0.5f))); }, 500));
    WaitFor([] { return false; }, 800);
    EXPECT_EQ(opaque, DisplayAlpha()) << "still fully up 0.8 s after the key";
    EXPECT_TRUE(WaitFor([&] { return gone(); }, 3000));
    s.stop();
}

TEST_F(LevelDisplay, AKeySentFromInsideAStopShowsNothingAndLeavesNoThread) {
    for (bool upBefore : {false, true}) {
        SCOPED_TRACE(upBefore ? "the display up at the stop" : "no display at the stop");
        // The middle argument differs from start(); the hook below answers the host's request that
        // starts with Exit Volume Saved, made while the stop runs.
        s.configure(true, true, true);
        s.start();
        threadsBefore = ThreadsOfThisProcess();
        if (upBefore) {
            s.key(KEY_UP);
            ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() != nullptr; }));
        }
        int answered = 0;
        s.host.onRequest = [&](const RecordedRequest& r) {
            // rfind from position 0 returns 0 only when the line starts with the text; the key
            // sent from inside the stop is answered, but no display or thread may follow.
            if (r.code == 7 && r.line.rfind("Exit Volume Saved", 0) == 0)
                answered = s.key(KEY_UP);
        };
        s.stop();
        s.host.onRequest = nullptr;
        EXPECT_EQ(1, answered);
        EXPECT_TRUE(gone());
        EXPECT_FALSE(WaitFor([] { return DisplayWindows() != 0; }, 400));
        EXPECT_EQ(threadsBefore, ThreadsOfThisProcess());
    }
}

TEST_F(LevelDisplay, ManyKeysLeaveTheGdiObjectsAsTheyWere) {
    start();
    // One showing first: the platform keeps device contexts and regions of painted popups.
    s.key(KEY_UP);
    ASSERT_TRUE(WaitFor([&] { return gone(); }, 5000));
    // Counted after one showing has come and gone, so GDI objects kept by the platform are already
    // in the baseline.
    const DWORD before = CountGdiObjectsOfThisProcess();
    for (int burst = 0; burst < 4; ++burst) {
        for (int i = 0; i < 30; ++i) {
            // Thirty keys alternating mute and down, 2 ms apart, per burst; each burst must fade
            // out before the next begins.
            s.key(i & 1 ? KEY_DOWN : KEY_MUTE);
            Sleep(2);
        }
        ASSERT_TRUE(WaitFor([&] { return gone(); }, 5000));
    }
    // A key followed at once by a stop covers a display ended while up rather than after its fade.
    s.key(KEY_UP);
    s.stop(); // a stop while it is up
    s.start();
    EXPECT_EQ(before, CountGdiObjectsOfThisProcess());
    s.stop();
}

// The display window's pixel at a point of its background, left of the speaker.
COLORREF DisplayBackground() {
    HWND display = FindLevelDisplay();
    RECT rc = {};
    GetClientRect(display, &rc);
    HDC dc = GetDC(display);
    // Six pixels in from the left, halfway down: a point of the background left of the speaker.
    COLORREF color = GetPixel(dc, 6, rc.bottom / 2);
    ReleaseDC(display, dc);
    return color;
}

// The user's theme settings, under which SystemUsesLightTheme selects the light or dark look.
const char kPersonalize[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// High contrast cannot be switched on under Wine (SPI_SETHIGHCONTRAST is refused there): its
// colours are held by the picture's tests.
TEST_F(LevelDisplay, FollowsTheSystemsThemeAtEachShowing) {
    struct Case {
        const char* name;
        int lightTheme; // SystemUsesLightTheme; -1 for none
        COLORREF background;
    } const cases[] = {
        {"no theme setting", -1, RGB(32, 32, 32)},
        {"light", 1, RGB(243, 243, 243)},
        {"dark", 0, RGB(32, 32, 32)},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is deleted first, so that the case without a setting really has none and each
        // other case sets its own.
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kPersonalize, "SystemUsesLightTheme");
        if (c.lightTheme >= 0) {
            DWORD value = static_cast<DWORD>(c.lightTheme);
            RegSetKeyValueA(HKEY_CURRENT_USER, kPersonalize, "SystemUsesLightTheme", REG_DWORD,
                            &value, sizeof value);
        }
        s.key(KEY_UP);
        ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() != nullptr; }));
        EXPECT_TRUE(WaitFor([&] { return DisplayBackground() == c.background; }, 1000))
            << std::hex << DisplayBackground();
        // 235 is the opacity of the dark and light looks alike.
        EXPECT_EQ(235, DisplayAlpha());
        s.stop(); // the next showing reads the setting afresh
        s.start();
    }
    // The value is left deleted after the last case, as in the case without a setting.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kPersonalize, "SystemUsesLightTheme");
    s.stop();
}

TEST_F(LevelDisplay, WithoutAnimationsItGoesAtOnceWhenItsHoldEnds) {
    ASSERT_TRUE(
        SystemParametersInfoA(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(FALSE), 0));
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() != nullptr; }));
    const BYTE opaque = DisplayAlpha();
    DWORD shown = GetTickCount();
    bool faded = false;
    EXPECT_TRUE(WaitFor(
        [&] {
            BYTE alpha = DisplayAlpha();
            // Any alpha other than 0 and full opacity would be a step of a fade.
            faded |= alpha != 0 && alpha != opaque;
            return gone();
        },
        3000));
    EXPECT_FALSE(faded) << "no step between up and gone";
    EXPECT_GE(GetTickCount() - shown, 1100u) << "up for its whole hold";
    SystemParametersInfoA(SPI_SETCLIENTAREAANIMATION, 0, reinterpret_cast<PVOID>(TRUE), 0);
    s.stop();
}

TEST_F(LevelDisplay, ScreenReadersHearEachLevelItSettlesOnOnce) {
    // A listener in a process of its own, as a screen reader listens.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // The listener runs in a process of its own and writes what it hears to this file; it is
    // deleted first so that only this run's lines count.
    std::string file = std::string(temp) + "velkora-winevents.txt";
    DeleteFileA(file.c_str());
    std::string command = "\"" + ProgramFolder() + "winevent_listener.exe\" " +
                          std::to_string(GetCurrentProcessId()) + " \"" + file + "\" 5000";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION listener = {};
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &listener));
    auto heard = [&] {
        std::string text;
        if (FILE* f = std::fopen(file.c_str(), "r")) {
            char line[600];
            while (std::fgets(line, sizeof line, f))
                text += line;
            std::fclose(f);
        }
        return text;
    };
    // The listener writes ready once it listens; keys before that would go unheard.
    ASSERT_TRUE(WaitFor([&] { return heard().find("ready") != std::string::npos; }, 10000));
    start();
    auto pause = [](DWORD ms) { WaitFor([] { return false; }, ms); };
    s.key(KEY_UP);
    ASSERT_TRUE(shows(Percent(StepUp(0.5f))));
    pause(600);
    // A quick series: heard once, as the level it settles on.
    float level = StepUp(0.5f);
    for (int i = 0; i < 6; ++i) {
        s.key(KEY_UP);
        level = StepUp(level);
        pause(40);
    }
    ASSERT_TRUE(shows(Percent(level)));
    pause(600);
    // A held key at the top: the same text, heard once.
    for (int i = 0; i < 3; ++i) {
        s.key(KEY_MAX);
        pause(400);
    }
    WaitForSingleObject(listener.hProcess, 10000);
    CloseHandle(listener.hThread);
    CloseHandle(listener.hProcess);
    std::string events = heard();
    std::vector<std::string> live;
    // Each heard line's text starts five characters after the match, past the four-digit code and
    // its space, and runs to the end of its line.
    for (size_t at = events.find("8019 Volume "); at != std::string::npos;
         at = events.find("8019 Volume ", at + 1))
        live.push_back(events.substr(at + 5, events.find('\n', at) - at - 5));
    // The first key's level, the level the quick series settled on, and 100% once.
    const std::vector<std::string> expected = {Percent(StepUp(0.5f)), Percent(level),
                                               "Volume 100%, Virtual output 1"};
    EXPECT_EQ(expected, live) << events;
    // Before Windows 10 (Wine reports Windows 7 unless told otherwise) the alert that screen
    // readers speak there as well; none on Windows 10.
    const DWORD major = RealMajorVersion();
    ASSERT_NE(0u, major);
    char program[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, program, MAX_PATH);
    // An executable whose path contains win10 must run where the system reports a major version of
    // at least 10.
    if (std::string(program).find("win10") != std::string::npos) {
        ASSERT_GE(major, 10u) << "the bench must report Windows 10 to " << program;
    }
    // The line with code 0002 must appear only before Windows 10.
    EXPECT_EQ(major < 10, events.find("0002 Volume ") != std::string::npos)
        << "Windows " << major << ": " << events;
    DeleteFileA(file.c_str());
    s.stop();
}

TEST_F(LevelDisplay, ALongNameWidensTheDisplayAndStaysWholeInItsText) {
    const std::wstring name = L"Headphones (Wireless Stereo Headset with Microphone)";
    // A name long enough that the display must widen to show it.
    s.audio().firstName = name;
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() != nullptr; }));
    HWND display = FindLevelDisplay();
    WCHAR text[LEVEL_TEXT_CHARS] = {};
    EXPECT_TRUE(WaitFor([&] {
        GetWindowTextW(display, text, LEVEL_TEXT_CHARS);
        return std::wstring(text) == L"Volume 52%, " + name;
    })) << std::wstring(text).size();
    RECT rc = {};
    GetWindowRect(display, &rc);
    // 320 pixels is the display's width for a short name at 96 DPI.
    EXPECT_GT(rc.right - rc.left, 320) << "wider than for a short name";
    s.stop();
}

TEST_F(LevelDisplay, AKeyEvery300MsKeepsItFullyUpUntilTheHoldAfterTheLast) {
    start();
    float level = 0.5f;
    DWORD first = GetTickCount();
    // A key every 300 ms for three seconds; each must show within 300 ms, and the display must
    // stay fully opaque the whole time.
    while (GetTickCount() - first < 3000) {
        s.key(KEY_UP);
        level = StepUp(level);
        DWORD sent = GetTickCount();
        ASSERT_TRUE(WaitFor([&] { return Shown() == Percent(level); }, 300)) << Shown();
        EXPECT_TRUE(WaitFor(
            [&] {
                // Checked at each poll of the wait, so a single moment short of full opacity
                // records a failure.
                EXPECT_EQ(235, DisplayAlpha()) << "fully up " << GetTickCount() - first << " ms in";
                return GetTickCount() - sent >= 300;
            },
            400));
    }
    DWORD last = GetTickCount();
    EXPECT_TRUE(WaitFor([&] { return gone(); }, 3000));
    // After the last key the display stays for its hold, not less than 1.1 s.
    EXPECT_GE(GetTickCount() - last, 1100u) << "up for the hold after the last key";
    s.stop();
}

TEST_F(LevelDisplay, EachStopEndsItsDisplayAtOnce) {
    start();
    // No trace of gtest's own here: its first one starts a thread.
    for (int round = 0; round < 10; ++round) {
        // Right after a key: its thread may not even have begun.
        s.key(KEY_UP);
        // A stop right after a key finds its thread perhaps not yet begun; it must still return
        // within half a second and leave no window and no thread.
        DWORD before = GetTickCount();
        s.stop();
        EXPECT_LT(GetTickCount() - before, 500u) << "round " << round;
        EXPECT_FALSE(WaitFor([] { return FindLevelDisplay() != nullptr; }, 300))
            << "nothing shows after the stop, round " << round;
        EXPECT_TRUE(gone()) << "round " << round;
        // With the display up: the stop does not wait for the fade.
        s.start();
        s.key(KEY_DOWN);
        ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() != nullptr; }));
        // With the display up, the stop ends it at once, well before the hold and the fade would.
        before = GetTickCount();
        s.stop();
        EXPECT_LT(GetTickCount() - before, 500u) << "round " << round;
        EXPECT_TRUE(gone()) << "round " << round;
        s.start();
    }
    s.stop();
}

TEST_F(LevelDisplay, IgnoresAClosingMessageAndShowsAgainHoweverItsThreadEnded) {
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(shows(Percent(StepUp(0.5f))));
    HWND display = FindLevelDisplay();
    // Closing messages, both sent and posted, from outside the display must leave it visible.
    SendMessageA(display, WM_CLOSE, 0, 0);
    PostMessageA(display, WM_CLOSE, 0, 0);
    WaitFor([] { return false; }, 200);
    EXPECT_TRUE(IsWindowVisible(display)) << "a closing message from another program";
    // Its thread ended from outside, window and all: the next key shows it again.
    DWORD id = GetWindowThreadProcessId(display, nullptr);
    HANDLE thread = OpenThread(THREAD_TERMINATE | SYNCHRONIZE, FALSE, id);
    ASSERT_NE(nullptr, thread);
    // Ending the thread from outside takes its window with it; the next key must then bring up a
    // new display showing the level after two ups.
    ASSERT_TRUE(TerminateThread(thread, 0));
    WaitForSingleObject(thread, 2000);
    CloseHandle(thread);
    ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() == nullptr; }));
    s.key(KEY_UP);
    EXPECT_TRUE(shows(Percent(StepUp(StepUp(0.5f))))) << Shown();
    s.stop();
    EXPECT_EQ(0, DisplayWindows());
}

TEST_F(LevelDisplay, AHundredCharacterNameIsWholeInItsText) {
    std::wstring name;
    // Builds Output 0 Output 1 and so on until at least 100 characters, then cuts to exactly 100.
    for (int i = 0; name.size() < 100; ++i)
        name += L"Output " + std::to_wstring(i) + L" ";
    name.resize(100);
    s.audio().firstName = name;
    start();
    s.key(KEY_UP);
    ASSERT_TRUE(WaitFor([] { return FindLevelDisplay() != nullptr; }));
    WCHAR text[LEVEL_TEXT_CHARS] = {};
    EXPECT_TRUE(WaitFor([&] {
        GetWindowTextW(FindLevelDisplay(), text, LEVEL_TEXT_CHARS);
        return std::wstring(text) == L"Volume 52%, " + name;
    })) << std::wstring(text).size();
    s.stop();
}

// The display's calls that no platform can be made to refuse, through stand-ins: the module
// reference (lent from version.dll), the loop's wait.
std::atomic<int> g_lookups{0}, g_returned{0};
// The module lent by each look-up and the module given back when the thread exits.
std::atomic<HMODULE> g_lent{nullptr}, g_given{nullptr};
// Switch the look-up to refusing and the display loop's waits to failing.
std::atomic<bool> g_lookupRefuses{false}, g_waitFails{false};
// The stack size and creation flags from the last thread made through CreateThreadStandIn.
std::atomic<SIZE_T> g_stack{0};
std::atomic<DWORD> g_creationFlags{0};

// Takes the place of GetModuleHandleExW: each call loads version.dll once more, so every reference
// lent must be given back by ExitStandIn; when refusing, it still counts the call but lends
// nothing and returns FALSE.
BOOL WINAPI LookupStandIn(DWORD, LPCWSTR, HMODULE* module) {
    ++g_lookups;
    *module = g_lookupRefuses ? nullptr : LoadLibraryW(L"version.dll");
    g_lent = *module;
    return *module != nullptr;
}
// Takes the place of FreeLibraryAndExitThread: records and frees the module and counts the return
// before ExitThread, which never returns.
void WINAPI ExitStandIn(HMODULE module, DWORD code) {
    g_given = module;
    FreeLibrary(module);
    ++g_returned;
    ExitThread(code);
}
// Records the stack size and flags and then makes the thread as asked.
HANDLE WINAPI CreateThreadStandIn(LPSECURITY_ATTRIBUTES security, SIZE_T stack,
                                  LPTHREAD_START_ROUTINE start, LPVOID param, DWORD flags,
                                  LPDWORD id) {
    g_stack = stack;
    g_creationFlags = flags;
    return CreateThread(security, stack, start, param, flags, id);
}
// When told to fail, returns WAIT_FAILED with ERROR_INVALID_HANDLE as the last error, without
// waiting at all.
DWORD WINAPI WaitStandIn(DWORD count, const HANDLE* handles, BOOL all, DWORD ms, DWORD wake) {
    if (g_waitFails) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    return MsgWaitForMultipleObjects(count, handles, all, ms, wake);
}

class DisplayOnStandIns : public ::testing::Test {
  protected:
    void SetUp() override {
        g_lookups = g_returned = 0;
        g_lent = g_given = nullptr;
        g_lookupRefuses = g_waitFails = false;
        calls.pfnGetModuleHandleExW = LookupStandIn;
        calls.pfnCreateThread = CreateThreadStandIn;
        calls.pfnMsgWaitForMultipleObjects = WaitStandIn;
        calls.pfnFreeLibraryAndExitThread = ExitStandIn;
        view.nPercent = 48;
        lstrcpyW(view.szName, L"Speakers");
    }
    // Every thread the display made has given its reference back before the display goes.
    void TearDown() override {
        // Up to 5 s for every thread made to give back the reference its look-up took.
        EXPECT_TRUE(WaitFor([] { return g_returned == g_lookups; }, 5000));
    }
    bool up() {
        return WaitFor([] { return FindLevelDisplay() != nullptr; }, 2000);
    }

    LevelDisplayCalls calls;
    LevelView view;
};

TEST_F(DisplayOnStandIns, TheThreadGivesBackExactlyTheReferenceItsKeyTook) {
    CLevelDisplay display(calls);
    display.Show(view);
    ASSERT_TRUE(up());
    // The module the first Show took; while the display is up, the second Show must reuse that
    // reference without a new look-up.
    HMODULE taken = g_lent;
    g_lookupRefuses = true; // a look-up now would fail: none is made
    view.nPercent = 50;
    display.Show(view);
    ASSERT_TRUE(WaitFor([] { return g_returned == 1; }, 4000)) << "gone after the fade";
    EXPECT_EQ(1, g_lookups.load());
    EXPECT_EQ(taken, g_given.load());
}

TEST_F(DisplayOnStandIns, GoesAfterTheFadeWhenItsWaitsFail) {
    g_waitFails = true;
    CLevelDisplay display(calls);
    display.Show(view);
    ASSERT_TRUE(up());
    DWORD shown = GetTickCount();
    // With every wait failing, the display must still stay for its hold and then go, giving back
    // its one reference.
    EXPECT_TRUE(WaitFor([] { return FindLevelDisplay() == nullptr && g_returned == 1; }, 4000));
    EXPECT_GE(GetTickCount() - shown, 1200u) << "up for its hold, not ended at once";
}

// CPU time of the display's thread so far, in milliseconds.
double DisplayThreadCpuMs() {
    HWND display = FindLevelDisplay();
    DWORD id = display ? GetWindowThreadProcessId(display, nullptr) : 0;
    HANDLE thread = id ? OpenThread(THREAD_QUERY_INFORMATION, FALSE, id) : nullptr;
    if (thread == nullptr)
        return -1;
    FILETIME created, exited, kernel, user;
    BOOL ok = GetThreadTimes(thread, &created, &exited, &kernel, &user);
    CloseHandle(thread);
    // FILETIME counts 100-nanosecond units, so dividing by 10000 gives milliseconds; -1 when there
    // is no window or its thread cannot be opened.
    auto ms = [](const FILETIME& t) {
        return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000.0;
    };
    return ok ? ms(kernel) + ms(user) : -1;
}

TEST_F(DisplayOnStandIns, AWaitThatFailsNeverSpins) {
    // Through the whole hold, a thread whose waits fail uses about as little time as one whose
    // waits work: a spinning one would use most of the second.
    for (bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "its waits fail" : "its waits work");
        g_waitFails = fails;
        CLevelDisplay display(calls);
        display.Show(view);
        ASSERT_TRUE(up());
        // One second of pumped waiting inside the hold before the thread's CPU time is read.
        WaitFor([] { return false; }, 1000);
        double used = DisplayThreadCpuMs();
        EXPECT_GE(used, 0.0);
        // A thread whose failing waits turned into a busy loop would use most of that second, far
        // above 250 ms.
        EXPECT_LT(used, 250.0) << "ms of CPU in its first second";
        display.Hide();
    }
}

TEST_F(DisplayOnStandIns, EachStopReturnsOnlyOnceItsThreadHasEnded) {
    const int before = static_cast<int>(CountThreadsOfThisProcess());
    CLevelDisplay display(calls);
    // No trace of gtest's own here: its first one starts a thread.
    for (int round = 0; round < 20; ++round) {
        // Odd rounds hide right after Show, while the thread may still be starting; every round
        // must leave no window, no extra thread and every reference given back.
        view.nPercent = round;
        display.Show(view);
        if (round % 2 == 0) {
            ASSERT_TRUE(up()); // else stopped while its thread may still be starting
        }
        display.Hide();
        EXPECT_EQ(nullptr, FindLevelDisplay());
        EXPECT_EQ(before, static_cast<int>(CountThreadsOfThisProcess())) << "round " << round;
        EXPECT_EQ(g_lookups.load(), g_returned.load())
            << "its reference given back, round " << round;
    }
}

TEST_F(DisplayOnStandIns, ItsThreadReservesRoomForWhatRunsThere) {
    // COM, the accessibility services, screen readers' in-process hooks, input methods and text
    // shaping run on it. Wine reserves 1 MiB whatever is asked: the request is what shows.
    CLevelDisplay display(calls);
    display.Show(view);
    ASSERT_TRUE(up());
    // At least 256 KiB, asked as a reservation through the flag rather than as committed memory.
    EXPECT_GE(g_stack.load(), 256u * 1024);
    EXPECT_TRUE(g_creationFlags.load() & STACK_SIZE_PARAM_IS_A_RESERVATION);
    display.Hide();
}

// The accessibility property services, as a screen reader's side of them would see the display:
// what was set on which window, and whether the window still existed when it was cleared.
struct PropertyServicesStandIn : IAccPropServices {
    HRESULT WINAPI QueryInterface(REFIID riid, void** out) override {
        *out = riid == IID_IUnknown || riid == IID_IAccPropServices ? this : nullptr;
        return *out ? (AddRef(), S_OK) : E_NOINTERFACE;
    }
    ULONG WINAPI AddRef() override { return ++refs; }
    ULONG WINAPI Release() override { return --refs; }
    HRESULT WINAPI SetHwndProp(HWND hwnd, DWORD object, DWORD child, MSAAPROPID prop,
                               VARIANT value) override {
        setOn = hwnd;
        // setRight holds only for the client object itself and kLiveSetting; liveSetting is -1 for
        // any value that is not VT_I4.
        setRight = object == static_cast<DWORD>(OBJID_CLIENT) && child == CHILDID_SELF &&
                   prop == kLiveSetting;
        liveSetting = value.vt == VT_I4 ? value.lVal : -1;
        return S_OK;
    }
    HRESULT WINAPI ClearHwndProps(HWND hwnd, DWORD, DWORD, const MSAAPROPID* props,
                                  int count) override {
        clearedOn = hwnd;
        // IsWindow at the moment of clearing tells whether the window still existed.
        windowThereWhenCleared = IsWindow(hwnd) != FALSE;
        clearedLive = count == 1 && props[0] == kLiveSetting;
        return S_OK;
    }
    // Nothing else is asked of them.
    HRESULT WINAPI SetPropValue(const BYTE*, DWORD, MSAAPROPID, VARIANT) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetPropServer(const BYTE*, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                 AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearProps(const BYTE*, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHwndPropStr(HWND, DWORD, DWORD, MSAAPROPID, LPCWSTR) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHwndPropServer(HWND, DWORD, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                     AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHwndIdentityString(HWND, DWORD, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI DecomposeHwndIdentityString(const BYTE*, DWORD, HWND*, DWORD*, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI SetHmenuProp(HMENU, DWORD, MSAAPROPID, VARIANT) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropStr(HMENU, DWORD, MSAAPROPID, LPCWSTR) override { return E_NOTIMPL; }
    HRESULT WINAPI SetHmenuPropServer(HMENU, DWORD, const MSAAPROPID*, int, IAccPropServer*,
                                      AnnoScope) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ClearHmenuProps(HMENU, DWORD, const MSAAPROPID*, int) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI ComposeHmenuIdentityString(HMENU, DWORD, BYTE**, DWORD*) override {
        return E_NOTIMPL;
    }
    HRESULT WINAPI DecomposeHmenuIdentityString(const BYTE*, DWORD, HMENU*, DWORD*) override {
        return E_NOTIMPL;
    }

    // UI Automation's LiveSetting property.
    static constexpr GUID kLiveSetting = {
        0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
    // Starts at 1 for the global's own reference, so a balanced use ends at 1.
    std::atomic<ULONG> refs{1};
    std::atomic<HWND> setOn{nullptr}, clearedOn{nullptr};
    std::atomic<bool> setRight{false}, windowThereWhenCleared{false}, clearedLive{false};
    std::atomic<LONG> liveSetting{-1};
};
PropertyServicesStandIn g_properties;

// Answers the one class ID below with g_properties and passes every other creation on to
// CoCreateInstance.
HRESULT WINAPI CreateStandIn(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid,
                             LPVOID* out) {
    const CLSID services = {
        0xb5f8350b, 0x0548, 0x48b1, {0xa6, 0xee, 0x88, 0xbd, 0x00, 0xb4, 0xa5, 0xe7}};
    if (clsid == services)
        return g_properties.QueryInterface(riid, out);
    return CoCreateInstance(clsid, outer, context, riid, out);
}

TEST_F(DisplayOnStandIns, TheLiveRegionIsPoliteAndClearedWhileItsWindowExists) {
    if (RealMajorVersion() < 10)
        GTEST_SKIP() << "before Windows 10 screen readers know no live regions";
    calls.pfnCoCreateInstance = CreateStandIn;
    CLevelDisplay display(calls);
    display.Show(view);
    ASSERT_TRUE(up());
    HWND window = FindLevelDisplay();
    ASSERT_TRUE(WaitFor([] { return g_properties.setOn.load() != nullptr; }));
    EXPECT_EQ(window, g_properties.setOn.load());
    EXPECT_TRUE(g_properties.setRight);
    // A value of 1 is the one the test names polite.
    EXPECT_EQ(1, g_properties.liveSetting.load()) << "polite: it never interrupts";
    display.Hide();
    EXPECT_EQ(window, g_properties.clearedOn.load());
    EXPECT_TRUE(g_properties.clearedLive);
    EXPECT_TRUE(g_properties.windowThereWhenCleared) << "cleared after the window was gone";
    // Every reference the display took on g_properties has been released once Hide returns.
    EXPECT_EQ(1u, g_properties.refs.load()) << "every reference given back";
}

TEST_F(DisplayOnStandIns, NoReferenceNoDisplay) {
    g_lookupRefuses = true;
    CLevelDisplay display(calls);
    display.Show(view);
    EXPECT_FALSE(WaitFor([] { return FindLevelDisplay() != nullptr; }, 300));
    // The refused look-up still counted, yet nothing was lent; zeroing the count lets TearDown's
    // balance of look-ups and returns hold.
    g_lookups = 0; // nothing was lent
}

// The value is held between 0% and 100%, so 130 shows 100% and -5 shows 0%; a muted output puts
// Muted and two spaces before it.
TEST(LevelPicture, AMutedOutputSaysMutedBesideItsLevel) {
    struct Case {
        int percent;
        bool muted;
        const wchar_t* value;
    } const cases[] = {{48, false, L"48%"},   {48, true, L"Muted  48%"}, {0, true, L"Muted  0%"},
                       {100, false, L"100%"}, {130, false, L"100%"},     {-5, true, L"Muted  0%"}};
    for (const Case& c : cases) {
        LevelView view;
        view.nPercent = c.percent;
        view.bMuted = c.muted;
        WCHAR value[24];
        FormatLevelValue(view, value);
        EXPECT_STREQ(c.value, value) << c.percent << (c.muted ? " muted" : "");
    }
}

// The picture's pixels, drawn into a 32-bit bitmap of the display's size at 96 DPI.
struct Picture {
    explicit Picture(const LevelView& view,
                     const LevelColors& colors = LevelColorsFor(LevelScheme::Dark)) {
        // The size the display takes in a 1024x768 work area at 96 DPI.
        RECT place = PlaceLevelDisplay(RECT{0, 0, 1024, 768}, 96);
        width = place.right - place.left;
        height = place.bottom - place.top;
        BITMAPINFO info = {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so row 0 of pixels is the top row.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        HDC screen = GetDC(nullptr);
        HDC dc = CreateCompatibleDC(screen);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        PaintLevelBuffered(dc, width, height, view, 96, colors);
        // Flushes GDI's batched drawing before the bits are read.
        GdiFlush();
        pixels.assign(static_cast<DWORD*>(bits), static_cast<DWORD*>(bits) + width * height);
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        ReleaseDC(nullptr, screen);
    }
    COLORREF at(int x, int y) const {
        // A 32-bit top-down DIB stores each pixel as 0x00RRGGBB, the opposite byte order to
        // COLORREF.
        DWORD p = pixels[y * width + x]; // 0x00RRGGBB
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // The width of the text at the right end of the first line: from its rightmost light pixel
    // leftwards, across the gaps between its words (under 20 pixels).
    int valueWidth() const {
        int right = -1, left = -1;
        // Scans columns from the right edge to one third of the width, in the top half only; light
        // ink has red and green above 160.
        for (int x = width - 1; x >= width / 3; --x) {
            bool ink = false;
            for (int y = 0; y < height / 2 && !ink; ++y)
                ink = GetRValue(at(x, y)) > 160 && GetGValue(at(x, y)) > 160;
            if (!ink)
                continue;
            if (right < 0)
                right = x;
            else if (left - x > 20)
                break;
            left = x;
        }
        // 0 when no ink was found at all.
        return right < 0 ? 0 : right - left + 1;
    }
    bool has(COLORREF color) const {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) == color)
                    return true;
        return false;
    }
    int width = 0, height = 0;
    std::vector<DWORD> pixels;
};

TEST(LevelPicture, AMutedOutputsPictureShowsTheWordAndTheCrossedSpeaker) {
    LevelView view;
    view.nPercent = 48;
    lstrcpyW(view.szName, L"Speakers");
    Picture on(view);
    view.bMuted = true;
    Picture muted(view);
    ASSERT_GT(on.valueWidth(), 10) << "the level is drawn";
    // A word of five letters stands before the level.
    EXPECT_GE(muted.valueWidth(), on.valueWidth() + 30)
        << muted.valueWidth() << " against " << on.valueWidth();
    // The red of the cross over the speaker, which must appear only when muted.
    const COLORREF cross = RGB(232, 17, 35);
    EXPECT_TRUE(muted.has(cross));
    EXPECT_FALSE(on.has(cross));
}

TEST(LevelLook, TheLookFromTheSystemsAnswers) {
    struct Case {
        const char* what;
        LevelSystemAnswers answers;
        LevelScheme scheme;
        // High contrast is chosen only when it is on, not merely available; a theme value other
        // than 1, or none, gives the dark look; animation is off only when the answer says so.
        bool animate;
    } const cases[] = {
        {"nothing answered (Windows XP)", {}, LevelScheme::Dark, true},
        {"high contrast on",
         {true, HCF_HIGHCONTRASTON | HCF_AVAILABLE, true, 1, true, TRUE},
         LevelScheme::HighContrast,
         true},
        {"high contrast merely available",
         {true, HCF_AVAILABLE, true, 1, true, TRUE},
         LevelScheme::Light,
         true},
        {"no theme value (before Windows 10)",
         {true, 0, false, 1, true, TRUE},
         LevelScheme::Dark,
         true},
        {"the dark theme", {true, 0, true, 0, true, TRUE}, LevelScheme::Dark, true},
        {"a theme value of 2", {true, 0, true, 2, true, TRUE}, LevelScheme::Dark, true},
        {"animations off", {true, 0, true, 1, true, FALSE}, LevelScheme::Light, false},
        {"animations unanswered", {true, 0, true, 0, false, FALSE}, LevelScheme::Dark, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelLook look = LevelLookFrom(c.answers);
        EXPECT_EQ(static_cast<int>(c.scheme), static_cast<int>(look.scheme));
        EXPECT_EQ(c.animate, look.bAnimate);
    }
}

TEST(LevelPicture, EachSchemeHasItsBackgroundTextAndOpacity) {
    auto light = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 3 * 180; };
    auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 80; };
    LevelColors d = LevelColorsFor(LevelScheme::Dark);
    EXPECT_TRUE(dark(d.background) && light(d.text));
    EXPECT_LT(d.alpha, 255);
    LevelColors l = LevelColorsFor(LevelScheme::Light);
    EXPECT_TRUE(light(l.background) && dark(l.text));
    EXPECT_LT(l.alpha, 255);
    LevelColors h = LevelColorsFor(LevelScheme::HighContrast);
    // High contrast takes the system's own colours, draws a border and is fully opaque.
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), h.background);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), h.text);
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), h.fill);
    EXPECT_TRUE(h.bBorder);
    EXPECT_EQ(255, h.alpha);

    // Drawn: a point of the background, and the frame's edge in high contrast.
    LevelView view;
    view.nPercent = 48;
    lstrcpyW(view.szName, L"Speakers");
    for (LevelScheme scheme : {LevelScheme::Dark, LevelScheme::Light, LevelScheme::HighContrast}) {
        LevelColors colors = LevelColorsFor(scheme);
        Picture picture(view, colors);
        // A point of the background six pixels in; at x 0 the border, when there is one, shows the
        // text colour.
        EXPECT_EQ(colors.background, picture.at(6, picture.height / 2));
        EXPECT_EQ(colors.bBorder ? colors.text : colors.background,
                  picture.at(0, picture.height / 2));
    }
}

TEST(LevelPicture, TheBarShowsItsLengthAndAMutedLevelIsGreyedInEveryLook) {
    // At 100%: the bar runs 14 pixels in from either side, 6 high, 14 above the bottom.
    auto grey = [](COLORREF c) {
        int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
        return std::abs(r - g) < 24 && std::abs(g - b) < 24 && std::abs(r - b) < 24;
    };
    for (LevelScheme scheme : {LevelScheme::Dark, LevelScheme::Light, LevelScheme::HighContrast}) {
        SCOPED_TRACE(static_cast<int>(scheme));
        LevelColors colors = LevelColorsFor(scheme);
        for (bool muted : {false, true}) {
            LevelView view;
            view.nPercent = 30;
            view.bMuted = muted;
            Picture picture(view, colors);
            // The bar's middle row is 17 above the bottom; at 30% it fills to filledTo, sampled 3
            // pixels inside.
            const int middle = picture.height - 17, left = 14, right = picture.width - 14;
            const int filledTo = left + (right - left) * 30 / 100;
            COLORREF level = picture.at(filledTo - 3, middle);
            EXPECT_EQ(muted ? colors.fillMuted : colors.fill, level);
            if (muted) {
                EXPECT_TRUE(grey(level)) << std::hex << level;
                EXPECT_NE(colors.fill, colors.fillMuted);
            }
            // Where the bar ends is seen: its empty part stands out from the background, or
            // its frame does.
            COLORREF empty = picture.at(right - 4, middle);
            // Four pixels inside the right end lies the empty track, and the last pixel is its
            // end; two pixels past the end must be background again.
            COLORREF end = picture.at(right - 1, middle);
            EXPECT_EQ(colors.track, empty);
            EXPECT_TRUE(empty != colors.background || end != colors.background)
                << "the bar's length cannot be seen";
            EXPECT_EQ(colors.background, picture.at(right + 2, middle));
        }
    }
}

TEST(LevelPicture, TheBoxGrowsWithTheNameUpToHalfTheWorkArea) {
    const RECT work = {0, 0, 1600, 900};
    HDC screen = GetDC(nullptr);
    // Places the display for the name's content width and checks it stays inside the work area
    // left to right.
    auto widthFor = [&](const std::wstring& name, UINT dpi) {
        LevelView view;
        lstrcpynW(view.szName, name.c_str(), LEVEL_NAME_CHARS);
        RECT rc = PlaceLevelDisplay(work, dpi, LevelContentWidth(screen, view, dpi));
        EXPECT_TRUE(rc.left >= work.left && rc.right <= work.right) << rc.left << ".." << rc.right;
        return rc.right - rc.left;
    };
    const std::wstring shortName = L"Speakers";
    const std::wstring longName = L"Speakers (High Definition Audio Device)";
    const std::wstring longerName = L"Headphones (Wireless Stereo Headset with Microphone)";
    const std::wstring huge(200, L'W');
    EXPECT_EQ(320, widthFor(shortName, 96)) << "a short name keeps the usual size";
    EXPECT_EQ(640, widthFor(shortName, 192));
    int longWidth = widthFor(longName, 96);
    EXPECT_GT(longWidth, 320);
    EXPECT_GT(widthFor(longerName, 96), longWidth);
    // Half of the 1600-pixel work area caps the width at 800 at any scaling.
    EXPECT_EQ(800, widthFor(huge, 96)) << "half the work area at most";
    EXPECT_EQ(800, widthFor(huge, 192));
    ReleaseDC(nullptr, screen);
}

TEST(LevelPicture, TheWindowTextCarriesTheWholeName) {
    struct Case {
        std::wstring name;
        bool muted;
    } const cases[] = {{L"Speakers (High Definition Audio Device)", false},
                       {std::wstring(120, L'n') + L" end", true},
                       {std::wstring(LEVEL_NAME_CHARS - 1, L'x'), true},
                       {L"", false}};
    for (const Case& c : cases) {
        LevelView view;
        view.nPercent = 100;
        view.bMuted = c.muted;
        lstrcpynW(view.szName, c.name.c_str(), LEVEL_NAME_CHARS);
        WCHAR text[LEVEL_TEXT_CHARS];
        FormatLevelText(view, text);
        std::wstring expected = std::wstring(L"Volume 100%") + (c.muted ? L", muted" : L"") +
                                (c.name.empty() ? L"" : L", " + c.name);
        EXPECT_EQ(expected, std::wstring(text)) << c.name.size();
    }
}

// EnumDisplayMonitors callback: appends each monitor's info to the vector that list points at and
// keeps enumerating.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    GetMonitorInfoA(monitor, &info);
    reinterpret_cast<std::vector<MONITORINFO>*>(list)->push_back(info);
    return TRUE;
}

bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
           inner.bottom <= outer.bottom;
}

// On the bench of two monitors (scripts/with-wine-bench.sh --two-monitors): 1280x800 at 0,0 with
// a work area 40 pixels short, 1024x800 to its right with one 100 pixels short.
TEST(TwoMonitors, TheDisplayStandsInTheWorkAreaOfTheForegroundWindowsMonitor) {
    std::vector<MONITORINFO> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    ASSERT_EQ(2u, monitors.size()) << "the bench must give two monitors";
    // Called before and after so that remembered levels neither reach this test nor outlast it.
    ForgetRememberedLevels();
    PluginSession s;
    s.audio().level = 0.5f;
    s.configure(true, false, true);
    s.start();
    for (size_t i = 0; i < monitors.size(); ++i) {
        const RECT& screen = monitors[i].rcMonitor;
        const RECT& work = monitors[i].rcWork;
        SCOPED_TRACE("monitor " + std::to_string(i) + " at " + std::to_string(screen.left));
        ASSERT_LT(work.bottom, screen.bottom) << "a taskbar's room";
        // A popup host on each monitor in turn becomes the foreground window whose monitor the
        // display must follow.
        HWND host = CreateWindowExA(0, "STATIC", "Host", WS_POPUP | WS_VISIBLE, screen.left + 100,
                                    screen.top + 100, 400, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, host);
        SetForegroundWindow(host);
        ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == host; }));
        s.key(i ? KEY_DOWN : KEY_UP);
        HWND display = nullptr;
        ASSERT_TRUE(WaitFor([&] { return (display = FindLevelDisplay()) != nullptr; }));
        RECT place = {};
        // Waits until the display stands inside this monitor's work area, which is shorter than
        // the monitor by the taskbar's room.
        ASSERT_TRUE(WaitFor([&] {
            GetWindowRect(display, &place);
            return Inside(place, work);
        })) << place.left
            << "," << place.top << " " << place.right << "," << place.bottom;
        EXPECT_EQ(host, GetForegroundWindow());
        s.stop(); // the next showing is placed afresh
        s.start();
        DestroyWindow(host);
    }
    s.stop();
    s.plugin.unload();
    ForgetRememberedLevels();
}

} // namespace
