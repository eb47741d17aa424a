/*
 * Drives the default endpoint's master volume in levels of scalar times 10000, converting through
 * rounded steps. Each scalar the endpoint accepts or reports is remembered for LastLevelSeen. A
 * change of output forgets it.
 */
#include "CoreAudioBackend.h"

namespace {

const float kLevelScale = 10000.0f;

// i686 code may keep intermediates on the x87 stack in extended precision; a store through
// volatile rounds to the declared type, as the level arithmetic requires.
template <typename T> T Rounded(T value) {
    volatile T stored = value;
    return stored;
}

// The product is rounded to float, then truncated toward zero: 0.5f gives 5000.
int LevelOf(float scalar) {
    return static_cast<int>(Rounded<float>(scalar * kLevelScale));
}

} // namespace

CCoreAudioBackend* CCoreAudioBackend::Open(COutputChangeSignal& signal,
                                           ComPtr<IMMDeviceEnumerator>&& enumerator) {
    // nothrow new: a failed allocation returns null, just as a failed open does after the
    // half-made backend is deleted.
    CCoreAudioBackend* backend = new (std::nothrow) CCoreAudioBackend(signal);
    if (backend != nullptr &&
        FAILED(backend->m_endpoint.Open(static_cast<ComPtr<IMMDeviceEnumerator>&&>(enumerator)))) {
        delete backend;
        return nullptr;
    }
    return backend;
}

void CCoreAudioBackend::CompleteOutputChange() {
    m_endpoint.CompleteChange();
    // The new output's scalar is not known yet, so LastLevelSeen answers unknown until the next
    // read or write.
    m_lastScalar = -1.0f;
}

int CCoreAudioBackend::LastLevelSeen() {
    return m_lastScalar < 0.0f ? VOLUME_LEVEL_UNKNOWN : LevelOf(m_lastScalar);
}

HRESULT CCoreAudioBackend::GetScalar(float* pScalar) {
    HRESULT hr = m_endpoint.GetScalar(pScalar);
    // Only a successful read is kept; a failure leaves the last known scalar.
    if (SUCCEEDED(hr))
        m_lastScalar = *pScalar;
    return hr;
}

void CCoreAudioBackend::SetScalar(float scalar) {
    if (SUCCEEDED(m_endpoint.SetScalar(scalar)))
        m_lastScalar = scalar;
}

int CCoreAudioBackend::GetVolume() {
    float scalar = 0.0f;
    if (FAILED(GetScalar(&scalar)))
        return VOLUME_LEVEL_UNKNOWN;
    return LevelOf(scalar);
}

void CCoreAudioBackend::SetVolume(int nLevel) {
    // No range test: the endpoint refuses a scalar above 1.0 and keeps its level.
    double quotient = Rounded<double>(static_cast<double>(nLevel) / 10000.0);
    SetScalar(Rounded<float>(static_cast<float>(quotient)));
}

void CCoreAudioBackend::SetStep(int nStep) {
    // nStep 2 gives 0.02 in double, then the nearest float.
    m_scalarStep = Rounded<float>(static_cast<float>(Rounded<double>(nStep / 100.0)));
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
        // With a step of 0.02, 0.99 becomes 1.01 and is set as 1.0; a failed read changes nothing.
        scalar = Rounded<float>(scalar + m_scalarStep);
        SetScalar(scalar > 1.0f ? 1.0f : scalar);
        break;
    case VOLUME_STEP_DOWN:
        if (FAILED(GetScalar(&scalar)))
            return;
        scalar = Rounded<float>(scalar - m_scalarStep);
        SetScalar(scalar < 0.0f ? 0.0f : scalar);
        break;
    default:
        break;
    }
}

int CCoreAudioBackend::PercentOf(int nLevel) {
    // Rounds half up to whole percent: 4949 gives 49, 4950 gives 50.
    return (nLevel + 50) / 100;
}

bool CCoreAudioBackend::ReadMute(bool& bMuted) {
    BOOL muted = FALSE;
    if (FAILED(m_endpoint.GetMute(&muted)))
        return false;
    bMuted = muted != FALSE;
    return true;
}

void CCoreAudioBackend::SetAudioOn(BOOL bOn) {
    // On means unmuted, so the mute flag is the inverse of bOn.
    m_endpoint.SetMute(bOn ? FALSE : TRUE);
}
