// The volume of the default render endpoint of the console role, through Windows Core Audio.
// COM must be initialised on the calling thread.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"

struct IAudioEndpointVolume;
struct IMMDevice;
struct IMMDeviceEnumerator;

// Creates the system's device enumerator.
HRESULT CreateDeviceEnumerator(ComPtr<IMMDeviceEnumerator>& enumerator);

// Asks the enumerator for the default endpoint device (eRender, eConsole) and, when `id` is
// given, reads the device's identifier into it: an identifier that cannot be read leaves `id`
// empty and is no failure.
HRESULT GetDefaultDevice(IMMDeviceEnumerator* enumerator, ComPtr<IMMDevice>& device,
                         UniqueCoTaskString* id);
// Activates the device's volume interface.
HRESULT ActivateEndpointVolume(IMMDevice* device, ComPtr<IAudioEndpointVolume>& endpoint);
// The two in one. On failure nothing is held and the failing call's result is returned.
HRESULT OpenDefaultEndpoint(IMMDeviceEnumerator* enumerator, ComPtr<IAudioEndpointVolume>& endpoint,
                            UniqueCoTaskString* id);

// The device's friendly name into pszName (cchName characters with the end); empty when the
// device does not tell it.
void ReadFriendlyName(IMMDevice* device, LPWSTR pszName, int cchName);

// The default endpoint's volume interface through an enumerator of its own, let go after.
HRESULT OpenDefaultEndpointVolume(ComPtr<IAudioEndpointVolume>& endpoint);
