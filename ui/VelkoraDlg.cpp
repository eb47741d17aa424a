/*
 * Runs the settings dialog. DoDataExchange moves the check boxes and the five hot key words
 * between the controls and m_settings, in whichever direction the exchange goes. OnInitDialog
 * rules out Shift, Ctrl and Alt combinations in the hot key fields and enables or greys them as
 * the Enabled box says. A click on that box enables or greys them again.
 */
#include "VelkoraDlg.h"

#include <commctrl.h>

namespace {

// Every combination with Shift, Ctrl or Alt is invalid: a key is taken without modifiers.
const WPARAM kInvalidCombinations =
    HKCOMB_S | HKCOMB_C | HKCOMB_A | HKCOMB_SC | HKCOMB_SA | HKCOMB_CA | HKCOMB_SCA;

} // namespace

CVelkoraDlg::CVelkoraDlg(HWND hwndParent) : CDialog(IDD_SETTINGS, hwndParent) {}

void CVelkoraDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_ENABLED, m_settings.m_bEnabled);
    DDX_Check(pDX, IDC_SAVE, m_settings.m_bSave);
    DDX_Check(pDX, IDC_SHOWLEVEL, m_settings.m_bShowLevel);
    DDX_Control(pDX, IDC_HKVOLMIN, m_ctlHKVolMin);
    DDX_Control(pDX, IDC_HKVOLMAX, m_ctlHKVolMax);
    DDX_Control(pDX, IDC_HKVOLUP, m_ctlHKVolUp);
    DDX_Control(pDX, IDC_HKVOLDOWN, m_ctlHKVolDown);
    DDX_Control(pDX, IDC_HKVOLMUTE, m_ctlHKVolMute);

    // Pairs each hot key control with its setting by reference, so one loop serves both
    // directions.
    const struct {
        int id;
        HotKeyValue& value;
    } fields[] = {
        {IDC_HKVOLUP, m_settings.m_dwHKVolUp},     {IDC_HKVOLDOWN, m_settings.m_dwHKVolDown},
        {IDC_HKVOLMIN, m_settings.m_dwHKVolMin},   {IDC_HKVOLMAX, m_settings.m_dwHKVolMax},
        {IDC_HKVOLMUTE, m_settings.m_dwHKVolMute},
    };
    for (const auto& field : fields) {
        // Saving stores the control's word as the whole value; loading hands the value to the
        // control.
        if (pDX->m_bSaveAndValidate)
            field.value.dwValue = static_cast<DWORD>(SendDlgItemMessage(field.id, HKM_GETHOTKEY));
        else
            SendDlgItemMessage(field.id, HKM_SETHOTKEY, field.value.dwValue);
    }
}

BOOL CVelkoraDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // Set after the values were loaded: the rules bind only what the user types.
    for (int id = IDC_HKVOLUP; id <= IDC_HKVOLMUTE; ++id)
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
    // The range counts on the five hot key ids running consecutively from IDC_HKVOLUP to
    // IDC_HKVOLMUTE.
    for (int id = IDC_HKVOLUP; id <= IDC_HKVOLMUTE; ++id)
        EnableWindow(GetDlgItem(id), enabled);
}
