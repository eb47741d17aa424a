#include "AudioView.h"

#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <cstdio>

#include "audio/ComPtr.h"
#include "audio/CoreAudioIds.h"

namespace {

ComPtr<IAudioEndpointVolume> OpenEndpoint() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    ComPtr<IAudioEndpointVolume> endpoint;
    if (FAILED(CoCreateInstance(CLSID_VelkoraMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                IID_VelkoraIMMDeviceEnumerator,
                                reinterpret_cast<void**>(enumerator.ReleaseAndGetAddressOf()))))
        return endpoint;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole,
                                                   device.ReleaseAndGetAddressOf())))
        return endpoint;
    device->Activate(IID_VelkoraIAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr,
                     reinterpret_cast<void**>(endpoint.ReleaseAndGetAddressOf()));
    return endpoint;
}

} // namespace

MasterVolume ReadMasterVolume() {
    MasterVolume volume;
    ComPtr<IAudioEndpointVolume> endpoint = OpenEndpoint();
    if (!endpoint)
        return volume;
    BOOL muted = FALSE;
    if (FAILED(endpoint->GetMasterVolumeLevelScalar(&volume.scalar)) ||
        FAILED(endpoint->GetMute(&muted)))
        return volume;
    volume.muted = muted != FALSE;
    volume.available = true;
    return volume;
}

bool WriteMasterVolume(float scalar) {
    ComPtr<IAudioEndpointVolume> endpoint = OpenEndpoint();
    return endpoint && SUCCEEDED(endpoint->SetMasterVolumeLevelScalar(scalar, nullptr));
}

std::string DescribeMasterVolume() {
    MasterVolume volume = ReadMasterVolume();
    if (!volume.available)
        return "master volume: no output device";
    volatile float product = volume.scalar * 10000.0f;
    int level = static_cast<int>(product);
    char text[96];
    std::snprintf(text, sizeof text, "master volume: %d%% (level %d), %s",
                  static_cast<int>(volume.scalar * 100.0f + 0.5f), level,
                  volume.muted ? "muted" : "sound on");
    return text;
}
