/*
 * Helpers over Core Audio that create the enumerator, find the default console render device and
 * its identifier, activate its endpoint volume and read its friendly name. A success that hands
 * back no object becomes E_POINTER. OpenDefaultEndpointVolume chains them with an enumerator of
 * its own.
 */
#include "CoreAudioEndpoint.h"

#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include "../framework/TextCopy.h"
#include "CoreAudioIds.h"

namespace {

// PKEY_Device_FriendlyName.
const PROPERTYKEY kFriendlyName = {
    {0xA45C254E, 0xDF1C, 0x4EFD, {0x80, 0x20, 0x67, 0xD1, 0x46, 0xA8, 0x50, 0xE0}}, 14};

} // namespace

HRESULT CreateDeviceEnumerator(ComPtr<IMMDeviceEnumerator>& enumerator) {
    HRESULT hr =
        CoCreateInstance(CLSID_VelkoraMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                         IID_VelkoraIMMDeviceEnumerator, enumerator.ReleaseAndGetVoidAddress());
    // Callers then need test only the HRESULT.
    if (SUCCEEDED(hr) && !enumerator)
        hr = E_POINTER;
    return hr;
}

HRESULT GetDefaultDevice(IMMDeviceEnumerator* enumerator, ComPtr<IMMDevice>& device,
                         UniqueCoTaskString* id) {
    // Cleared first, so any failure below leaves no stale identifier.
    if (id)
        id->reset();
    HRESULT hr =
        enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    if (!device)
        return E_POINTER;
    if (id) {
        LPWSTR text = nullptr;
        // An unreadable identifier is no failure; any text handed back anyway is freed.
        if (SUCCEEDED(device->GetId(&text)))
            id->reset(text);
        else if (text)
            CoTaskMemFree(text);
    }
    return S_OK;
}

HRESULT ActivateEndpointVolume(IMMDevice* device, ComPtr<IAudioEndpointVolume>& endpoint) {
    HRESULT hr = device->Activate(IID_VelkoraIAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr,
                                  endpoint.ReleaseAndGetVoidAddress());
    if (SUCCEEDED(hr) && !endpoint)
        hr = E_POINTER;
    // Nothing half-made is held after a failure.
    if (FAILED(hr))
        endpoint.Reset();
    return hr;
}

HRESULT OpenDefaultEndpoint(IMMDeviceEnumerator* enumerator, ComPtr<IAudioEndpointVolume>& endpoint,
                            UniqueCoTaskString* id) {
    endpoint.Reset();
    ComPtr<IMMDevice> device;
    HRESULT hr = GetDefaultDevice(enumerator, device, id);
    if (SUCCEEDED(hr))
        hr = ActivateEndpointVolume(device.Get(), endpoint);
    // An identifier is never left without an endpoint.
    if (FAILED(hr) && id)
        id->reset();
    return hr;
}

HRESULT OpenDefaultEndpointVolume(ComPtr<IAudioEndpointVolume>& endpoint) {
    endpoint.Reset();
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CreateDeviceEnumerator(enumerator);
    if (FAILED(hr))
        return hr;
    // The enumerator is released on return; the endpoint pointer keeps its own reference.
    return OpenDefaultEndpoint(enumerator.Get(), endpoint, nullptr);
}

void ReadFriendlyName(IMMDevice* device, LPWSTR pszName, int cchName) {
    // Emptied first, so every early return leaves an empty name.
    pszName[0] = L'\0';
    ComPtr<IPropertyStore> properties;
    if (FAILED(device->OpenPropertyStore(STGM_READ, properties.ReleaseAndGetAddressOf())) ||
        !properties)
        return;
    PROPVARIANT value;
    PropVariantInit(&value);
    if (SUCCEEDED(properties->GetValue(kFriendlyName, &value)) && value.vt == VT_LPWSTR &&
        value.pwszVal != nullptr)
        CopyCutText(pszName, cchName, value.pwszVal);
    // Frees whatever GetValue allocated, even when its type was not the one wanted.
    PropVariantClear(&value);
}
