// The master volume on Windows with Core Audio: the default render endpoint, followed from the
// start to the stop. Levels are the endpoint's scalar times 10000.
#pragma once

#include "../framework/ScopedWin.h"
#include "DefaultEndpoint.h"
#include "VolumeBackend.h"

class CCoreAudioBackend final : public IVolumeBackend {
  public:
    // Opens the default endpoint; null when it cannot be opened (no COM on the thread, no
    // device, activation refused). The signal learns of the system's changes of output.
    static CCoreAudioBackend* Open(COutputChangeSignal& signal);

    bool IsUsable() override { return true; }
    int GetVolume() override;
    void SetVolume(int nLevel) override;
    void ChangeVolume(int nAction) override;
    void SetAudioOn(BOOL bOn) override;

    bool OutputChangeDue() override { return m_endpoint.ChangeDue(); }
    bool PrepareOutputChange() override { return m_endpoint.PrepareChange(); }
    void CompleteOutputChange() override;
    bool IsOutputGone() override { return m_endpoint.IsGone(); }
    int LastLevelSeen() override { return m_nLastLevel; }

  private:
    explicit CCoreAudioBackend(COutputChangeSignal& signal) : m_endpoint(signal) {}

    // Sets the scalar, and keeps the level it stands for when the endpoint took it.
    void SetScalar(float scalar);

    CDefaultEndpoint m_endpoint;
    int m_nLastLevel = VOLUME_LEVEL_UNKNOWN; // the last level read or set on the held output
};
