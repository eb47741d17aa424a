/*
 * Subclasses a window by storing the object pointer as a window property and replacing the window
 * procedure with SubclassProc. SubclassProc looks the object up for each message and calls the
 * virtual WindowProc. The replaced procedure serves Default and is put back by UnsubclassWindow,
 * on WM_NCDESTROY, or by the destructor, which then destroys the window.
 */
#include "Wnd.h"

namespace {
const char kObjectProp[] = "VelkoraWndObject";
}

CWnd::~CWnd() {
    if (m_hWnd != nullptr) {
        // The handle is taken before UnsubclassWindow clears m_hWnd, so DestroyWindow's messages
        // reach the window's own procedure and not this object.
        HWND hWnd = m_hWnd;
        UnsubclassWindow();
        DestroyWindow(hWnd);
    }
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
    if (m_hWnd != nullptr || hWnd == nullptr || !IsWindow(hWnd))
        return FALSE;
    // The property is set before the procedure is swapped, so SubclassProc can find the object
    // from its first message on.
    if (!SetPropA(hWnd, kObjectProp, this))
        return FALSE;
    m_hWnd = hWnd;
    m_pfnSuper = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CWnd::SubclassProc)));
    // SetWindowLongPtr returns the previous procedure. A null one is taken as failure, and the
    // property is undone.
    if (m_pfnSuper == nullptr) {
        RemovePropA(hWnd, kObjectProp);
        m_hWnd = nullptr;
        return FALSE;
    }
    return TRUE;
}

HWND CWnd::UnsubclassWindow() {
    HWND hWnd = m_hWnd;
    if (hWnd == nullptr)
        return nullptr;
    SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    RemovePropA(hWnd, kObjectProp);
    m_hWnd = nullptr;
    m_pfnSuper = nullptr;
    return hWnd;
}

LRESULT CWnd::WindowProc(UINT, WPARAM, LPARAM) {
    return Default();
}

LRESULT CWnd::Default() {
    return CallWindowProcA(m_pfnSuper, m_hWnd, m_curMsg, m_curWParam, m_curLParam);
}

LRESULT CALLBACK CWnd::SubclassProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = static_cast<CWnd*>(GetPropA(hWnd, kObjectProp));
    // Without the property there is no saved procedure to chain to, so default handling answers.
    if (wnd == nullptr)
        return DefWindowProcA(hWnd, uMsg, wParam, lParam);
    if (uMsg == WM_NCDESTROY) {
        // The window goes: hand it back to its own procedure and forget it.
        WNDPROC super = wnd->m_pfnSuper;
        wnd->UnsubclassWindow();
        return CallWindowProcA(super, hWnd, uMsg, wParam, lParam);
    }
    // Save the outer message: WindowProc may send others to this window before Default.
    UINT savedMsg = wnd->m_curMsg;
    WPARAM savedWParam = wnd->m_curWParam;
    LPARAM savedLParam = wnd->m_curLParam;
    wnd->m_curMsg = uMsg;
    wnd->m_curWParam = wParam;
    wnd->m_curLParam = lParam;
    LRESULT result = wnd->WindowProc(uMsg, wParam, lParam);
    wnd->m_curMsg = savedMsg;
    wnd->m_curWParam = savedWParam;
    wnd->m_curLParam = savedLParam;
    return result;
}
