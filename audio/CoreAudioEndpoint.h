// The volume of the default render endpoint of the console role, through Windows Core Audio.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"

struct IAudioEndpointVolume;

// Creates the device enumerator, asks it for the default endpoint (eRender, eConsole) and
// activates the endpoint's volume interface. COM must be initialised on the calling thread.
// On failure `endpoint` holds nothing and the failing call's result is returned.
HRESULT OpenDefaultEndpointVolume(ComPtr<IAudioEndpointVolume>& endpoint);
