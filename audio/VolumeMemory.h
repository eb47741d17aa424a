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
    // At a stop, with the back-end still open and the sound already on; and when the held
    // output gives way to another, before it does. Puts back only the system level that this
    // run stored for the held output. An output whose device is gone can be neither read nor
    // set: the host's level is then the last one the plug-in read or set on it, and nothing is
    // put back. The levels are read and set through the controller, so that a back-end closed
    // meanwhile (a stop sent from the host's callback) is never touched.
    void RememberAtStop(CVolumeController& volume, BOOL bSave);
    // Right after another output took the held one's place: its own level, as it is, becomes
    // the system level to put back. The host's level is not set on it: the move was the user's
    // own act, and the output keeps the level it has.
    void TakeUpOutput(CVolumeController& volume, BOOL bSave);

  private:
    // The held output's own level becomes the one to put back at the stop.
    void StoreSystemLevel(CVolumeController& volume);

    CWinApp& m_store;
    VolumeLogProc m_pfnLog;
    bool m_bStoredSystemLevel = false; // for the output held now, in this run
};
