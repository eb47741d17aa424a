/*
 * Loads what a volume back-end needs: without Core Audio, the mixer functions; with it, a device
 * enumerator whose library is pinned. bLoaded reports success.
 */
#include "BackendLibraries.h"

#include "CoreAudioEndpoint.h"
#include "WindowsVersion.h"

BackendLibraries LoadBackendLibraries() {
    BackendLibraries libraries;
    libraries.bCoreAudio = IsVistaOrLater() != FALSE;
    if (!libraries.bCoreAudio) {
        libraries.bLoaded = LoadSystemMixerApi(libraries.mixer);
        return libraries;
    }
    if (SUCCEEDED(CreateDeviceEnumerator(libraries.pEnumerator)))
        libraries.bLoaded = PinProviderOf(libraries.pEnumerator.Get());
    return libraries;
}
