#include "VelkoraApp.h"

#include <endpointvolume.h>

CVelkoraApp theApp;

CVelkoraApp::CVelkoraApp()
    : CWinApp(nullptr), m_bEnabled(FALSE), m_bSave(FALSE), m_bSettingsChanged(FALSE),
      m_dwHKVolUp(0), m_dwHKVolDown(0), m_dwHKVolMin(0), m_dwHKVolMax(0), m_dwHKVolMute(0),
      m_bAudioOn(TRUE) {}

CVelkoraApp::~CVelkoraApp() {
    if (AfxIsProcessTerminating()) {
        // The process is ending and the providers of these objects may already have been
        // detached: calling into them could fault. The system reclaims everything anyway.
        m_pEndpointVolume.Abandon();
        (void)m_pVolumeOutMaster.release();
        return;
    }
    ReleaseVolumeControl();
}

namespace {

struct SettingRow {
    const char* key;
    DWORD CVelkoraApp::*hotKey; // null for the two switches
    BOOL CVelkoraApp::*flag;
};

// The order of every load and save.
const SettingRow kSettings[] = {
    {"Enabled", nullptr, &CVelkoraApp::m_bEnabled},
    {"Save", nullptr, &CVelkoraApp::m_bSave},
    {"HKVolUp", &CVelkoraApp::m_dwHKVolUp, nullptr},
    {"HKVolDown", &CVelkoraApp::m_dwHKVolDown, nullptr},
    {"HKVolMin", &CVelkoraApp::m_dwHKVolMin, nullptr},
    {"HKVolMax", &CVelkoraApp::m_dwHKVolMax, nullptr},
    {"HKVolMute", &CVelkoraApp::m_dwHKVolMute, nullptr},
};

} // namespace

void CVelkoraApp::LoadSettings() {
    for (const SettingRow& row : kSettings) {
        int value = GetHostProfileInt(SETTINGS_SECTION, row.key, 0);
        if (row.flag)
            this->*row.flag = value;
        else
            this->*row.hotKey = static_cast<DWORD>(value);
    }
    m_bSettingsChanged = FALSE;
}

void CVelkoraApp::SaveSettings() {
    for (const SettingRow& row : kSettings) {
        int value = row.flag ? this->*row.flag : static_cast<int>(this->*row.hotKey);
        WriteHostProfileInt(SETTINGS_SECTION, row.key, value);
    }
    m_bSettingsChanged = FALSE;
}
