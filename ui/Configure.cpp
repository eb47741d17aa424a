/*
 * Copies the application's seven settings into the settings dialog, runs it modally over the owner
 * window, and only after OK copies them back and flags a change; any other close leaves the
 * application untouched.
 */
#include "Configure.h"

#include "../plugin/VelkoraApp.h"
#include "VelkoraDlg.h"

namespace {

// The application object and the dialog name the seven settings alike.
template <typename From, typename To> void CopySettings(const From& from, To& to) {
    to.m_bEnabled = from.m_bEnabled;
    to.m_bSave = from.m_bSave;
    to.m_dwHKVolUp = from.m_dwHKVolUp;
    to.m_dwHKVolDown = from.m_dwHKVolDown;
    to.m_dwHKVolMin = from.m_dwHKVolMin;
    to.m_dwHKVolMax = from.m_dwHKVolMax;
    to.m_dwHKVolMute = from.m_dwHKVolMute;
}

} // namespace

int ConfigureSettings(HWND hwndOwner) {
    CVelkoraDlg dialog(hwndOwner);
    CopySettings(theApp, dialog);
    if (dialog.DoModal() != IDOK)
        return 0;
    CopySettings(dialog, theApp);
    // Set only on the OK path, so a cancelled dialog never reports changed settings.
    theApp.m_bSettingsChanged = TRUE;
    return 1;
}
