// The plug-in's one application object: it owns the settings, the host callback, the open
// volume back-end and the volume memory, and does the work of each message.
//
// Hosts may report keys from a hook or hot key thread while their main thread starts and stops:
// the work of every message is done under one lock, which the thread inside may take again (a
// message sent from the host's callback). The messages answered from state read or write one
// aligned 32-bit value and take no lock. The settings dialog's modal loop runs unlocked.
#pragma once

#include <windows.h>

#include "../audio/VolumeController.h"
#include "../audio/VolumeMemory.h"
#include "../framework/ScopedWin.h"
#include "../framework/WinApp.h"
#include "../ui/LevelDisplay.h"
#include "../ui/VelkoraSettings.h"
#include "HostCallback.h"

class CVelkoraDlg;

class CVelkoraApp : public CWinApp {
  public:
    CVelkoraApp();
    ~CVelkoraApp() override;

    // Answered from state, at any time.
    BOOL IsSettingsChanged() const { return m_bSettingsChanged; }
    BOOL IsEnabled() const { return m_settings.m_bEnabled; }
    void SetEnabled(BOOL bEnabled) { m_settings.m_bEnabled = bEnabled; }

    void SetHostCallback(HostCallbackProc pfnHostCallback) { m_pfnHostCallback = pfnHostCallback; }
    HostCallbackProc HostCallback() const { return m_pfnHostCallback; }
    int GetHostProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) {
        return ReadHostSetting(m_pfnHostCallback, lpszSection, lpszEntry, nDefault);
    }
    void WriteHostProfileInt(const char* lpszSection, const char* lpszEntry, int nValue) {
        WriteHostSetting(m_pfnHostCallback, lpszSection, lpszEntry, nValue);
    }

    void LoadSettings();
    void SaveSettings();
    // The settings dialog over hwndOwner: 1 after OK, 0 otherwise.
    int Configure(HWND hwndOwner);

    void Start();
    void Stop();
    // 1 when the key code matched a hot key (its action ran), 0 otherwise.
    int OnHotKey(DWORD dwKeyCode);

  private:
    // Opens the back-end and runs the start half of the volume memory; TRUE when a back-end
    // was open already or has just been opened.
    BOOL InitVolumeControl();
    void ReleaseVolumeControl();
    // The work of a stop, under the lock: the display told to go, the volume memory's stop half,
    // the back-end released. The answer is the display's ending, to wait for without the lock.
    CLevelDisplay::Ending StopWork();
    // One hot key's action: a ChangeVolume code, or 0 for the mute key.
    void RunKeyAction(int nAction);
    // Puts the output that the default moved to, or that replaces a device gone, in the held
    // one's place; true when it did.
    bool FollowOutput();
    // After a key that acted while started: the level display shows the held output, if on.
    void ShowLevel();

    CriticalSection m_lock;
    VelkoraSettings m_settings;
    BOOL m_bSettingsChanged = FALSE;
    HostCallbackProc m_pfnHostCallback = nullptr;
    CVolumeController m_volume;
    CVolumeMemory m_memory;
    CLevelDisplay m_display;
    CVelkoraDlg* m_pOpenDialog = nullptr; // while a configure message runs its dialog
    bool m_bStopping = false;             // while a stop message does its work
    bool m_bFollowing = false;            // while the held output gives way to another
    bool m_bStopAfterMove = false;        // a stop came from the host's callback during a move
};

extern CVelkoraApp theApp;
