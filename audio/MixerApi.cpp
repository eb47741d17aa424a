#include "MixerApi.h"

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

template <typename T> bool Resolve(HMODULE module, const char* name, T& slot) {
    FARPROC proc = GetProcAddress(module, name);
    if (proc == nullptr)
        return false;
    slot = reinterpret_cast<T>(reinterpret_cast<void*>(proc));
    return true;
}

} // namespace

SystemMixerApi::SystemMixerApi(bool load)
    : m_winmm(load ? LoadLibraryA("winmm.dll") : nullptr),
      m_api{NoDevices,    NoWaveOpen,      NoWaveClose,        NoGetId,
            NoOpen,       NoClose,         NoLineInfo,         NoLineControls,
            NoDetails,    NoDetails,       ::RegisterClassExA, ::CreateWindowExA,
            ::ShowWindow, ::DestroyWindow, ::UnregisterClassA} {
    if (!m_winmm)
        return;
    MixerApi api = m_api;
    bool complete =
        Resolve(m_winmm.get(), "mixerGetNumDevs", api.mixerGetNumDevs) &&
        Resolve(m_winmm.get(), "waveOutOpen", api.waveOutOpen) &&
        Resolve(m_winmm.get(), "waveOutClose", api.waveOutClose) &&
        Resolve(m_winmm.get(), "mixerGetID", api.mixerGetID) &&
        Resolve(m_winmm.get(), "mixerOpen", api.mixerOpen) &&
        Resolve(m_winmm.get(), "mixerClose", api.mixerClose) &&
        Resolve(m_winmm.get(), "mixerGetLineInfoA", api.mixerGetLineInfoA) &&
        Resolve(m_winmm.get(), "mixerGetLineControlsA", api.mixerGetLineControlsA) &&
        Resolve(m_winmm.get(), "mixerGetControlDetailsA", api.mixerGetControlDetailsA) &&
        Resolve(m_winmm.get(), "mixerSetControlDetails", api.mixerSetControlDetails);
    if (complete)
        m_api = api;
}
