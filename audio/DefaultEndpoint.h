// The output that the Core Audio back-end drives: the default render endpoint of the console
// role, held from the start to the stop. One object owns the device's whole lifetime: the
// device enumerator, the registration of the output change signal, the device's identifier and
// the endpoint's volume interface.
//
// The held output is replaced, on the host's thread at a hot key, when the default has moved to
// another device or the held device is gone. The replacement comes in two steps, so that the
// old output can be left as a stop leaves it in between: PrepareChange opens the new default,
// CompleteChange puts it in the old one's place.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "OutputChangeSignal.h"

struct IAudioEndpointVolume;
struct IMMDeviceEnumerator;

class CDefaultEndpoint {
  public:
    explicit CDefaultEndpoint(COutputChangeSignal& signal);
    // The registration ends before the endpoint and the enumerator are released.
    ~CDefaultEndpoint();
    CDefaultEndpoint(const CDefaultEndpoint&) = delete;
    CDefaultEndpoint& operator=(const CDefaultEndpoint&) = delete;

    // Opens the current default and registers the signal for the system's notifications. A
    // registration that is refused leaves the output held as it is: a device that goes away is
    // still replaced, when a call finds it gone.
    HRESULT Open();

    // Calls on the held output. A device that is gone (unplugged, disabled) answers
    // AUDCLNT_E_DEVICE_INVALIDATED, and the output is marked gone until it is replaced.
    HRESULT GetScalar(float* pScalar);
    HRESULT SetScalar(float scalar);
    HRESULT SetMute(BOOL bMute);

    bool IsGone() const { return m_bGone; }
    // True when the held output may have to give way; costs no platform call.
    bool ChangeDue() const { return m_bGone || m_signal.IsRaised(); }
    // Opens the default that is to replace the held output: false when there is none (the
    // default is the held device after all, or cannot be opened). Nothing held changes.
    bool PrepareChange();
    // The output opened by PrepareChange takes the held one's place.
    void CompleteChange();

  private:
    HRESULT Checked(HRESULT hr);

    COutputChangeSignal& m_signal;
    ComPtr<IMMDeviceEnumerator> m_pEnumerator;
    bool m_bRegistered = false;
    UniqueCoTaskString m_id; // empty when the device did not tell it
    ComPtr<IAudioEndpointVolume> m_pEndpointVolume;
    bool m_bGone = false;
    UniqueCoTaskString m_nextId;
    ComPtr<IAudioEndpointVolume> m_pNextEndpointVolume;
};
