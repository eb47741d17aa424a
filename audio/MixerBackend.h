// The master volume on Windows without Core Audio: the speakers line's volume control through
// IVolume. Levels are the control's raw units.
#pragma once

#include "IVolume.h"
#include "VolumeBackend.h"

class CVolumeOutMaster;

class CMixerBackend final : public IVolumeBackend {
  public:
    // Takes the object over; null when it could not be allocated.
    static CMixerBackend* Attach(CVolumeOutMaster* pVolumeOutMaster);
    ~CMixerBackend() override;

    bool IsUsable() override;
    int GetVolume() override;
    void SetVolume(int nLevel) override;
    void ChangeVolume(int nAction) override;
    void SetAudioOn(BOOL bOn) override;

    void LetGoAtUnload() override;

  private:
    explicit CMixerBackend(CVolumeOutMaster* pVolumeOutMaster)
        : m_pVolumeOutMaster(pVolumeOutMaster) {}
    IVolume& Volume();

    CVolumeOutMaster* m_pVolumeOutMaster; // owned
};
