// What the system tells the plug-in of its audio outputs while it is started: that the default
// output of the console role may have moved, or that an output's state changed. The system
// calls it on threads of its own; it only raises a flag, which the host's thread takes at the
// next hot key. It takes no lock, calls no host and touches no endpoint.
#pragma once

#include <windows.h>
#include <mmdeviceapi.h>

class COutputChangeSignal final : public IMMNotificationClient {
  public:
    COutputChangeSignal() = default;
    COutputChangeSignal(const COutputChangeSignal&) = delete;
    COutputChangeSignal& operator=(const COutputChangeSignal&) = delete;

    bool IsRaised() const { return m_lRaised != 0; }
    // Lowers the flag; true when it was raised.
    bool Take() { return InterlockedExchange(&m_lRaised, 0) != 0; }
    void Raise() { InterlockedExchange(&m_lRaised, 1); }

    // The object lives as long as the volume controller that owns it, longer than any
    // registration: a notification still under way when a stop lets go of the device touches
    // nothing that is gone. References are therefore not counted.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override;
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override;
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override;
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override {
        return S_OK;
    }

  private:
    volatile LONG m_lRaised = 0;
};
