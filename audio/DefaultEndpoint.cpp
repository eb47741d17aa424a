#include "DefaultEndpoint.h"

#include "CoreAudioEndpoint.h"

namespace {

bool SameDevice(LPCWSTR a, LPCWSTR b) {
    return a != nullptr && b != nullptr && lstrcmpW(a, b) == 0;
}

} // namespace

CDefaultEndpoint::CDefaultEndpoint(COutputChangeSignal& signal) : m_signal(signal) {}

CDefaultEndpoint::~CDefaultEndpoint() {
    // No notification may reach the signal through this registration once the device goes.
    if (m_bRegistered)
        m_pEnumerator->UnregisterEndpointNotificationCallback(&m_signal);
    m_pNextEndpointVolume.Reset();
    m_pEndpointVolume.Reset();
    m_pEnumerator.Reset();
}

HRESULT CDefaultEndpoint::Open(ComPtr<IMMDeviceEnumerator>&& enumerator) {
    m_pEnumerator = static_cast<ComPtr<IMMDeviceEnumerator>&&>(enumerator);
    HRESULT hr = m_pEnumerator ? S_OK : CreateDeviceEnumerator(m_pEnumerator);
    if (FAILED(hr))
        return hr;
    hr = OpenDefaultEndpoint(m_pEnumerator.Get(), m_pEndpointVolume, &m_id);
    if (FAILED(hr)) {
        m_pEnumerator.Reset();
        return hr;
    }
    // News from before this start concern no output of this run. Without the device's
    // identifier a move cannot be told from news about other devices: the default is not
    // followed then, and only a device that is gone is replaced.
    m_signal.Take();
    if (m_id)
        m_bRegistered = SUCCEEDED(m_pEnumerator->RegisterEndpointNotificationCallback(&m_signal));
    return S_OK;
}

void CDefaultEndpoint::MarkGone() {
    m_bGone = true;
    m_signal.Raise();
}

OutputChange CDefaultEndpoint::PrepareChange() {
    // Taken first: news that comes while this runs raises the signal again for a later key.
    m_signal.Take();
    OutputChange change = PrepareNext();
    if (change == OutputChange::None && m_bGone)
        m_signal.Raise();
    return change;
}

OutputChange CDefaultEndpoint::PrepareNext() {
    if (!m_bGone && !m_id)
        return OutputChange::None;
    ComPtr<IMMDevice> device;
    UniqueCoTaskString id;
    if (FAILED(GetDefaultDevice(m_pEnumerator.Get(), device, &id)))
        return OutputChange::None;
    bool same = SameDevice(id.get(), m_id.get());
    // A default that moved away and back, or news of another device, is no move.
    if (!m_bGone && (!id || same))
        return OutputChange::None;
    ComPtr<IAudioEndpointVolume> endpoint;
    if (FAILED(ActivateEndpointVolume(device.Get(), endpoint)))
        return OutputChange::None;
    if (same) {
        // The held device came back before the keys went elsewhere: its old endpoint no longer
        // works, but it is the same output.
        HoldAfresh(endpoint);
        return OutputChange::HeldBack;
    }
    m_pNextEndpointVolume = static_cast<ComPtr<IAudioEndpointVolume>&&>(endpoint);
    m_nextId = static_cast<UniqueCoTaskString&&>(id);
    return OutputChange::Prepared;
}

void CDefaultEndpoint::CompleteChange() {
    if (!m_pNextEndpointVolume)
        return;
    m_pEndpointVolume = static_cast<ComPtr<IAudioEndpointVolume>&&>(m_pNextEndpointVolume);
    m_id = static_cast<UniqueCoTaskString&&>(m_nextId);
    m_bGone = false;
    m_bNameRead = false;
}

LPCWSTR CDefaultEndpoint::HeldName() {
    if (!m_bNameRead && m_id) {
        m_bNameRead = true;
        m_szName[0] = L'\0';
        ComPtr<IMMDevice> device;
        if (SUCCEEDED(m_pEnumerator->GetDevice(m_id.get(), device.ReleaseAndGetAddressOf())) &&
            device)
            ReadFriendlyName(device.Get(), m_szName, ARRAYSIZE(m_szName));
    }
    return m_szName;
}

bool CDefaultEndpoint::ReopenHeld() {
    if (!m_bGone || !m_id)
        return false;
    ComPtr<IMMDevice> device;
    HRESULT hr = m_pEnumerator->GetDevice(m_id.get(), device.ReleaseAndGetAddressOf());
    if (FAILED(hr) || !device)
        return false;
    ComPtr<IAudioEndpointVolume> endpoint;
    if (FAILED(ActivateEndpointVolume(device.Get(), endpoint)))
        return false;
    HoldAfresh(endpoint);
    return true;
}

void CDefaultEndpoint::HoldAfresh(ComPtr<IAudioEndpointVolume>& endpoint) {
    m_pEndpointVolume = static_cast<ComPtr<IAudioEndpointVolume>&&>(endpoint);
    m_bGone = false;
}
