#include "CoreAudioEndpoint.h"

#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include "CoreAudioIds.h"

HRESULT OpenDefaultEndpointVolume(ComPtr<IAudioEndpointVolume>& endpoint) {
    endpoint.Reset();
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT hr =
        CoCreateInstance(CLSID_VelkoraMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                         IID_VelkoraIMMDeviceEnumerator, enumerator.ReleaseAndGetVoidAddress());
    if (FAILED(hr))
        return hr;
    if (!enumerator)
        return E_POINTER;
    ComPtr<IMMDevice> device;
    hr = enumerator->GetDefaultAudioEndpoint(eRender, eConsole, device.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    if (!device)
        return E_POINTER;
    ComPtr<IAudioEndpointVolume> activated;
    hr = device->Activate(IID_VelkoraIAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr,
                          activated.ReleaseAndGetVoidAddress());
    if (FAILED(hr))
        return hr;
    if (!activated)
        return E_POINTER;
    endpoint = static_cast<ComPtr<IAudioEndpointVolume>&&>(activated);
    return S_OK;
}
