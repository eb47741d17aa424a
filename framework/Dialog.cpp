#include "Dialog.h"

#include <commctrl.h>

#include "ScopedWin.h"
#include "SystemLibrary.h"
#include "WinApp.h"

void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value) {
    HWND control = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr) {
        pDX->m_bFailed = TRUE;
        return;
    }
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<BOOL>(SendMessageA(control, BM_GETCHECK, 0, 0));
    } else {
        if (value < 0 || value > 2)
            value = 0;
        SendMessageA(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    if (rControl.m_hWnd != nullptr)
        return;
    HWND control = pDX->m_pDlgWnd->GetDlgItem(nIDC);
    if (control == nullptr || !rControl.SubclassWindow(control))
        pDX->m_bFailed = TRUE;
}

CDialog::CDialog(UINT nIDTemplate, HWND hwndParent)
    : m_nIDTemplate(nIDTemplate), m_hwndParent(hwndParent) {}

CDialog::~CDialog() {
    // The dialog window is destroyed by the dialog manager when it ends; nothing to destroy.
    m_hWnd = nullptr;
}

namespace {

// An owner must be a top-level window; a child window hands the role to its root.
HWND OwnerFor(HWND hwndParent) {
    if (hwndParent == nullptr || !IsWindow(hwndParent))
        return nullptr;
    HWND root = GetAncestor(hwndParent, GA_ROOT);
    return root ? root : hwndParent;
}

} // namespace

INT_PTR CDialog::DoModal() {
    HINSTANCE instance = AfxGetInstanceHandle();
    HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(m_nIDTemplate), RT_DIALOG);
    if (resource == nullptr)
        return -1;
    HGLOBAL loaded = LoadResource(instance, resource);
    m_pTemplate = loaded ? static_cast<const DLGTEMPLATE*>(LockResource(loaded)) : nullptr;
    if (m_pTemplate == nullptr)
        return -1;

    // The common controls used by templates, hot key fields among them. The library is
    // loaded only while a dialog runs: a host that never opens one pays nothing for it.
    UniqueModule commonControls = LoadSystemLibrary("comctl32.dll");
    BOOL(WINAPI * init)(const INITCOMMONCONTROLSEX*) = nullptr;
    if (GetSystemProc(commonControls, "InitCommonControlsEx", init)) {
        INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES};
        init(&icc);
    }

    // The owner is disabled for the modal loop, and enabled again only if this dialog disabled
    // it: a host that had disabled it for a modal window of its own keeps it disabled.
    HWND owner = OwnerFor(m_hwndParent);
    bool disabledOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disabledOwner)
        EnableWindow(owner, FALSE);

    m_bEnded = false;
    m_nResult = -1;
    HWND hWnd = CreateDialogIndirectParamA(instance, m_pTemplate, owner, &CDialog::DialogProc,
                                           reinterpret_cast<LPARAM>(this));
    if (hWnd != nullptr) {
        if (!m_bEnded)
            ShowWindow(hWnd, SW_SHOW);
        RunModalLoop(hWnd);
    }
    // Enabled before the dialog goes, so that the system activates the owner rather than some
    // other window.
    if (disabledOwner)
        EnableWindow(owner, TRUE);
    if (hWnd != nullptr && IsWindow(hWnd))
        DestroyWindow(hWnd);
    m_hWnd = nullptr;
    if (disabledOwner && m_nResult != -1)
        SetActiveWindow(owner);
    return m_nResult;
}

void CDialog::RunModalLoop(HWND hWnd) {
    MSG msg;
    while (!m_bEnded) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT: the host's loop is to end. The dialog ends as cancelled, and the quit
            // message goes back into the queue for the host's loop to see.
            m_nResult = IDCANCEL;
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (got == -1) {
            m_nResult = IDCANCEL;
            return;
        }
        if (!IsDialogMessageA(hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return !dx.m_bFailed;
}

void CDialog::EndDialog(INT_PTR nResult) {
    m_nResult = nResult;
    m_bEnded = true;
    // Wakes the modal loop, which may be waiting for a message.
    PostThreadMessageA(GetCurrentThreadId(), WM_NULL, 0, 0);
}

BOOL CDialog::OnInitDialog() {
    if (!UpdateData(FALSE))
        EndDialog(-1);
    return TRUE;
}

void CDialog::OnOK() {
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::CenterIfUnplaced(const DLGTEMPLATE* pTemplate) {
    // Extended and classic templates keep style and position in different places.
    const auto* ex = reinterpret_cast<const WORD*>(pTemplate);
    bool extended = ex[0] == 1 && ex[1] == 0xFFFF;
    DWORD style;
    short x, y;
    if (extended) {
        style = *reinterpret_cast<const DWORD*>(ex + 6);
        x = static_cast<short>(ex[9]);
        y = static_cast<short>(ex[10]);
    } else {
        style = pTemplate->style;
        x = pTemplate->x;
        y = pTemplate->y;
    }
    if ((style & (DS_ABSALIGN | DS_CENTER | DS_CENTERMOUSE)) != 0 || x != 0 || y != 0)
        return;

    // Over the owner, or over the work area when the owner is hidden or minimised; then kept
    // inside the work area.
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT area = work;
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    if (owner != nullptr && IsWindowVisible(owner) && !IsIconic(owner))
        GetWindowRect(owner, &area);
    RECT rc;
    GetWindowRect(m_hWnd, &rc);
    int width = rc.right - rc.left;
    int height = rc.bottom - rc.top;
    int left = (area.left + area.right - width) / 2;
    int top = (area.top + area.bottom - height) / 2;
    if (left + width > work.right)
        left = work.right - width;
    if (left < work.left)
        left = work.left;
    if (top + height > work.bottom)
        top = work.bottom - height;
    if (top < work.top)
        top = work.top;
    SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_INITDIALOG) {
        auto* dialog = reinterpret_cast<CDialog*>(lParam);
        SetWindowLongPtrA(hWnd, DWLP_USER, lParam);
        dialog->m_hWnd = hWnd;
        dialog->CenterIfUnplaced(dialog->m_pTemplate);
        return dialog->OnInitDialog();
    }
    auto* dialog = reinterpret_cast<CDialog*>(GetWindowLongPtrA(hWnd, DWLP_USER));
    if (dialog == nullptr)
        return FALSE;
    switch (uMsg) {
    case WM_COMMAND: {
        UINT id = LOWORD(wParam);
        UINT code = HIWORD(wParam);
        if (dialog->OnCommand(id, code))
            return TRUE;
        if (id == IDOK && (code == BN_CLICKED || lParam == 0)) {
            dialog->OnOK();
            return TRUE;
        }
        if (id == IDCANCEL && (code == BN_CLICKED || lParam == 0)) {
            dialog->OnCancel();
            return TRUE;
        }
        return FALSE;
    }
    case WM_NCDESTROY:
        SetWindowLongPtrA(hWnd, DWLP_USER, 0);
        // Destroyed by someone else while it runs: the modal loop ends as cancelled.
        if (!dialog->m_bEnded)
            dialog->EndDialog(IDCANCEL);
        dialog->m_hWnd = nullptr;
        return FALSE;
    default:
        return FALSE;
    }
}
