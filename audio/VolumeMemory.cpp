#include "VolumeMemory.h"

namespace {
const char kRegistryKey[] = "Quorvin";
const char kSection[] = "RntSave";
const char kHostLevel[] = "Volume";
const char kSystemLevel[] = "PrevVolume";
} // namespace

void CVolumeMemory::RememberAtStart(CVolumeController& volume, BOOL bSave) {
    m_bStoredSystemLevel = false;
    // Every profile call of this load goes to the registry from here on, option or not.
    m_store.SetRegistryKey(kRegistryKey);
    if (!bSave)
        return;

    StoreSystemLevel(volume);
    int hostLevel = m_store.GetProfileInt(kSection, kHostLevel, VOLUME_LEVEL_UNKNOWN);
    if (hostLevel < 0)
        return;
    volume.SetVolume(hostLevel);
    m_pfnLog("Volume Restored: %d", hostLevel);
}

void CVolumeMemory::RememberAtStop(CVolumeController& volume, BOOL bSave) {
    bool putBack = m_bStoredSystemLevel;
    m_bStoredSystemLevel = false;

    if (bSave) {
        int hostLevel = volume.GetVolume();
        if (volume.IsOutputGone())
            hostLevel = volume.LastLevelSeen();
        if (hostLevel >= 0) {
            m_store.WriteProfileInt(kSection, kHostLevel, hostLevel);
            m_pfnLog("Exit Volume Saved: %d", hostLevel);
        }
    }

    // The level this run stored for the output goes back even if the option was switched off
    // since: the stop undoes what the start did. A level from an earlier run never does, and
    // nothing goes back on an output that is gone.
    if (!putBack || volume.IsOutputGone())
        return;
    int systemLevel = m_store.GetProfileInt(kSection, kSystemLevel, VOLUME_LEVEL_UNKNOWN);
    if (systemLevel < 0)
        return;
    volume.SetVolume(systemLevel);
    m_pfnLog("Exit Volume Restored: %d", systemLevel);
}

void CVolumeMemory::TakeUpOutput(CVolumeController& volume, BOOL bSave) {
    m_bStoredSystemLevel = false;
    if (bSave)
        StoreSystemLevel(volume);
}

void CVolumeMemory::StoreSystemLevel(CVolumeController& volume) {
    // A level that cannot be read is not stored: the last one stored stays.
    int systemLevel = volume.GetVolume();
    if (systemLevel < 0)
        return;
    m_store.WriteProfileInt(kSection, kSystemLevel, systemLevel);
    m_pfnLog("Volume Saved: %d", systemLevel);
    m_bStoredSystemLevel = true;
}
