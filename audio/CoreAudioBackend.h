// The master volume on Windows with Core Audio: the default render endpoint, followed from the
// start to the stop. Levels are the endpoint's scalar times 10000.
#pragma once

#include "../framework/ScopedWin.h"
#include "../framework/TextCopy.h"
#include "DefaultEndpoint.h"
#include "VolumeBackend.h"

class CCoreAudioBackend final : public IVolumeBackend {
  public:
    // Opens the default endpoint through `enumerator`, or one made afresh when it is empty; null
    // when it cannot be opened (no COM on the thread, no device, activation refused). The signal
    // learns of the system's changes of output.
    static CCoreAudioBackend* Open(COutputChangeSignal& signal,
                                   ComPtr<IMMDeviceEnumerator>&& enumerator);

    bool IsUsable() override { return true; }
    int GetVolume() override;
    void SetVolume(int nLevel) override;
    bool TakesLevel(int nLevel) override { return nLevel >= 0 && nLevel <= 10000; }
    void ChangeVolume(int nAction) override;
    void SetStep(int nStep) override;
    void SetAudioOn(BOOL bOn) override;

    bool FollowsDefaultOutput() override { return true; }
    OutputChange PrepareOutputChange() override { return m_endpoint.PrepareChange(); }
    void CompleteOutputChange() override;
    bool IsOutputGone() override { return m_endpoint.IsGone(); }
    bool ReopenHeldOutput() override { return m_endpoint.ReopenHeld(); }
    OutputId HeldOutput() override { return OutputId(m_endpoint.HeldId()); }
    int LastLevelSeen() override;
    int PercentOf(int nLevel) override;
    bool ReadMute(bool& bMuted) override;
    void OutputName(LPWSTR pszName, int cchName) override {
        CopyCutText(pszName, cchName, m_endpoint.HeldName());
    }

  private:
    explicit CCoreAudioBackend(COutputChangeSignal& signal) : m_endpoint(signal) {}

    // Reads or sets the scalar, and keeps it when the endpoint answered.
    HRESULT GetScalar(float* pScalar);
    void SetScalar(float scalar);

    CDefaultEndpoint m_endpoint;
    float m_scalarStep = 0.02f; // one step: the single-precision value nearest step / 100
    float m_lastScalar = -1.0f; // the last scalar read or set on the held output; -1 for none
};
