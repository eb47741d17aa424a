// The level display's window, on the display's own thread: a layered, topmost popup of class
// "VelkoraLevel" that never takes the focus or a click. It is placed afresh at each showing on the
// foreground window's monitor, looks as the user's settings say, paints the view, tells screen
// readers of each text it settles on, and runs its hold and fade by the clock. It belongs to the
// plug-in: a WM_CLOSE from another program is ignored.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "LevelAnnouncer.h"
#include "LevelLook.h"
#include "LevelView.h"

// Where the window gets its views from, and tells what became of it.
class ILevelSource {
  public:
    // The window is made (or could not be); false when it is to go at once.
    virtual bool WindowMade(HWND hWnd) = 0;
    // The newest view and its serial; false when the display is to go.
    virtual bool Take(LevelView& view, DWORD& dwSerial) = 0;
    // The fade ended with `dwShownSerial` shown: true when the display goes, false when a newer
    // view is to be shown.
    virtual bool TryLeave(DWORD dwShownSerial) = 0;

  protected:
    ~ILevelSource() = default;
};

// The messages the display's window takes from the keys and the stops.
constexpr UINT WM_LEVEL_SHOW = WM_APP + 1; // a newer view is there
constexpr UINT WM_LEVEL_END = WM_APP + 2;  // the display is to go

using LevelWaitProc = decltype(&::MsgWaitForMultipleObjects);

class CLevelWindow {
  public:
    CLevelWindow(ILevelSource& source, LevelWaitProc pfnWait, CoCreateInstanceProc pfnCreate)
        : m_source(source), m_pfnWait(pfnWait), m_announcer(pfnCreate) {}
    CLevelWindow(const CLevelWindow&) = delete;
    CLevelWindow& operator=(const CLevelWindow&) = delete;

    // Registers the class under `instance`, makes the window, shows the newest view and serves it
    // until the display goes; the window and its class are gone when it returns. COM and the
    // libraries the thread used end with the object.
    void Run(HINSTANCE instance);

  private:
    static LRESULT CALLBACK WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Serves the window until it is gone, by the clock.
    void Loop(HWND hWnd);
    // Dispatches what is queued, looking at the clock as it goes: a stream of messages never
    // keeps the display past its deadline.
    void Drain(DWORD dwDeadline);
    // Shows the newest view afresh, for a whole hold; false when the display is to go instead.
    bool Present(HWND hWnd);
    // Draws the timeline's frame for now and tells when to look again (an announcement due may
    // come first); false when the display is to go.
    bool Advance(HWND hWnd, DWORD& dwDeadline);
    void Paint(HWND hWnd);
    UINT MonitorDpi(HMONITOR hMonitor) const;

    ILevelSource& m_source;
    LevelWaitProc m_pfnWait;
    UniqueModule m_shcore;
    CLevelAnnouncer m_announcer;
    LevelView m_shown;
    WCHAR m_szText[LEVEL_TEXT_CHARS] = {};
    LevelColors m_colors = LevelColorsFor(LevelScheme::Dark);
    bool m_bAnimate = true;
    DWORD m_dwShownSerial = 0;
    DWORD m_dwShownAt = 0;    // when the newest view was shown: the timeline's start
    DWORD m_dwAnnounceAt = 0; // when its text has settled, to be announced
    bool m_bAnnounceDue = false;
    BYTE m_alpha = 0;
    UINT m_uDpi = 96;
    bool m_bDestroyed = false;
    using GetDpiForMonitorProc = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    GetDpiForMonitorProc m_pfnGetDpiForMonitor = nullptr;
};
