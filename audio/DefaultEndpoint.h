// The output that the Core Audio back-end drives: the default render endpoint of the console
// role, held from the start to the stop. One object owns the device's whole lifetime: the
// device enumerator, the registration of the output change signal, the device's identifier and
// the endpoint's volume interface.
//
// The held output is replaced, on the host's thread at a hot key, when the default has moved to
// another device or the held device is gone. The replacement comes in two steps, so that the
// old output can be left as a stop leaves it in between: PrepareChange opens the new default,
// CompleteChange puts it in the old one's place. A held device that went and came back (the
// same identifier) is no replacement: it is opened afresh and held on.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include "../framework/ScopedWin.h"
#include "OutputChangeSignal.h"
#include "VolumeBackend.h"

class CDefaultEndpoint {
  public:
    explicit CDefaultEndpoint(COutputChangeSignal& signal);
    // The registration ends before the endpoint and the enumerator are released.
    ~CDefaultEndpoint();
    CDefaultEndpoint(const CDefaultEndpoint&) = delete;
    CDefaultEndpoint& operator=(const CDefaultEndpoint&) = delete;

    // Opens the current default through `enumerator` (made afresh when empty) and registers the
    // signal for the system's notifications. A registration that is refused leaves the output held
    // as it is: a device that goes away is still replaced, when a call finds it gone.
    HRESULT Open(ComPtr<IMMDeviceEnumerator>&& enumerator);

    // Calls on the held output. A device that is gone (unplugged, disabled) answers
    // AUDCLNT_E_DEVICE_INVALIDATED: the output is marked gone until it is replaced, and the
    // signal raised, so that the next key replaces it.
    HRESULT GetScalar(float* pScalar) {
        return Checked(m_pEndpointVolume->GetMasterVolumeLevelScalar(pScalar));
    }
    HRESULT SetScalar(float scalar) {
        return Checked(m_pEndpointVolume->SetMasterVolumeLevelScalar(scalar, nullptr));
    }
    HRESULT SetMute(BOOL bMute) { return Checked(m_pEndpointVolume->SetMute(bMute, nullptr)); }
    HRESULT GetMute(BOOL* pbMute) { return Checked(m_pEndpointVolume->GetMute(pbMute)); }

    bool IsGone() const { return m_bGone; }
    // The held device's identifier; null when the device did not tell it.
    LPCWSTR HeldId() const { return m_id.get(); }
    // The held device's friendly name ("Speakers (High Definition Audio Device)"), read once for
    // each output held; empty when the device does not tell it.
    LPCWSTR HeldName();

    // Looks at the default: HeldBack when the held device was gone and is the default again
    // (opened afresh, held on); Prepared when another default is opened to replace the held
    // output; None otherwise (no move, or the new default cannot be opened: nothing held
    // changes, and a gone output raises the signal again for the next key to try once more).
    OutputChange PrepareChange();
    // The output opened by PrepareChange takes the held one's place.
    void CompleteChange();
    // The held device, found gone, opened afresh by its identifier wherever the default is;
    // false when it is still away.
    bool ReopenHeld();

  private:
    HRESULT Checked(HRESULT hr) {
        if (hr == kDeviceInvalidated)
            MarkGone();
        return hr;
    }
    void MarkGone();
    OutputChange PrepareNext();
    // The held device's new endpoint takes the dead one's place.
    void HoldAfresh(ComPtr<IAudioEndpointVolume>& endpoint);

    // AUDCLNT_E_DEVICE_INVALIDATED: the endpoint's device was removed or disabled.
    static constexpr HRESULT kDeviceInvalidated = static_cast<HRESULT>(0x88890004);

    COutputChangeSignal& m_signal;
    ComPtr<IMMDeviceEnumerator> m_pEnumerator;
    bool m_bRegistered = false;
    UniqueCoTaskString m_id; // empty when the device did not tell it
    ComPtr<IAudioEndpointVolume> m_pEndpointVolume;
    bool m_bGone = false;
    bool m_bNameRead = false;
    WCHAR m_szName[256] = {};
    UniqueCoTaskString m_nextId;
    ComPtr<IAudioEndpointVolume> m_pNextEndpointVolume;
};
