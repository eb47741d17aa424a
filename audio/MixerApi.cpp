#include "MixerApi.h"

#include "../framework/SystemLibrary.h"

namespace {

// Stand-ins for a system without winmm: no device, and every other call refused.
UINT WINAPI NoDevices() {
    return 0;
}
MMRESULT WINAPI NoWaveOpen(LPHWAVEOUT, UINT, LPCWAVEFORMATEX, DWORD_PTR, DWORD_PTR, DWORD) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoWaveClose(HWAVEOUT) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoGetId(HMIXEROBJ, UINT*, DWORD) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoOpen(LPHMIXER, UINT, DWORD_PTR, DWORD_PTR, DWORD) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoClose(HMIXER) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoLineInfo(HMIXEROBJ, LPMIXERLINEA, DWORD) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoLineControls(HMIXEROBJ, LPMIXERLINECONTROLSA, DWORD) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoDetails(HMIXEROBJ, LPMIXERCONTROLDETAILS, DWORD) {
    return MMSYSERR_NODRIVER;
}
MMRESULT WINAPI NoDevCaps(UINT_PTR, LPMIXERCAPSA, UINT) {
    return MMSYSERR_NODRIVER;
}

} // namespace

SystemMixerApi::SystemMixerApi(bool load)
    : m_winmm(load ? LoadSystemLibrary("winmm.dll") : UniqueModule()),
      m_api{NoDevices,    NoWaveOpen,      NoWaveClose,        NoGetId,
            NoOpen,       NoClose,         NoLineInfo,         NoLineControls,
            NoDetails,    NoDetails,       ::RegisterClassExA, ::CreateWindowExA,
            ::ShowWindow, ::DestroyWindow, ::UnregisterClassA, NoDevCaps} {
    if (!m_winmm)
        return;
    MixerApi api = m_api;
    bool complete =
        GetSystemProc(m_winmm, "mixerGetNumDevs", api.mixerGetNumDevs) &&
        GetSystemProc(m_winmm, "waveOutOpen", api.waveOutOpen) &&
        GetSystemProc(m_winmm, "waveOutClose", api.waveOutClose) &&
        GetSystemProc(m_winmm, "mixerGetID", api.mixerGetID) &&
        GetSystemProc(m_winmm, "mixerOpen", api.mixerOpen) &&
        GetSystemProc(m_winmm, "mixerClose", api.mixerClose) &&
        GetSystemProc(m_winmm, "mixerGetLineInfoA", api.mixerGetLineInfoA) &&
        GetSystemProc(m_winmm, "mixerGetLineControlsA", api.mixerGetLineControlsA) &&
        GetSystemProc(m_winmm, "mixerGetControlDetailsA", api.mixerGetControlDetailsA) &&
        GetSystemProc(m_winmm, "mixerSetControlDetails", api.mixerSetControlDetails) &&
        GetSystemProc(m_winmm, "mixerGetDevCapsA", api.mixerGetDevCapsA);
    if (complete)
        m_api = api;
}
