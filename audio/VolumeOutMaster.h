// The master volume of the speakers line of the default wave output device's mixer, for
// Windows without Core Audio. Opens everything on construction; IsUsable tells the outcome.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <new>

#include "../framework/ScopedWin.h"
#include "IVolume.h"
#include "MixerApi.h"

class CVolumeOutMaster final : public IVolume, public ProcessHeapObject {
  public:
    // Opens the mixer through `api`, which outlives the object.
    explicit CVolumeOutMaster(const MixerApi& api);
    ~CVolumeOutMaster();

    CVolumeOutMaster(const CVolumeOutMaster&) = delete;
    CVolumeOutMaster& operator=(const CVolumeOutMaster&) = delete;

    bool IsUsable() override;
    void SwitchOutputOn() override;
    void SwitchOutputOff() override;
    DWORD GetLevelSteps() override;
    DWORD GetMinLevel() override;
    DWORD GetMaxLevel() override;
    DWORD GetLevel() override;
    void SetLevel(DWORD dwLevel) override;
    void SetChangeSink(LEVELCHANGEPROC pfnSink, DWORD dwUserData) override;

    void OnControlChange(DWORD dwControlId);
    // The number of the mixer that serves the default wave output; false when none was found.
    bool GetMixerId(UINT* puMixerId) const {
        *puMixerId = m_uMixerId;
        return m_bLineFound;
    }

    // The name of the mixer's device, as its speakers line names it; empty when none was found.
    const char* GetName() const { return m_szName; }

    // For a module that is being unloaded without a stop: inside the loader lock nothing may be
    // destroyed, freed or waited for. The window is handed back to the system's procedure and
    // asked to close on its own thread; the mixer handle is left to the process (winmm is pinned
    // for it anyway). The destructor then has nothing left to close.
    void LetGoAtUnload();

  private:
    // Closes the notification window from any thread: on its own thread it is destroyed; on
    // another it stops pointing into this module and is closed by its thread's next dispatch.
    struct WindowCloser {
        const MixerApi* api = nullptr;
        void operator()(HWND hWnd) const;
    };
    struct MixerCloser {
        const MixerApi* api = nullptr;
        void operator()(HMIXER hMixer) const { api->mixerClose(hMixer); }
    };

    void Open();
    bool OpenMixer();
    bool FindVolumeControl();
    void CloseMixer();
    void SwitchOutput(bool bOn);
    // One pass over the line's switch controls; false when a call was refused on the way.
    bool TrySwitchOutput(bool bOn);

    const MixerApi& m_api;
    bool m_bLineFound = false;
    bool m_bUsable = false;
    UINT m_uMixerId = 0;
    // Declared in the order of opening: they close in the reverse order.
    UniqueWindowClass m_notifyClass;
    UniqueAny<HWND, WindowCloser> m_notifyWnd;
    UniqueAny<HMIXER, MixerCloser> m_hMixer;
    DWORD m_dwLineId = 0;
    DWORD m_dwControlId = 0;
    DWORD m_nChannels = 0;
    DWORD m_dwMinLevel = VOLUME_NO_LEVEL;
    DWORD m_dwMaxLevel = VOLUME_NO_LEVEL;
    DWORD m_dwLevelSteps = 0;
    char m_szName[MAXPNAMELEN] = {};
    LEVELCHANGEPROC m_pfnChangeSink = nullptr;
    DWORD m_dwSinkData = 0;
};

// The live object that receives the mixer's control-change notifications, or null.
extern CVolumeOutMaster* g_pNotifyTarget;

LRESULT CALLBACK MixerNotifyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void FillProbeFormat(WAVEFORMATEX* pFormat);

constexpr char MIXER_NOTIFY_CLASS[] = "Master Output Volume Msg Wnd Class";
constexpr char MIXER_NOTIFY_TITLE[] = "Master Output Volume Msg Wnd";
