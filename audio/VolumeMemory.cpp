#include "VolumeMemory.h"

namespace {
const char kRegistryKey[] = "Quorvin";
const char kSection[] = "RntSave";
const char kHostLevel[] = "Volume";
const char kSystemLevel[] = "PrevVolume";
} // namespace

void CVolumeMemory::RememberAtStart(IVolumeBackend& backend, BOOL bSave) {
    // Every profile call of this load goes to the registry from here on, option or not.
    m_store.SetRegistryKey(kRegistryKey);
    if (!bSave)
        return;

    int systemLevel = backend.GetVolume();
    m_store.WriteProfileInt(kSection, kSystemLevel, systemLevel);
    m_pfnLog("Volume Saved: %d", systemLevel);

    int hostLevel = m_store.GetProfileInt(kSection, kHostLevel, VOLUME_LEVEL_UNKNOWN);
    if (hostLevel < 0)
        return;
    backend.SetVolume(hostLevel);
    m_pfnLog("Volume Restored: %d", hostLevel);
}

void CVolumeMemory::RememberAtStop(IVolumeBackend* pBackend, BOOL bSave) {
    if (!bSave)
        return;

    int hostLevel = pBackend ? pBackend->GetVolume() : VOLUME_LEVEL_UNKNOWN;
    m_store.WriteProfileInt(kSection, kHostLevel, hostLevel);
    m_pfnLog("Exit Volume Saved: %d", hostLevel);

    int systemLevel = m_store.GetProfileInt(kSection, kSystemLevel, VOLUME_LEVEL_UNKNOWN);
    if (systemLevel < 0)
        return;
    if (pBackend)
        pBackend->SetVolume(systemLevel);
    m_pfnLog("Exit Volume Restored: %d", systemLevel);
}
