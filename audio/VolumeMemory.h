// Remembers the level used with the host and the system's own level across runs: the start
// half stores the system's level and puts back the host's, the stop half the other way round.
// A run that has something to undo keeps a mark in the registry, so that the next start can
// finish a run that never stopped.
#pragma once

#include <windows.h>

#include "../framework/WinApp.h"
#include "HostLevels.h"
#include "OutputsAway.h"
#include "RunMark.h"
#include "VolumeController.h"

// Where a stored or restored level is reported: a printf format with the level as its one
// argument.
using VolumeLogProc = void (*)(const char* pszFormat, ...);

class CVolumeMemory {
  public:
    // `store`: the application's profile functions, which keep the levels in the
    // initialisation file until the registry key is set, and in the registry afterwards.
    CVolumeMemory(CWinApp& store, VolumeLogProc pfnLog)
        : m_store(store), m_pfnLog(pfnLog), m_levels(store), m_mark(store) {}
    CVolumeMemory(const CVolumeMemory&) = delete;
    CVolumeMemory& operator=(const CVolumeMemory&) = delete;

    // Right after a back-end was opened. Switches the store to the registry, option or not;
    // finishes the stops of runs that never stopped and held the output opened now. The host's
    // level put back is the output's own (CHostLevels says which); an output never played on
    // with the host keeps its level.
    void RememberAtStart(CVolumeController& volume, BOOL bSave);
    // At a stop, with the back-end still open and the sound already on; and when the held
    // output gives way to another, before it does. Puts back only the system level that this
    // run read for the held output, as it was read (the registry's copy is for a run that
    // dies). An output whose device is gone can be neither read nor set: the host's level is
    // then the last one the plug-in read or set on it, and nothing is put back. The levels are
    // read and set through the controller, so that a back-end closed meanwhile (a stop sent from
    // the host's callback) is never touched.
    void RememberAtStop(CVolumeController& volume, BOOL bSave);
    // When the keys leave the held output for another: as at a stop, and an output that is gone
    // is remembered with its own level, and whether the plug-in had muted it (`bMuted`), for
    // when it comes back.
    void LeaveOutput(CVolumeController& volume, BOOL bSave, bool bMuted);
    // Right after another output took the held one's place: runs that never stopped and held it
    // are finished there; then its own level, as it is, becomes the system level to put back, or
    // the one remembered when the keys left it while it was gone; and, with the option on, it
    // plays at the host's level for it, as after a start, when it has one.
    void TakeUpOutput(CVolumeController& volume, BOOL bSave);
    // The plug-in is about to mute the held output, or has switched its sound back on.
    void NoteSound(CVolumeController& volume, bool bMuted);
    // The stop is complete: nothing is left to finish, unless the held output is gone and its
    // own level could not be put back; its mark then stays for a start that finds it back.
    void EndRun(CVolumeController& volume);

  private:
    // Sets the host's level for the held output, if it has one, and logs it.
    void PutBackHostLevel(CVolumeController& volume, bool bAtStart);
    // The held output's own level becomes the one to put back at the stop.
    void StoreSystemLevel(CVolumeController& volume);
    void StoreSystemLevel(int nLevel);
    void FinishUnfinishedRuns(CVolumeController& volume, bool bAtStart);
    void KeepMark(CVolumeController& volume, bool bMuted) {
        m_mark.Keep(volume.HeldOutput(), m_nOwnLevel, bMuted);
    }

    CWinApp& m_store;
    VolumeLogProc m_pfnLog;
    int m_nOwnLevel = VOLUME_LEVEL_UNKNOWN; // of the output held now, read in this run
    CHostLevels m_levels;
    COutputsAway m_away;
    CRunMark m_mark;
};
