// The master volume on Windows without Core Audio: the speakers line's volume control through
// IVolume. Levels are the control's raw units.
#pragma once

#include <memory>

#include "IVolume.h"
#include "VolumeBackend.h"
#include "VolumeOutMaster.h"

class CMixerBackend final : public IVolumeBackend {
  public:
    // Takes the object over; null when it could not be allocated.
    static CMixerBackend* Attach(CVolumeOutMaster* pVolumeOutMaster);

    bool IsUsable() override;
    int GetVolume() override;
    void SetVolume(int nLevel) override;
    bool TakesLevel(int nLevel) override;
    void ChangeVolume(int nAction) override;
    void SetStep(int nStep) override { m_nStep = nStep; }
    void SetAudioOn(BOOL bOn) override;

    void LetGoAtUnload() override;
    // "mixer N": Windows without Core Audio keeps the output it opened.
    OutputId HeldOutput() override;
    int PercentOf(int nLevel) override;
    void OutputName(LPWSTR pszName, int cchName) override;

  private:
    explicit CMixerBackend(std::unique_ptr<CVolumeOutMaster> pVolumeOutMaster)
        : m_pVolumeOutMaster(static_cast<std::unique_ptr<CVolumeOutMaster>&&>(pVolumeOutMaster)) {}
    IVolume& Volume();

    std::unique_ptr<CVolumeOutMaster> m_pVolumeOutMaster;
    int m_nStep = VOLUME_DEFAULT_STEP;
};
