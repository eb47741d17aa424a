// The master volume operations of the application object, on Core Audio or on the mixer.
#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include "../plugin/VelkoraApp.h"
#include "CoreAudioIds.h"
#include "MixerStep.h"

#include <utility>

namespace {

const float kScalarStep = 0.02f;
const float kLevelScale = 10000.0f;

// i686 code may keep intermediates on the x87 stack in extended precision; a store through
// volatile rounds to the declared type, as the level arithmetic requires.
template <typename T> T Rounded(T value) {
    volatile T stored = value;
    return stored;
}

} // namespace

BOOL CVelkoraApp::IsVistaOrLater() {
    return LOBYTE(GetVersion()) > 5;
}

BOOL CVelkoraApp::InitVolumeControl() {
    if (IsVistaOrLater()) {
        if (m_pEndpointVolume)
            return TRUE;
        if (!OpenEndpointVolume())
            return FALSE;
    } else {
        if (m_pVolumeOutMaster)
            return TRUE;
        if (!OpenMixerVolume())
            return FALSE;
    }
    RememberVolumeAtStart();
    return TRUE;
}

BOOL CVelkoraApp::OpenEndpointVolume() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    if (FAILED(CoCreateInstance(CLSID_VelkoraMMDeviceEnumerator, nullptr, CLSCTX_INPROC_SERVER,
                                IID_VelkoraIMMDeviceEnumerator,
                                reinterpret_cast<void**>(enumerator.ReleaseAndGetAddressOf()))) ||
        !enumerator)
        return FALSE;
    ComPtr<IMMDevice> device;
    if (FAILED(enumerator->GetDefaultAudioEndpoint(eRender, eConsole,
                                                   device.ReleaseAndGetAddressOf())) ||
        !device)
        return FALSE;
    ComPtr<IAudioEndpointVolume> endpoint;
    if (FAILED(device->Activate(IID_VelkoraIAudioEndpointVolume, CLSCTX_INPROC_SERVER, nullptr,
                                reinterpret_cast<void**>(endpoint.ReleaseAndGetAddressOf()))) ||
        !endpoint)
        return FALSE;
    m_pEndpointVolume = std::move(endpoint);
    return TRUE;
}

BOOL CVelkoraApp::OpenMixerVolume() {
    m_pVolumeOutMaster.reset(new (std::nothrow) CVolumeOutMaster());
    if (!m_pVolumeOutMaster)
        return FALSE;
    // An unusable back-end stays attached: a later start answers TRUE at once, and the output
    // switch may still act on the line.
    return m_pVolumeOutMaster->IsUsable() ? TRUE : FALSE;
}

int CVelkoraApp::GetVolume() {
    if (IsVistaOrLater()) {
        if (!m_pEndpointVolume)
            return -1;
        float scalar = 0.0f;
        if (FAILED(m_pEndpointVolume->GetMasterVolumeLevelScalar(&scalar)))
            return -1;
        return static_cast<int>(Rounded<float>(scalar * kLevelScale));
    }
    if (!m_pVolumeOutMaster)
        return -1;
    return static_cast<int>(m_pVolumeOutMaster->GetLevel());
}

void CVelkoraApp::SetVolume(int nLevel) {
    if (IsVistaOrLater()) {
        if (!m_pEndpointVolume)
            return;
        // No range test: the endpoint refuses a scalar above 1.0 and keeps its level.
        double quotient = Rounded<double>(static_cast<double>(nLevel) / 10000.0);
        float scalar = Rounded<float>(static_cast<float>(quotient));
        m_pEndpointVolume->SetMasterVolumeLevelScalar(scalar, nullptr);
        return;
    }
    if (!m_pVolumeOutMaster)
        return;
    m_pVolumeOutMaster->SetLevel(static_cast<DWORD>(nLevel));
}

void CVelkoraApp::ChangeVolume(int nAction) {
    if (IsVistaOrLater()) {
        IAudioEndpointVolume* endpoint = m_pEndpointVolume.Get();
        if (endpoint == nullptr)
            return;
        float scalar = 0.0f;
        switch (nAction) {
        case VOLUME_MIN:
            endpoint->SetMasterVolumeLevelScalar(0.0f, nullptr);
            break;
        case VOLUME_MAX:
            endpoint->SetMasterVolumeLevelScalar(1.0f, nullptr);
            break;
        case VOLUME_STEP_UP:
            if (FAILED(endpoint->GetMasterVolumeLevelScalar(&scalar)))
                return;
            scalar = Rounded<float>(scalar + kScalarStep);
            if (scalar > 1.0f)
                scalar = 1.0f;
            endpoint->SetMasterVolumeLevelScalar(scalar, nullptr);
            break;
        case VOLUME_STEP_DOWN:
            if (FAILED(endpoint->GetMasterVolumeLevelScalar(&scalar)))
                return;
            scalar = Rounded<float>(scalar - kScalarStep);
            if (scalar < 0.0f)
                scalar = 0.0f;
            endpoint->SetMasterVolumeLevelScalar(scalar, nullptr);
            break;
        default:
            break;
        }
        return;
    }

    CVolumeOutMaster* mixer = m_pVolumeOutMaster.get();
    if (mixer == nullptr)
        return;
    switch (nAction) {
    case VOLUME_MIN:
        mixer->SetLevel(mixer->GetMinLevel());
        break;
    case VOLUME_MAX:
        mixer->SetLevel(mixer->GetMaxLevel());
        break;
    case VOLUME_STEP_UP:
    case VOLUME_STEP_DOWN: {
        DWORD current = mixer->GetLevel();
        if (current == VOLUME_NO_LEVEL)
            return; // nothing to step from
        mixer->SetLevel(MixerStepLevel(current, mixer->GetMinLevel(), mixer->GetMaxLevel(),
                                       mixer->GetLevelSteps(), nAction == VOLUME_STEP_UP));
        break;
    }
    default:
        break;
    }
}

void CVelkoraApp::SetAudioOn(BOOL bOn) {
    if (IsVistaOrLater()) {
        if (m_pEndpointVolume)
            m_pEndpointVolume->SetMute(bOn ? FALSE : TRUE, nullptr);
        m_bAudioOn = bOn;
        return;
    }
    if (!m_pVolumeOutMaster)
        return;
    if (bOn)
        m_pVolumeOutMaster->SwitchOutputOn();
    else
        m_pVolumeOutMaster->SwitchOutputOff();
    m_bAudioOn = bOn;
}

void CVelkoraApp::ReleaseVolumeControl() {
    m_pEndpointVolume.Reset();
    m_pVolumeOutMaster.reset();
}
