// The host's level on each output. Windows keeps a level per output, and the host's level must
// not undo that: a session that ended on the speakers at 80% must not start the next one on the
// headphones at 80%. Beside "Volume" (the last host level stored, on whichever output) each
// output used with the host keeps its own, a REG_BINARY value "HostVolume " and the output's
// identifier; "VolumeOutput" (REG_SZ) says which output "Volume" was last stored on. A start on
// an output that has a level of its own puts that one back unless "Volume" is its own.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "../framework/WinApp.h"
#include "OutputId.h"

struct HostLevelRecord {
    LONG nLevel;     // in the back-end's units
    FILETIME ftUsed; // when it was last stored: the least recently used output gives way
};
static_assert(sizeof(HostLevelRecord) == 12, "the stored record's layout");

class CHostLevels {
  public:
    // At most this many outputs are remembered.
    static constexpr int kMaxOutputs = 16;

    explicit CHostLevels(CWinApp& store) : m_store(store) {}
    CHostLevels(const CHostLevels&) = delete;
    CHostLevels& operator=(const CHostLevels&) = delete;

    // The host's level `nLevel` (0 or more) was stored as "Volume" (`bVolumeStored`: the write
    // went through) while the keys drove `output`: it becomes that output's own.
    void Store(const OutputId& output, int nLevel, bool bVolumeStored);
    // The level that a start on `output` puts back in place of "Volume": true when "Volume" was
    // last stored on another output (or it is not known where) and this output has a level of
    // its own that `takes` finds in the back-end's range. Anything malformed counts as none.
    template <typename Takes> bool Find(const OutputId& output, Takes takes, int& nLevel) {
        m_stored = OutputId();
        if (IsVolumeOutput(output)) {
            // Stored with "Volume": the value is there, unless a program removed it since.
            m_stored = output;
            return false;
        }
        HostLevelRecord record;
        if (!ReadRecord(output, record))
            return false;
        m_stored = output;
        if (!takes(static_cast<int>(record.nLevel)))
            return false;
        nLevel = static_cast<int>(record.nLevel);
        return true;
    }

  private:
    // The longest value name of a remembered output, with its end.
    static constexpr int kNameChars = 12 + OutputId::kMaxChars;

    // Calls `use` with the section's key, opened once a load (created when `bCreate`): a start
    // and a stop then cost a read and two writes. A key deleted meanwhile is opened afresh once.
    // The registry's answer, or ERROR_FILE_NOT_FOUND when the key cannot be had (also before the
    // registry is chosen).
    template <typename Use> LONG WithKey(bool bCreate, Use use) {
        LONG rc = ERROR_FILE_NOT_FOUND;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!m_key)
                m_key = m_store.OpenProfileSection("RntSave", bCreate);
            if (!m_key)
                return ERROR_FILE_NOT_FOUND;
            rc = use(m_key.get());
            if (rc != ERROR_KEY_DELETED)
                break;
            m_key.reset();
        }
        return rc;
    }
    bool ReadRecord(const OutputId& output, HostLevelRecord& record);
    bool IsVolumeOutput(const OutputId& output);
    // Makes room for one more output: the malformed values go first, then the least recently
    // used, until fewer than kMaxOutputs are left.
    void MakeRoom();

    CWinApp& m_store;
    UniqueRegKey m_key;
    OutputId m_stored; // an output known at the start to have a value: no room to make for it
};
