// Tells accessibility clients (screen readers) of the level display, which never takes the focus:
// each text it settles on, once, with a live-region change event for its window, marked as a
// polite live region where the system has the property for it (Windows 10 and later). Before
// Windows 10 screen readers do not know live regions; there the alert event, which they speak for
// a window without the focus, is raised as well. The accessible name stays the window's text.
#pragma once

#include <windows.h>
#include <objbase.h>

#include "../framework/ScopedWin.h"
#include "LevelView.h"

struct IAccPropServices;

using CoCreateInstanceProc = decltype(&::CoCreateInstance);

class CLevelAnnouncer {
  public:
    // `pfnCreate` makes the accessibility property services (the system's CoCreateInstance).
    explicit CLevelAnnouncer(CoCreateInstanceProc pfnCreate);
    ~CLevelAnnouncer();
    CLevelAnnouncer(const CLevelAnnouncer&) = delete;
    CLevelAnnouncer& operator=(const CLevelAnnouncer&) = delete;

    // The display's window is made, on its own thread: marked as a polite live region.
    void Attach(HWND hWnd);
    // The window's text has settled on `pszText`: announced unless it is the one announced last.
    void Announce(HWND hWnd, LPCWSTR pszText);
    // The window goes: its property is cleared while it still exists (WM_DESTROY).
    void Detach();
    // Ends COM on the display's thread, after the window has gone.
    void End();

  private:
    CoCreateInstanceProc m_pfnCreate;
    bool m_bWindows10 = false;
    bool m_bCom = false;
    HWND m_hWnd = nullptr;
    ComPtr<IAccPropServices> m_pProps;
    WCHAR m_szAnnounced[LEVEL_TEXT_CHARS] = {};
};
