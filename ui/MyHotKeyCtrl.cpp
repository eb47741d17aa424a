#include "MyHotKeyCtrl.h"

namespace {

bool IsCapturedKey(UINT nChar) {
    return nChar == VK_BACK || nChar == VK_RETURN || nChar == VK_ESCAPE || nChar == VK_SPACE ||
           nChar == VK_DELETE;
}

} // namespace

LRESULT CMyHotKeyCtrl::WindowProc(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_GETDLGCODE:
        return OnGetDlgCode();
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_CHAR:
        // The characters of keys handled on their key-down. Windows' control ignores them;
        // Wine's would clear the field, so they stop here.
        if (wParam == '\b' || wParam == '\t' || wParam == '\r' || wParam == 0x1B || wParam == ' ')
            return 0;
        break;
    default:
        break;
    }
    return Default();
}

UINT CMyHotKeyCtrl::OnGetDlgCode() {
    return DLGC_WANTALLKEYS;
}

void CMyHotKeyCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    (void)nRepCnt;
    if (IsCapturedKey(nChar)) {
        // Only the extended-key bit is recorded; held Shift, Ctrl or Alt never are.
        WORD modifiers = (nFlags & KF_EXTENDED) ? HOTKEYF_EXT : 0;
        SetHotKey(static_cast<WORD>(nChar & 0xFF), modifiers);
        return;
    }
    if (nChar == VK_TAB) {
        HWND dialog = GetParent(m_hWnd);
        if (dialog == nullptr)
            return;
        HWND next = GetNextDlgTabItem(dialog, m_hWnd, FALSE);
        if (next != nullptr)
            SetFocus(next);
        return;
    }
    Default();
}
