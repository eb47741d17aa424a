#include "MixerApi.h"

const MixerApi& MixerApi::System() {
    static const MixerApi api = {
        ::mixerGetNumDevs,
        ::waveOutOpen,
        ::waveOutClose,
        ::mixerGetID,
        ::mixerOpen,
        ::mixerClose,
        ::mixerGetLineInfoA,
        ::mixerGetLineControlsA,
        ::mixerGetControlDetailsA,
        ::mixerSetControlDetails,
        ::RegisterClassExA,
        ::CreateWindowExA,
        ::ShowWindow,
        ::DestroyWindow,
    };
    return api;
}
