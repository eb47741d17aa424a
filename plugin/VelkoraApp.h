// The plug-in's one application object: settings, host callback and the open volume back-end.
#pragma once

#include <windows.h>

#include <memory>

#include "../audio/ComPtr.h"
#include "../audio/VolumeOutMaster.h"
#include "../framework/WinApp.h"
#include "HostCallback.h"

struct IAudioEndpointVolume;

// Section of the host's store that holds the seven settings.
constexpr char SETTINGS_SECTION[] = "VelkoraPlugIn";

// Action codes of ChangeVolume.
enum : int {
    VOLUME_STEP_UP = 1,
    VOLUME_STEP_DOWN = -1,
    VOLUME_MAX = 2,
    VOLUME_MIN = -2,
};

class CVelkoraApp : public CWinApp {
  public:
    CVelkoraApp();
    ~CVelkoraApp() override;

    // Settings, through the host's store.
    void LoadSettings();
    void SaveSettings();
    int GetHostProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault);
    void WriteHostProfileInt(const char* lpszSection, const char* lpszEntry, int nValue);

    // Volume control.
    static BOOL IsVistaOrLater();
    BOOL InitVolumeControl();
    int GetVolume();
    void SetVolume(int nLevel);
    void ChangeVolume(int nAction);
    void SetAudioOn(BOOL bOn);
    void ReleaseVolumeControl();

    // Volume memory: the halves run at start (after a back-end opened) and at stop.
    void RememberVolumeAtStart();
    void RememberVolumeAtStop();

    BOOL m_bEnabled;
    BOOL m_bSave;
    BOOL m_bSettingsChanged;
    DWORD m_dwHKVolUp;
    DWORD m_dwHKVolDown;
    DWORD m_dwHKVolMin;
    DWORD m_dwHKVolMax;
    DWORD m_dwHKVolMute;
    BOOL m_bAudioOn;
    HostCallbackProc m_pfnHostCallback = nullptr;
    std::unique_ptr<CVolumeOutMaster> m_pVolumeOutMaster;
    ComPtr<IAudioEndpointVolume> m_pEndpointVolume;

  private:
    BOOL OpenEndpointVolume();
    BOOL OpenMixerVolume();
};

extern CVelkoraApp theApp;
