// A window object that can take over (subclass) an existing window's messages.
#pragma once

#include <windows.h>

class CWnd {
  public:
    CWnd() = default;
    // Destroys a window that is still attached.
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    // Routes the window's messages through WindowProc; the window's own procedure stays
    // reachable through Default. The window detaches itself when it is destroyed.
    BOOL SubclassWindow(HWND hWnd);
    HWND UnsubclassWindow();

    HWND m_hWnd = nullptr;

  protected:
    virtual LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
    // Passes the message being handled to the window's own procedure.
    LRESULT Default();

  private:
    static LRESULT CALLBACK SubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    WNDPROC m_pfnSuper = nullptr;
    UINT m_curMsg = 0;
    WPARAM m_curWParam = 0;
    LPARAM m_curLParam = 0;
};
