#include "VelkoraDlg.h"

#include <commctrl.h>

namespace {

// The fields in the order of every exchange.
const int kFieldsInExchangeOrder[] = {IDC_HKVOLUP, IDC_HKVOLDOWN, IDC_HKVOLMIN, IDC_HKVOLMAX,
                                      IDC_HKVOLMUTE};

// Every combination with Shift, Ctrl or Alt is invalid: a key is taken without modifiers.
const WPARAM kInvalidCombinations =
    HKCOMB_S | HKCOMB_C | HKCOMB_A | HKCOMB_SC | HKCOMB_SA | HKCOMB_CA | HKCOMB_SCA;

} // namespace

CVelkoraDlg::CVelkoraDlg(HWND hwndParent)
    : CDialog(IDD_SETTINGS, hwndParent), m_bEnabled(FALSE), m_bSave(FALSE) {}

void CVelkoraDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ENABLED, m_bEnabled);
    DDX_Check(pDX, IDC_SAVE, m_bSave);
    DDX_Control(pDX, IDC_HKVOLMIN, m_ctlHKVolMin);
    DDX_Control(pDX, IDC_HKVOLMAX, m_ctlHKVolMax);
    DDX_Control(pDX, IDC_HKVOLUP, m_ctlHKVolUp);
    DDX_Control(pDX, IDC_HKVOLDOWN, m_ctlHKVolDown);
    DDX_Control(pDX, IDC_HKVOLMUTE, m_ctlHKVolMute);

    DWORD* const values[] = {&m_dwHKVolUp, &m_dwHKVolDown, &m_dwHKVolMin, &m_dwHKVolMax,
                             &m_dwHKVolMute};
    for (int i = 0; i < 5; ++i) {
        int id = kFieldsInExchangeOrder[i];
        if (pDX->m_bSaveAndValidate)
            *values[i] = static_cast<DWORD>(SendDlgItemMessage(id, HKM_GETHOTKEY, 0, 0));
        else
            SendDlgItemMessage(id, HKM_SETHOTKEY, *values[i], 0);
    }
}

BOOL CVelkoraDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set after the values were loaded: the rules bind only what the user types.
    for (int id : kFieldsInExchangeOrder)
        SendDlgItemMessage(id, HKM_SETRULES, kInvalidCombinations, 0);
    OnClickedEnabled();
    return TRUE; // the dialog manager focuses the first tab stop, OK
}

BOOL CVelkoraDlg::OnCommand(UINT nID, UINT nCode) {
    if (nID == IDC_ENABLED && nCode == BN_CLICKED) {
        OnClickedEnabled();
        return TRUE;
    }
    return FALSE;
}

void CVelkoraDlg::OnClickedEnabled() {
    BOOL enabled = IsDlgButtonChecked(IDC_ENABLED) != 0;
    for (int id = IDC_HKVOLUP; id <= IDC_HKVOLMUTE; ++id)
        EnableWindow(GetDlgItem(id), enabled);
}
