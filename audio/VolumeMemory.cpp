// Remembers the level used with the host and the system's own level across runs.
#include "../plugin/VelkoraApp.h"

namespace {
const char kRegistryKey[] = "Quorvin";
const char kSection[] = "RntSave";
const char kHostLevel[] = "Volume";
const char kSystemLevel[] = "PrevVolume";
const int kNoLevel = -1;
} // namespace

void CVelkoraApp::RememberVolumeAtStart() {
    // Every profile call of this load goes to the registry from here on, option or not.
    SetRegistryKey(kRegistryKey);
    if (!m_bSave)
        return;

    int systemLevel = GetVolume();
    WriteProfileInt(kSection, kSystemLevel, systemLevel);
    HostLog("Volume Saved: %d", systemLevel);

    int hostLevel = GetProfileInt(kSection, kHostLevel, kNoLevel);
    if (hostLevel < 0)
        return;
    SetVolume(hostLevel);
    HostLog("Volume Restored: %d", hostLevel);
}

void CVelkoraApp::RememberVolumeAtStop() {
    if (!m_bSave)
        return;

    int hostLevel = GetVolume();
    WriteProfileInt(kSection, kHostLevel, hostLevel);
    HostLog("Exit Volume Saved: %d", hostLevel);

    int systemLevel = GetProfileInt(kSection, kSystemLevel, kNoLevel);
    if (systemLevel < 0)
        return;
    SetVolume(systemLevel);
    HostLog("Exit Volume Restored: %d", systemLevel);
}
