#include "CoreAudioBackend.h"

#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include "CoreAudioEndpoint.h"

namespace {

// AUDCLNT_E_DEVICE_INVALIDATED: the endpoint's device was removed or disabled.
const HRESULT kDeviceInvalidated = static_cast<HRESULT>(0x88890004);

const float kScalarStep = 0.02f;
const float kLevelScale = 10000.0f;

// i686 code may keep intermediates on the x87 stack in extended precision; a store through
// volatile rounds to the declared type, as the level arithmetic requires.
template <typename T> T Rounded(T value) {
    volatile T stored = value;
    return stored;
}

} // namespace

CCoreAudioBackend* CCoreAudioBackend::Open() {
    ComPtr<IAudioEndpointVolume> endpoint;
    if (FAILED(OpenDefaultEndpointVolume(endpoint)))
        return nullptr;
    return new (std::nothrow)
        CCoreAudioBackend(static_cast<ComPtr<IAudioEndpointVolume>&&>(endpoint));
}

CCoreAudioBackend::CCoreAudioBackend(ComPtr<IAudioEndpointVolume>&& endpoint)
    : m_pEndpointVolume(static_cast<ComPtr<IAudioEndpointVolume>&&>(endpoint)) {}

template <typename Call> HRESULT CCoreAudioBackend::OnEndpoint(Call call) {
    HRESULT hr = call(m_pEndpointVolume.Get());
    if (hr != kDeviceInvalidated)
        return hr;
    // A change of the default device alone is not followed: only a device that is gone.
    ComPtr<IAudioEndpointVolume> current;
    if (FAILED(OpenDefaultEndpointVolume(current)))
        return hr;
    m_pEndpointVolume = static_cast<ComPtr<IAudioEndpointVolume>&&>(current);
    return call(m_pEndpointVolume.Get());
}

HRESULT CCoreAudioBackend::GetScalar(float* pScalar) {
    return OnEndpoint([pScalar](IAudioEndpointVolume* endpoint) {
        return endpoint->GetMasterVolumeLevelScalar(pScalar);
    });
}

void CCoreAudioBackend::SetScalar(float scalar) {
    OnEndpoint([scalar](IAudioEndpointVolume* endpoint) {
        return endpoint->SetMasterVolumeLevelScalar(scalar, nullptr);
    });
}

int CCoreAudioBackend::GetVolume() {
    float scalar = 0.0f;
    if (FAILED(GetScalar(&scalar)))
        return VOLUME_LEVEL_UNKNOWN;
    return static_cast<int>(Rounded<float>(scalar * kLevelScale));
}

void CCoreAudioBackend::SetVolume(int nLevel) {
    // No range test: the endpoint refuses a scalar above 1.0 and keeps its level.
    double quotient = Rounded<double>(static_cast<double>(nLevel) / 10000.0);
    SetScalar(Rounded<float>(static_cast<float>(quotient)));
}

void CCoreAudioBackend::ChangeVolume(int nAction) {
    float scalar = 0.0f;
    switch (nAction) {
    case VOLUME_MIN:
        SetScalar(0.0f);
        break;
    case VOLUME_MAX:
        SetScalar(1.0f);
        break;
    case VOLUME_STEP_UP:
        if (FAILED(GetScalar(&scalar)))
            return;
        scalar = Rounded<float>(scalar + kScalarStep);
        SetScalar(scalar > 1.0f ? 1.0f : scalar);
        break;
    case VOLUME_STEP_DOWN:
        if (FAILED(GetScalar(&scalar)))
            return;
        scalar = Rounded<float>(scalar - kScalarStep);
        SetScalar(scalar < 0.0f ? 0.0f : scalar);
        break;
    default:
        break;
    }
}

void CCoreAudioBackend::SetAudioOn(BOOL bOn) {
    BOOL mute = bOn ? FALSE : TRUE;
    OnEndpoint([mute](IAudioEndpointVolume* endpoint) { return endpoint->SetMute(mute, nullptr); });
}
