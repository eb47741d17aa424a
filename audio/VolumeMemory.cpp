#include "VolumeMemory.h"

namespace {
const char kRegistryKey[] = "Quorvin";
const char kSection[] = "RntSave";
const char kHostLevel[] = "Volume";
const char kSystemLevel[] = "PrevVolume";
} // namespace

void CVolumeMemory::RememberAtStart(CVolumeController& volume, BOOL bSave) {
    m_nOwnLevel = VOLUME_LEVEL_UNKNOWN;
    m_away.Clear();
    // Every profile call of this load goes to the registry from here on, option or not.
    m_store.SetRegistryKey(kRegistryKey);
    FinishUnfinishedRun(volume);
    if (!bSave)
        return;

    StoreSystemLevel(volume);
    // Marked before the host's level is set on the output: a run that dies from here on is
    // finished by the next start.
    if (m_nOwnLevel >= 0)
        KeepMark(volume, volume.IsAudioOn() == FALSE);
    int hostLevel = m_store.GetProfileInt(kSection, kHostLevel, VOLUME_LEVEL_UNKNOWN);
    if (hostLevel < 0)
        return;
    volume.SetVolume(hostLevel);
    m_pfnLog("Volume Restored: %d", hostLevel);
}

void CVolumeMemory::FinishUnfinishedRun(CVolumeController& volume) {
    RunMarkRecord run;
    if (!m_mark.FindUnfinishedRun(run))
        return;
    // Only the output that run held is put right: another output's level was never its.
    if (run.output.IsSame(volume.HeldOutput())) {
        if (run.dwFlags & RUN_MARK_MUTED)
            volume.SetAudioOn(TRUE);
        if (run.nOwnLevel >= 0) {
            volume.SetVolume(run.nOwnLevel);
            m_pfnLog("Exit Volume Restored: %d", static_cast<int>(run.nOwnLevel));
        }
    }
    m_mark.ForgetRun(run);
}

void CVolumeMemory::RememberAtStop(CVolumeController& volume, BOOL bSave) {
    int ownLevel = m_nOwnLevel;
    m_nOwnLevel = VOLUME_LEVEL_UNKNOWN;

    if (bSave) {
        int hostLevel = volume.GetVolume();
        if (volume.IsOutputGone())
            hostLevel = volume.LastLevelSeen();
        if (hostLevel >= 0) {
            m_store.WriteProfileInt(kSection, kHostLevel, hostLevel);
            m_pfnLog("Exit Volume Saved: %d", hostLevel);
        }
    }

    // The level this run read for the output goes back even if the option was switched off
    // since: the stop undoes what the start did. A level from an earlier run never does, and
    // nothing goes back on an output that is gone.
    if (ownLevel < 0 || volume.IsOutputGone())
        return;
    volume.SetVolume(ownLevel);
    m_pfnLog("Exit Volume Restored: %d", ownLevel);
}

void CVolumeMemory::LeaveOutput(CVolumeController& volume, BOOL bSave, bool bMuted) {
    int ownLevel = m_nOwnLevel;
    RememberAtStop(volume, bSave);
    if (volume.IsOutputGone())
        m_away.Remember(volume.HeldOutput(), ownLevel, bMuted);
}

void CVolumeMemory::TakeUpOutput(CVolumeController& volume, BOOL bSave) {
    m_nOwnLevel = VOLUME_LEVEL_UNKNOWN;
    COutputsAway::Entry away;
    if (m_away.Take(volume.HeldOutput(), away)) {
        // Back from being gone: what it shows now is what the plug-in left there.
        if (away.bMuted)
            volume.SetAudioOn(TRUE);
        if (away.nOwnLevel >= 0)
            StoreSystemLevel(away.nOwnLevel);
    } else if (bSave) {
        StoreSystemLevel(volume);
    }
    KeepMark(volume, false);
}

void CVolumeMemory::NoteSound(CVolumeController& volume, bool bMuted) {
    KeepMark(volume, bMuted);
}

void CVolumeMemory::EndRun(CVolumeController& volume) {
    m_nOwnLevel = VOLUME_LEVEL_UNKNOWN;
    m_away.Clear();
    if (volume.IsOutputGone())
        m_mark.LetGo();
    else
        m_mark.Remove();
}

void CVolumeMemory::StoreSystemLevel(CVolumeController& volume) {
    // A level that cannot be read is not stored: the last one stored stays.
    int systemLevel = volume.GetVolume();
    if (systemLevel < 0)
        return;
    StoreSystemLevel(systemLevel);
}

void CVolumeMemory::StoreSystemLevel(int nLevel) {
    m_nOwnLevel = nLevel;
    // A refused write costs only the finishing of a run that dies: this run puts back the
    // level it read.
    m_store.WriteProfileInt(kSection, kSystemLevel, nLevel);
    m_pfnLog("Volume Saved: %d", nLevel);
}
