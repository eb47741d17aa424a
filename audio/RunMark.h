// The mark of a run that has something to undo at its stop: which output it holds, the output's
// own level that it stored, and whether it muted the output. It lives beside the remembered
// levels, as the REG_BINARY value "OpenRun", from the moment there is something to undo until
// the stop has undone it. A host that dies, or unloads the plug-in without a stop, leaves it
// behind: the next start finds it and finishes that run's stop.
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
    DWORD cbSize; // sizeof(RunMarkRecord): a record of another layout is no mark
    DWORD dwProcessId;
    FILETIME ftProcessCreated;
    ULARGE_INTEGER uRunToken; // tells the runs of one process apart
    LONG nOwnLevel;           // the level to put back; -1 when the run stored none
    DWORD dwFlags;            // RUN_MARK_MUTED
    OutputId output;
};
static_assert(sizeof(RunMarkRecord) == 32 + sizeof(OutputId), "the stored record's layout");

enum : DWORD { RUN_MARK_MUTED = 0x1 };

class CRunMark {
  public:
    explicit CRunMark(CWinApp& store) : m_store(store) {}
    // Lets go of the run's token: a mark left behind now belongs to a run that ended.
    ~CRunMark() = default;
    CRunMark(const CRunMark&) = delete;
    CRunMark& operator=(const CRunMark&) = delete;

    // The mark of a run that never stopped, if one is there: true and the record. A mark of a
    // run that is still alive (another host at the same time) is not reported. A run that dies
    // leaves its mark for a module loaded after it, so the registry is looked at by the first
    // start of a load, and by later ones only while another host's live run holds the mark:
    // a start then costs nothing more than it did without marks.
    bool FindUnfinishedRun(RunMarkRecord& record);
    // That run is finished: its mark goes, unless it has been replaced meanwhile.
    void ForgetRun(const RunMarkRecord& record);

    // This run holds `output`: a mark is kept while there is something to undo there (an own
    // level stored, or the output muted by the plug-in), and removed otherwise. Nothing is
    // written when nothing changed, when the output has no identifier, or while another live
    // run's mark is there.
    void Keep(const OutputId& output, int nOwnLevel, bool bMuted);
    // This run's stop has undone everything: its mark goes.
    void Remove();
    // This run ends with its mark left in place, as a run that never stopped.
    void LetGo() {
        m_bWritten = false;
        m_token.reset();
        m_key.reset();
    }

  private:
    // The section's key, held from the first look until the run ends: a mute key then costs
    // one write. A key deleted meanwhile is opened afresh once.
    HKEY Key(bool bCreate);
    bool Read(RunMarkRecord& record);
    bool Write(const RunMarkRecord& record);
    void Delete();
    bool IsOwn(const RunMarkRecord& record) const;
    bool IsAlive(const RunMarkRecord& record);
    bool TakeToken();
    void FillProcess(RunMarkRecord& record);

    CWinApp& m_store;
    UniqueRegKey m_key;
    UniqueAny<ATOM, CloseWith<ATOM, ::DeleteAtom>> m_token; // while this run may have a mark
    ULARGE_INTEGER m_uRunToken = {};
    bool m_bWritten = false;
    RunMarkRecord m_written = {};
    bool m_bLookAtStart = true;
};
