// The marks of runs that have something to undo at their stop: which output a run holds, the
// output's own level that it stored, and whether it muted the output. Each run keeps its own
// REG_BINARY value beside the remembered levels, named "OpenRun " and the run's identifier, from
// the moment there is something to undo until its stop has undone it; every value whose name
// begins with "OpenRun" is a mark. A host that dies, or unloads the plug-in without a stop,
// leaves its mark behind: a later start on the output it names, or a key that moves to that
// output, finishes that run's stop.
//
// A run is alive while its process runs (the process identifier with the process's creation
// time, since identifiers are reused) and, within that process, while its module holds the
// run's token (a local atom): a module unloaded without a stop lets go of it.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "../framework/WinApp.h"
#include "OutputId.h"

struct RunMarkRecord {
    DWORD cbSize; // the layout it was written with: this one, or the first (no ftMarked)
    DWORD dwProcessId;
    FILETIME ftProcessCreated;
    ULARGE_INTEGER uRunToken; // tells the runs of one process apart
    LONG nOwnLevel;           // the level to put back; -1 when the run stored none
    DWORD dwFlags;            // RUN_MARK_MUTED
    OutputId output;
    FILETIME ftMarked; // when the run first marked; zero in a mark of the first layout
};
static_assert(sizeof(RunMarkRecord) == 40 + sizeof(OutputId), "the stored record's layout");
// Marks written before each run had a value of its own: read as the oldest.
constexpr DWORD RUN_MARK_FIRST_LAYOUT_SIZE = 32 + sizeof(OutputId);

enum : DWORD { RUN_MARK_MUTED = 0x1 };

// How a mark's process is opened to tell whether it still runs: the system's OpenProcess. Tests
// put a refusal in its place, which no process of the same user gives under Wine.
using OpenProcessProc = HANDLE(WINAPI*)(DWORD dwAccess, BOOL bInherit, DWORD dwProcessId);

// The longest name of a mark's value that the plug-in writes or looks at, with its end.
constexpr int RUN_MARK_NAME_CHARS = 48;

// A mark of a run that never stopped, as found in the registry.
struct FoundRunMark {
    char szName[RUN_MARK_NAME_CHARS];
    RunMarkRecord record;
};

class CRunMark {
  public:
    // At most this many marks are kept, this run's own included: marks of outputs that never
    // come back give way, oldest first (never a live run's).
    static constexpr int kMaxMarks = 8;

    explicit CRunMark(CWinApp& store, OpenProcessProc pfnOpenProcess = ::OpenProcess)
        : m_store(store), m_pfnOpenProcess(pfnOpenProcess) {}
    // Lets go of the run's token: a mark left behind now belongs to a run that ended.
    ~CRunMark() = default;
    CRunMark(const CRunMark&) = delete;
    CRunMark& operator=(const CRunMark&) = delete;

    // The marks of runs that never stopped and held `output`, newest first, into `found`; the
    // count. Marks of live runs and of other outputs are left in place. At a start the registry
    // is looked at only when something may be found: at the first start of a load, and again
    // while a look left marks of other runs in place (or this run left its own); a start then
    // costs nothing more than it did without marks. A key that moves to another output always
    // looks.
    int FindUnfinishedRuns(const OutputId& output, bool bAtStart, FoundRunMark (&found)[kMaxMarks]);
    // That run is finished: its mark goes, unless it has been rewritten meanwhile.
    void ForgetRun(const FoundRunMark& mark);

    // This run holds `output`: its mark is kept while there is something to undo there (an own
    // level stored, or the output muted by the plug-in), and removed otherwise. Nothing is
    // written when nothing changed or when the output has no identifier.
    void Keep(const OutputId& output, int nOwnLevel, bool bMuted);
    // This run's stop has undone everything: its mark goes.
    void Remove();
    // This run ends with its mark left in place, as a run that never stopped: a later start of
    // this load may finish it.
    void LetGo() {
        m_bWritten = false;
        m_token.reset();
        m_key.reset();
        m_bLookAtStart = true;
    }

  private:
    enum class Kind { Unreadable, Alive, Elsewhere, Here };
    struct Seen {
        char szName[RUN_MARK_NAME_CHARS];
        ULONGLONG marked;
        Kind kind;
    };
    // The marks looked at in one go; more are left for a later look.
    static constexpr int kMaxSeen = 32;

    // The section's key, held from the first look until the run ends: a mute key then costs
    // one write. A key deleted meanwhile is opened afresh once.
    HKEY Key(bool bCreate);
    bool Read(const char* pszName, RunMarkRecord& record);
    bool Write(const RunMarkRecord& record);
    void Delete(const char* pszName);
    bool IsAlive(const RunMarkRecord& record);
    bool ProcessRuns(DWORD dwProcessId, const FILETIME& created);
    bool TakeToken();
    // Lists the marks of other runs; the count.
    int ListMarks(Seen (&seen)[kMaxSeen]);
    // Removes the oldest marks that may go, so that with this run's own at most kMaxMarks stay.
    void Prune(Seen (&seen)[kMaxSeen], int count);

    CWinApp& m_store;
    OpenProcessProc m_pfnOpenProcess;
    UniqueRegKey m_key;
    UniqueAny<ATOM, CloseWith<ATOM, ::DeleteAtom>> m_token; // while this run may have a mark
    ULARGE_INTEGER m_uRunToken = {};
    FILETIME m_ftMarked = {};
    char m_szName[RUN_MARK_NAME_CHARS] = {}; // this run's value
    bool m_bWritten = false;
    RunMarkRecord m_written = {};
    bool m_bLookAtStart = true;
};
