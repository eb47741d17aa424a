// Tells accessibility clients (screen readers) of the level display, which never takes the focus:
// at each showing and each change of its text, a live-region change event for its window, marked
// as a polite live region where the system has the property for it (Windows 10 and later). Before
// Windows 10 screen readers do not know live regions; there the alert event, which they speak for
// a window without the focus, is raised as well. The accessible name stays the window's text.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"

struct IAccPropServices;

class CLevelAnnouncer {
  public:
    CLevelAnnouncer();
    // Ends what Attach began, on the display's thread.
    ~CLevelAnnouncer();
    CLevelAnnouncer(const CLevelAnnouncer&) = delete;
    CLevelAnnouncer& operator=(const CLevelAnnouncer&) = delete;

    // The display's window is made, on its own thread: marked as a polite live region.
    void Attach(HWND hWnd);
    // The window shows a text anew.
    void Announce(HWND hWnd) const;
    // The window goes.
    void Detach();

  private:
    bool m_bWindows10 = false;
    bool m_bCom = false;
    HWND m_hWnd = nullptr;
    ComPtr<IAccPropServices> m_pProps;
};
