#include "VolumeMemory.h"

#include "VolumeSection.h"

namespace {
const char kRegistryKey[] = "Quorvin";
const char kSystemLevel[] = "PrevVolume";
} // namespace

void CVolumeMemory::RememberAtStart(CVolumeController& volume, BOOL bSave) {
    m_nOwnLevel = VOLUME_LEVEL_UNKNOWN;
    m_away.Clear();
    // Every profile call of this load goes to the registry from here on, option or not.
    m_store.SetRegistryKey(kRegistryKey);
    FinishUnfinishedRuns(volume, true);
    if (!bSave)
        return;

    StoreSystemLevel(volume);
    // Marked before the host's level is set on the output: a run that dies from here on is
    // finished by the next start.
    if (m_nOwnLevel >= 0)
        KeepMark(volume, volume.IsAudioOn() == FALSE);
    PutBackHostLevel(volume, true);
}

void CVolumeMemory::PutBackHostLevel(CVolumeController& volume, bool bAtStart) {
    HostLevelChoice host =
        m_levels.Choose(volume.HeldOutput(), bAtStart, !volume.FollowsDefaultOutput(),
                        [&volume](int nLevel) { return volume.TakesLevel(nLevel); });
    if (!host.bSet)
        return;
    volume.SetVolume(host.nLevel);
    m_pfnLog("Volume Restored: %d", host.nLevel);
}

void CVolumeMemory::FinishUnfinishedRuns(CVolumeController& volume, bool bAtStart) {
    FoundRunMark found[CRunMark::kMaxMarks];
    int count = m_mark.FindUnfinishedRuns(volume.HeldOutput(), bAtStart, found);
    // Newest first: a run started over another's found that one's host level as its own, so
    // the oldest run's own level is the user's, and is the one left.
    for (int i = 0; i < count; ++i) {
        const RunMarkRecord& run = found[i].record;
        if (run.dwFlags & RUN_MARK_MUTED)
            volume.SetAudioOn(TRUE);
        if (run.nOwnLevel >= 0) {
            volume.SetVolume(run.nOwnLevel);
            m_pfnLog("Exit Volume Restored: %d", static_cast<int>(run.nOwnLevel));
        }
        m_mark.ForgetRun(found[i]);
    }
}

void CVolumeMemory::RememberAtStop(CVolumeController& volume, BOOL bSave) {
    int ownLevel = m_nOwnLevel;
    m_nOwnLevel = VOLUME_LEVEL_UNKNOWN;

    if (bSave) {
        int hostLevel = volume.GetVolume();
        if (volume.IsOutputGone())
            hostLevel = volume.LastLevelSeen();
        if (hostLevel >= 0) {
            m_levels.Store(volume.HeldOutput(), hostLevel);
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
    // A run that died while it held this output is finished first, as a start here would: the
    // level read after that is the output's own.
    FinishUnfinishedRuns(volume, false);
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
    // As at a start: the output plays at the host's level for it, once the mark says which own
    // level to put back, so that a host that dies after the move costs the output nothing.
    if (bSave && m_nOwnLevel >= 0)
        PutBackHostLevel(volume, false);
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
    m_store.WriteProfileInt(VOLUME_SECTION, kSystemLevel, nLevel);
    m_pfnLog("Volume Saved: %d", nLevel);
}
