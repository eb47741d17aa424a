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

const MixerApi& NoMixerApi() {
    // A function-local static, built once on the first call; every call returns the same object.
    // The get and set entries for control details share NoDetails, since their signatures match.
    static const MixerApi api = {
        NoDevices,    NoWaveOpen,      NoWaveClose,        NoGetId,
        NoOpen,       NoClose,         NoLineInfo,         NoLineControls,
        NoDetails,    NoDetails,       ::RegisterClassExA, ::CreateWindowExA,
        ::ShowWindow, ::DestroyWindow, ::UnregisterClassA, NoDevCaps};
    return api;
}

bool LoadSystemMixerApi(MixerApi& api) {
    // release() takes the counted reference out of its owner, so it is never freed.
    HMODULE winmm = LoadSystemLibrary("winmm.dll").release();
    HMODULE pinned = nullptr;
    // Pinned, and the counted reference kept too: never given back.
    if (winmm == nullptr ||
        !GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                            reinterpret_cast<LPCWSTR>(winmm), &pinned))
        return false;
    HMODULE lookup = winmm;
    // Lookups go into a copy, so that a missing export part-way through leaves `api` untouched; &&
    // stops at the first failure.
    MixerApi found = api;
    bool complete =
        GetSystemProc(lookup, "mixerGetNumDevs", found.mixerGetNumDevs) &&
        GetSystemProc(lookup, "waveOutOpen", found.waveOutOpen) &&
        GetSystemProc(lookup, "waveOutClose", found.waveOutClose) &&
        GetSystemProc(lookup, "mixerGetID", found.mixerGetID) &&
        GetSystemProc(lookup, "mixerOpen", found.mixerOpen) &&
        GetSystemProc(lookup, "mixerClose", found.mixerClose) &&
        GetSystemProc(lookup, "mixerGetLineInfoA", found.mixerGetLineInfoA) &&
        GetSystemProc(lookup, "mixerGetLineControlsA", found.mixerGetLineControlsA) &&
        GetSystemProc(lookup, "mixerGetControlDetailsA", found.mixerGetControlDetailsA) &&
        GetSystemProc(lookup, "mixerSetControlDetails", found.mixerSetControlDetails) &&
        GetSystemProc(lookup, "mixerGetDevCapsA", found.mixerGetDevCapsA);
    if (complete)
        api = found;
    return complete;
}
