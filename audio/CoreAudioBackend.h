// The master volume on Windows with Core Audio: the default render endpoint held open from the
// start to the stop. Levels are the endpoint's scalar times 10000.
#pragma once

#include "../framework/ScopedWin.h"
#include "VolumeBackend.h"

struct IAudioEndpointVolume;

class CCoreAudioBackend final : public IVolumeBackend {
  public:
    // Opens the default endpoint; null when it cannot be opened (no COM on the thread, no
    // device, activation refused).
    static CCoreAudioBackend* Open();

    bool IsUsable() override { return true; }
    int GetVolume() override;
    void SetVolume(int nLevel) override;
    void ChangeVolume(int nAction) override;
    void SetAudioOn(BOOL bOn) override;

  private:
    explicit CCoreAudioBackend(ComPtr<IAudioEndpointVolume>&& endpoint);

    // Makes one call on the endpoint. When the held device is gone (unplugged or disabled), the
    // current default endpoint takes its place once and the call is made again on it.
    template <typename Call> HRESULT OnEndpoint(Call call);
    HRESULT GetScalar(float* pScalar);
    void SetScalar(float scalar);

    ComPtr<IAudioEndpointVolume> m_pEndpointVolume;
};
