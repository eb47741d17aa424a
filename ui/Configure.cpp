#include "Configure.h"

#include "../plugin/VelkoraApp.h"
#include "VelkoraDlg.h"

int ConfigureSettings(HWND hwndOwner) {
    CVelkoraApp& app = theApp;
    CVelkoraDlg dialog(hwndOwner);
    dialog.m_bEnabled = app.m_bEnabled;
    dialog.m_bSave = app.m_bSave;
    dialog.m_dwHKVolUp = app.m_dwHKVolUp;
    dialog.m_dwHKVolDown = app.m_dwHKVolDown;
    dialog.m_dwHKVolMin = app.m_dwHKVolMin;
    dialog.m_dwHKVolMax = app.m_dwHKVolMax;
    dialog.m_dwHKVolMute = app.m_dwHKVolMute;

    if (dialog.DoModal() != IDOK)
        return 0;

    app.m_bEnabled = dialog.m_bEnabled;
    app.m_bSave = dialog.m_bSave;
    app.m_dwHKVolUp = dialog.m_dwHKVolUp;
    app.m_dwHKVolDown = dialog.m_dwHKVolDown;
    app.m_dwHKVolMin = dialog.m_dwHKVolMin;
    app.m_dwHKVolMax = dialog.m_dwHKVolMax;
    app.m_dwHKVolMute = dialog.m_dwHKVolMute;
    app.m_bSettingsChanged = TRUE;
    return 1;
}
