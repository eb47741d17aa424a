// Remembers the level used with the host and the system's own level across runs: the start
// half stores the system's level and puts back the host's, the stop half the other way round.
#pragma once

#include <windows.h>

#include "../framework/WinApp.h"
#include "VolumeController.h"

// Where a stored or restored level is reported: a printf format with the level as its one
// argument.
using VolumeLogProc = void (*)(const char* pszFormat, ...);

class CVolumeMemory {
  public:
    // `store`: the application's profile functions, which keep the levels in the
    // initialisation file until the registry key is set, and in the registry afterwards.
    CVolumeMemory(CWinApp& store, VolumeLogProc pfnLog) : m_store(store), m_pfnLog(pfnLog) {}
    CVolumeMemory(const CVolumeMemory&) = delete;
    CVolumeMemory& operator=(const CVolumeMemory&) = delete;

    // Right after a back-end was opened. Switches the store to the registry, option or not.
    void RememberAtStart(CVolumeController& volume, BOOL bSave);
    // At a stop, with the back-end still open and the sound already on. Puts back only the
    // system level that this run's start stored. The levels are read and set through the
    // controller, so that a back-end closed meanwhile (a stop sent from the host's callback)
    // is never touched.
    void RememberAtStop(CVolumeController& volume, BOOL bSave);

  private:
    CWinApp& m_store;
    VolumeLogProc m_pfnLog;
    bool m_bStoredSystemLevel = false; // by the start of the running back-end
};
