// The master volume of the speakers line of the default wave output device's mixer, for
// Windows without Core Audio. Opens everything on construction; IsUsable tells the outcome.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <new>

#include "IVolume.h"
#include "MixerApi.h"

class CVolumeOutMaster final : public IVolume {
  public:
    CVolumeOutMaster();
    explicit CVolumeOutMaster(const MixerApi& api);
    ~CVolumeOutMaster();

    CVolumeOutMaster(const CVolumeOutMaster&) = delete;
    CVolumeOutMaster& operator=(const CVolumeOutMaster&) = delete;

    // The object lives inside a host's process: allocation failure must not throw.
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p) noexcept;
    static void* operator new(size_t) = delete;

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

  private:
    void Open();
    bool OpenMixer();
    bool FindVolumeControl();
    void CloseMixer();
    void DestroyNotifyWindow();
    void SwitchOutput(bool bOn);

    SystemMixerApi m_system; // loaded only when no functions were given
    const MixerApi& m_api;
    bool m_bOpen = false;
    bool m_bLineFound = false;
    bool m_bUsable = false;
    UINT m_uMixerId = 0;
    HMIXER m_hMixer = nullptr;
    DWORD m_dwLineId = 0;
    DWORD m_dwControlId = 0;
    DWORD m_nChannels = 0;
    HWND m_hNotifyWnd = nullptr;
    DWORD m_dwMinLevel = VOLUME_NO_LEVEL;
    DWORD m_dwMaxLevel = VOLUME_NO_LEVEL;
    DWORD m_dwLevelSteps = 0;
    LEVELCHANGEPROC m_pfnChangeSink = nullptr;
    DWORD m_dwSinkData = 0;
};

// The live object that receives the mixer's control-change notifications, or null.
extern CVolumeOutMaster* g_pNotifyTarget;

LRESULT CALLBACK MixerNotifyWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
void FillProbeFormat(WAVEFORMATEX* pFormat);

constexpr char MIXER_NOTIFY_CLASS[] = "Master Output Volume Msg Wnd Class";
constexpr char MIXER_NOTIFY_TITLE[] = "Master Output Volume Msg Wnd";
