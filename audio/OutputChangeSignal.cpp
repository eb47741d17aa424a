#include "OutputChangeSignal.h"

#include "CoreAudioIds.h"

HRESULT COutputChangeSignal::QueryInterface(REFIID riid, void** ppv) {
    if (ppv == nullptr)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_VelkoraIMMNotificationClient)) {
        *ppv = static_cast<IMMNotificationClient*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// An output that was unplugged, disabled or removed may be the one held: the next hot key finds
// out, by the device's identifier or by the endpoint's answer.
HRESULT COutputChangeSignal::OnDeviceStateChanged(LPCWSTR, DWORD) {
    Raise();
    return S_OK;
}

HRESULT COutputChangeSignal::OnDeviceRemoved(LPCWSTR) {
    Raise();
    return S_OK;
}

HRESULT COutputChangeSignal::OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) {
    // The plug-in drives the console role's render endpoint; the other roles and the capture
    // side do not concern it.
    if (flow == eRender && role == eConsole)
        Raise();
    return S_OK;
}
