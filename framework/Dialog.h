// Modal dialogs from a template in the module's resources, with data exchange between the
// dialog object's members and its controls.
#pragma once

#include <windows.h>

#include "Wnd.h"

class CDialog;

class CDataExchange {
  public:
    CDataExchange(CDialog* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate; // TRUE: controls to members; FALSE: members to controls
    CDialog* m_pDlgWnd;
    BOOL m_bFailed = FALSE;
};

// A check box and a BOOL: loading clears a value outside 0 to 2 first; saving stores 0 or 1.
void DDX_Check(CDataExchange* pDX, int nIDC, BOOL& value);
// Attaches a window object to the template's control by subclassing it, on the first exchange.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class CDialog : public CWnd {
  public:
    // hwndParent may be null: the dialog then has no owner.
    CDialog(UINT nIDTemplate, HWND hwndParent);
    ~CDialog() override;

    // Runs the dialog modally: IDOK, IDCANCEL, or -1 when it cannot be created. While it runs
    // its owner is disabled; afterwards the owner is enabled and activated again, if the
    // dialog was what disabled it. A WM_QUIT ends the dialog as IDCANCEL and is posted again.
    virtual INT_PTR DoModal();

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    void EndDialog(INT_PTR nResult);

    HWND GetDlgItem(int nID) const { return ::GetDlgItem(m_hWnd, nID); }
    UINT IsDlgButtonChecked(int nID) const { return ::IsDlgButtonChecked(m_hWnd, nID); }
    LRESULT SendDlgItemMessage(int nID, UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendDlgItemMessageA(m_hWnd, nID, uMsg, wParam, lParam);
    }

  protected:
    virtual void DoDataExchange(CDataExchange*) {}
    // Loads the controls; a failed exchange ends the dialog with -1.
    virtual BOOL OnInitDialog();
    // Saves the controls and ends with IDOK; a failed exchange keeps the dialog open.
    virtual void OnOK();
    virtual void OnCancel();
    // WM_COMMAND from a control or menu other than OK and Cancel; TRUE when handled.
    virtual BOOL OnCommand(UINT nID, UINT nCode) {
        (void)nID;
        (void)nCode;
        return FALSE;
    }

  private:
    static INT_PTR CALLBACK DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    void RunModalLoop(HWND hWnd);
    void CenterIfUnplaced(const DLGTEMPLATE* pTemplate);

    UINT m_nIDTemplate;
    HWND m_hwndParent;
    const DLGTEMPLATE* m_pTemplate = nullptr;
    bool m_bEnded = false;
    INT_PTR m_nResult = -1;
};
