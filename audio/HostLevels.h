// The host's level on each output. Windows keeps a level per output, and the host's level must
// not undo that: a session that ended on the speakers at 80% must not start the next one on the
// headphones at 80%.
//
// The rule, for a start and a move alike: while the host runs, an output plays at the host's
// level for it; an output the host has never played on (or whose record gave way) keeps the level
// it has. Only where nothing says which output "Volume" belongs to (values left by a version
// before the per-output levels) does a start put back "Volume" as it always did.
//
// The values, under the section's key:
// - "Volume": the last host level stored, on whichever output (as before the per-output levels).
// - "HostVolume " and an output's identifier: that output's own, a REG_BINARY of the level and
//   when it was stored; at most kMaxOutputs of them, the least recently stored giving way.
// - "VolumeOutput": REG_SZ, the level stored as "Volume", a space and the identifier of the output
//   it was stored on. It names that output only while "Volume" holds that very level, so that a
//   write that failed, or two hosts that stored at once, can never make one output's level pass
//   for another's: they leave "not known where", and each output then has its own record.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "../framework/WinApp.h"
#include "OutputId.h"
#include "VolumeSection.h"

struct HostLevelRecord {
    LONG nLevel;     // in the back-end's units
    FILETIME ftUsed; // when it was last stored: the least recently used output gives way
};
static_assert(sizeof(HostLevelRecord) == 12, "the stored record's layout");

// What "VolumeOutput" says of an output.
enum class VolumeOwner {
    Unknown, // absent or unreadable: values of a version before the per-output levels
    This,    // "Volume" holds this output's level
    Other,   // another output's, or an output that cannot be told, or it does not agree
};

// What a start or a move knows when it chooses.
struct HostLevelFacts {
    bool bAtStart = true;
    bool bOneOutput = false; // the back-end keeps one output (the mixer on Windows XP)
    bool bIdentified = true; // the output has an identifier
    VolumeOwner owner = VolumeOwner::Unknown;
    bool bVolume = false; // "Volume" was read
    int nVolume = 0;
    bool bOwnRecord = false; // the output's own record was read and is in the back-end's range
    int nOwnRecord = 0;
};

struct HostLevelChoice {
    bool bSet = false; // false: the output keeps the level it has
    int nLevel = 0;
};

// The rule, in one place.
HostLevelChoice ChooseHostLevel(const HostLevelFacts& facts);

// The registry's write, which no platform refuses for one named value on demand: the plug-in
// uses the system's, tests a stand-in.
struct HostLevelCalls {
    decltype(&::RegSetValueExW) pfnSetValue = ::RegSetValueExW;
};

class CHostLevels {
  public:
    // At most this many outputs are remembered.
    static constexpr int kMaxOutputs = 16;

    explicit CHostLevels(CWinApp& store, const HostLevelCalls& calls = HostLevelCalls())
        : m_store(store), m_calls(calls) {}
    CHostLevels(const CHostLevels&) = delete;
    CHostLevels& operator=(const CHostLevels&) = delete;

    // The host's level for `output` at a start (`bAtStart`) or a move, read from the store;
    // `bOneOutput` for a back-end that keeps one output. A record whose level `takes` refuses
    // (outside the back-end's range) counts as none.
    template <typename Takes>
    HostLevelChoice Choose(const OutputId& output, bool bAtStart, bool bOneOutput, Takes takes) {
        HostLevelFacts facts = ReadFacts(output, bAtStart, bOneOutput);
        if (facts.bOwnRecord && !takes(facts.nOwnRecord))
            facts.bOwnRecord = false;
        return ChooseHostLevel(facts);
    }

    // The host's level `nLevel` (0 or more) on `output`, at a stop or when the keys leave it: its
    // own record, "Volume" and "VolumeOutput", in that order, so that whatever write fails, or
    // whatever another host writes meanwhile, the values never make one output's level pass for
    // another's. False when "Volume" could not be written.
    bool Store(const OutputId& output, int nLevel);

  private:
    // The longest value name of a remembered output, with its end.
    static constexpr int kNameChars = 12 + OutputId::kMaxChars;

    // Calls `use` with the section's key, opened once a load (created when `bCreate`): a start
    // and a stop then cost a few reads and writes. A key deleted meanwhile is opened afresh once.
    // The registry's answer, or ERROR_FILE_NOT_FOUND when the key cannot be had (also before the
    // registry is chosen).
    template <typename Use> LONG WithKey(bool bCreate, Use use) {
        LONG rc = ERROR_FILE_NOT_FOUND;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!m_key)
                m_key = m_store.OpenProfileSection(VOLUME_SECTION, bCreate);
            if (!m_key)
                return ERROR_FILE_NOT_FOUND;
            rc = use(m_key.get());
            if (rc != ERROR_KEY_DELETED)
                break;
            m_key.reset();
        }
        return rc;
    }
    // What the rule looks at, each value read only where it looks (a move costs two reads); the
    // record's level not yet checked against the back-end's range.
    HostLevelFacts ReadFacts(const OutputId& output, bool bAtStart, bool bOneOutput);
    bool ReadRecord(const OutputId& output, HostLevelRecord& record);
    // What "VolumeOutput" says of `output`: This when it names it, with the level it gives in
    // `nNamed` (to be checked against "Volume").
    VolumeOwner ReadOwner(const OutputId& output, int& nNamed);
    // "Volume": a whole REG_DWORD, as the profile functions read it; -1 when there is none.
    int ReadVolume();
    // Makes room for `output`'s record, which is to be written: the malformed values of other
    // outputs go first, then the least recently stored, until fewer than kMaxOutputs others are
    // left. Counts the records it reads.
    void MakeRoom(const OutputId& output);

    CWinApp& m_store;
    HostLevelCalls m_calls;
    UniqueRegKey m_key;
};
