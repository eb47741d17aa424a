// What opening a volume back-end needs from the loader, had before the plug-in's lock is taken: a
// host may hold the loader's lock (a stop from its DllMain) while it waits for the plug-in's.
//
// The back-ends' libraries are pinned for the rest of the process, never given back: a stop or an
// unload may come inside the loader lock, where no library may be freed, and an unload without a
// stop may release the back-end's objects after the host let COM go.
#pragma once

#include <windows.h>

#include <mmdeviceapi.h>

#include "../framework/ScopedWin.h"
#include "MixerApi.h"

struct BackendLibraries {
    bool bCoreAudio = false; // the running Windows has Core Audio
    bool bLoaded = false;    // what the back-end needs is there (else a later start tries again)
    MixerApi mixer = NoMixerApi(); // winmm's functions, or stand-ins that refuse every call
    // Core Audio's device enumerator, made with the libraries, for the first back-end to take.
    ComPtr<IMMDeviceEnumerator> pEnumerator;
};

// Without Core Audio, winmm pinned and its functions looked up. With it, the device enumerator
// made (its library loaded into the calling thread's apartment, where later ones are made without
// the loader) and its library pinned; the endpoints come from the same library. COM must be
// initialised on the thread, as for a start.
BackendLibraries LoadBackendLibraries();
