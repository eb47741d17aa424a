// Remembers the level used with the host and the system's own level across runs: the start
// half stores the system's level and puts back the host's, the stop half the other way round.
#pragma once

#include <windows.h>

#include "../framework/WinApp.h"
#include "VolumeBackend.h"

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
    void RememberAtStart(IVolumeBackend& backend, BOOL bSave);
    // At a stop, with the sound already on; without a back-end the level in use is unknown.
    void RememberAtStop(IVolumeBackend* pBackend, BOOL bSave);

  private:
    CWinApp& m_store;
    VolumeLogProc m_pfnLog;
};
