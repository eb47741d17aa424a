// A hot key field that takes every key: Backspace, Enter, Escape, Space and Delete become its
// hot key, Tab moves on to the next field, and the dialog manager sees none of them.
#pragma once

#include "../framework/HotKeyCtrl.h"

class CMyHotKeyCtrl : public CHotKeyCtrl {
  protected:
    LRESULT WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

  private:
    UINT OnGetDlgCode();
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
};
