// The plug-in's one application object: it owns the settings, the host callback, the open
// volume back-end and the volume memory, and does the work of each message.
//
// Hosts may report keys from a hook or hot key thread while their main thread starts and stops:
// the work of every message is done under one lock, which the thread inside may take again (a
// message sent from the host's callback). The messages answered from state read or write one
// aligned 32-bit value and take no lock. The settings dialog's modal loop runs unlocked.
//
// A host may also send a stop from its own DllMain, holding the loader's lock, while another of its
// threads is inside the plug-in: so nothing done under the plug-in's lock calls the loader (module
// look-up, library load or free) or waits for a thread. What needs either is done once the
// outermost holder of the lock has let go: the back-end's libraries are had before the start takes
// it, the level display's thread is made after, and a stop waits for the display after.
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
    // The plug-in's lock for one message's work. As the outermost holder lets go, it does what may
    // not be done under the lock: makes the display's thread that a key asked for.
    class Held {
      public:
        explicit Held(CVelkoraApp& app) : m_app(app) {
            m_app.m_lock.Enter();
            ++m_app.m_nHeld;
        }
        ~Held() {
            bool outermost = --m_app.m_nHeld == 0;
            m_app.m_lock.Leave();
            if (outermost)
                m_app.m_display.Launch();
        }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        // No message of this thread holds the lock around this one.
        bool Outermost() const { return m_app.m_nHeld == 1; }

      private:
        CVelkoraApp& m_app;
    };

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
    int m_nHeld = 0; // how deep the thread holding the lock holds it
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
