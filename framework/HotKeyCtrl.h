// The Windows hot key common control ("msctls_hotkey32").
#pragma once

#include <windows.h>
#include <commctrl.h>

#include "Wnd.h"

class CHotKeyCtrl : public CWnd {
  public:
    void SetHotKey(WORD wVirtualKeyCode, WORD wModifiers) {
        SendMessageA(m_hWnd, HKM_SETHOTKEY, MAKEWORD(wVirtualKeyCode, wModifiers), 0);
    }
};
