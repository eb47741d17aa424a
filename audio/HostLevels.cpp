#include "HostLevels.h"

namespace {

const WCHAR kPrefix[] = L"HostVolume ";
const int kPrefixChars = ARRAYSIZE(kPrefix) - 1;
const WCHAR kVolume[] = L"Volume";
const WCHAR kVolumeOutput[] = L"VolumeOutput";
// "VolumeOutput"'s text: up to ten digits, a space and an identifier, with its end.
const int kOwnerChars = 11 + OutputId::kMaxChars + 1;

template <int N> void ValueName(const OutputId& output, WCHAR (&name)[N]) {
    static_assert(N >= kPrefixChars + OutputId::kMaxChars, "room for every identifier");
    lstrcpyW(name, kPrefix);
    lstrcatW(name, output.Text());
}

bool HasPrefix(LPCWSTR pszName) {
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, pszName, kPrefixChars, kPrefix,
                          kPrefixChars) == CSTR_EQUAL;
}

ULONGLONG TimeValue(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

// "<level> <identifier>": false for any other text (a bare identifier, as the first version of the
// per-output levels wrote, says nothing that can be checked).
bool ParseOwner(LPCWSTR pszText, int& nLevel, LPCWSTR& pszOutput) {
    int digits = 0;
    LONGLONG level = 0;
    for (; pszText[digits] >= L'0' && pszText[digits] <= L'9'; ++digits) {
        if (digits == 10)
            return false;
        level = level * 10 + (pszText[digits] - L'0');
    }
    if (digits == 0 || pszText[digits] != L' ' || level > 0x7FFFFFFF)
        return false;
    nLevel = static_cast<int>(level);
    pszOutput = pszText + digits + 1;
    return true;
}

} // namespace

HostLevelChoice ChooseHostLevel(const HostLevelFacts& facts) {
    HostLevelChoice choice;
    auto take = [&choice](int nLevel) {
        choice.bSet = true;
        choice.nLevel = nLevel;
        return choice;
    };
    // One output, or one that cannot be told apart from another: "Volume" is its level, as it
    // always was.
    if (facts.bOneOutput || !facts.bIdentified)
        return facts.bAtStart && facts.bVolume ? take(facts.nVolume) : choice;
    // "Volume" holds this output's level: the newest of its own (its record may have failed).
    if (facts.owner == VolumeOwner::This && facts.bVolume)
        return take(facts.nVolume);
    if (facts.bOwnRecord)
        return take(facts.nOwnRecord);
    // Values from before the per-output levels: "Volume" was the host's level everywhere.
    if (facts.owner == VolumeOwner::Unknown && facts.bAtStart && facts.bVolume)
        return take(facts.nVolume);
    return choice; // never played on with the host: its own level stays
}

HostLevelFacts CHostLevels::ReadFacts(const OutputId& output, bool bAtStart, bool bOneOutput) {
    HostLevelFacts facts;
    facts.bAtStart = bAtStart;
    facts.bOneOutput = bOneOutput;
    facts.bIdentified = !output.IsEmpty();
    int named = -1;
    facts.owner = ReadOwner(output, named);
    if (bOneOutput || !facts.bIdentified || facts.owner != VolumeOwner::Other) {
        facts.nVolume = ReadVolume();
        facts.bVolume = facts.nVolume >= 0;
    }
    // "VolumeOutput" names this output only while "Volume" holds the level it gives.
    if (facts.owner == VolumeOwner::This && (!facts.bVolume || facts.nVolume != named))
        facts.owner = VolumeOwner::Other;
    if (facts.owner != VolumeOwner::This) {
        HostLevelRecord record;
        facts.bOwnRecord = ReadRecord(output, record);
        facts.nOwnRecord = static_cast<int>(record.nLevel);
    }
    return facts;
}

bool CHostLevels::ReadRecord(const OutputId& output, HostLevelRecord& record) {
    record.nLevel = -1;
    if (output.IsEmpty())
        return false;
    WCHAR name[kNameChars];
    ValueName(output, name);
    DWORD type = 0;
    DWORD size = sizeof record;
    LONG rc = WithKey(false, [&](HKEY key) {
        size = sizeof record;
        return RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&record), &size);
    });
    // Written by any program that can write the user's registry: another type or size is none.
    return rc == ERROR_SUCCESS && type == REG_BINARY && size == sizeof record && record.nLevel >= 0;
}

VolumeOwner CHostLevels::ReadOwner(const OutputId& output, int& nNamed) {
    WCHAR text[kOwnerChars] = {};
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = WithKey(false, [&](HKEY key) {
        size = sizeof text - sizeof(WCHAR); // the end stays, whatever the value holds
        return RegQueryValueExW(key, kVolumeOutput, nullptr, &type, reinterpret_cast<BYTE*>(text),
                                &size);
    });
    // Longer than any identifier (ERROR_MORE_DATA), another type, or no end within the value.
    if (rc != ERROR_SUCCESS || type != REG_SZ || size < sizeof(WCHAR) ||
        text[size / sizeof(WCHAR) - 1] != L'\0')
        return VolumeOwner::Unknown;
    LPCWSTR named = nullptr;
    if (!ParseOwner(text, nNamed, named) || output.IsEmpty() || lstrcmpW(named, output.Text()) != 0)
        return VolumeOwner::Other;
    return VolumeOwner::This;
}

int CHostLevels::ReadVolume() {
    DWORD value = 0, type = 0, size = 0;
    LONG rc = WithKey(false, [&](HKEY key) {
        size = sizeof value;
        return RegQueryValueExW(key, kVolume, nullptr, &type, reinterpret_cast<BYTE*>(&value),
                                &size);
    });
    // Only a whole DWORD counts, as for the profile functions.
    return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value
               ? static_cast<int>(value)
               : -1;
}

bool CHostLevels::Store(const OutputId& output, int nLevel) {
    if (nLevel < 0)
        return false;
    if (!output.IsEmpty()) {
        HostLevelRecord record;
        if (!ReadRecord(output, record))
            MakeRoom(output);
        record.nLevel = nLevel;
        GetSystemTimeAsFileTime(&record.ftUsed);
        WCHAR name[kNameChars];
        ValueName(output, name);
        WithKey(true, [&](HKEY key) {
            return m_calls.pfnSetValue(key, name, 0, REG_BINARY,
                                       reinterpret_cast<const BYTE*>(&record), sizeof record);
        });
    }
    DWORD volume = static_cast<DWORD>(nLevel);
    bool stored =
        WithKey(true, [&](HKEY key) {
            return m_calls.pfnSetValue(key, kVolume, 0, REG_DWORD,
                                       reinterpret_cast<const BYTE*>(&volume), sizeof volume);
        }) == ERROR_SUCCESS;
    // Written whether "Volume" went in or not: it names the output only while "Volume" holds this
    // level. An output that cannot be told is named by none.
    WCHAR text[kOwnerChars];
    int used = wsprintfW(text, L"%d ", nLevel);
    lstrcpynW(text + used, output.Text(), kOwnerChars - used);
    WithKey(true, [&](HKEY key) {
        return m_calls.pfnSetValue(key, kVolumeOutput, 0, REG_SZ,
                                   reinterpret_cast<const BYTE*>(text),
                                   (lstrlenW(text) + 1) * sizeof(WCHAR));
    });
    return stored;
}

void CHostLevels::MakeRoom(const OutputId& output) {
    WCHAR own[kNameChars];
    ValueName(output, own);
    // Outputs are added seldom (a device used with the host for the first time), and the list
    // is short: one pass a removal, nothing kept between them.
    for (int removal = 0; removal < 4 * kMaxOutputs; ++removal) {
        WCHAR victim[kNameChars] = {};
        bool victimMalformed = false;
        ULONGLONG victimUsed = 0;
        int others = 0;
        WithKey(false, [&](HKEY key) {
            victim[0] = L'\0';
            others = 0;
            for (DWORD index = 0;; ++index) {
                WCHAR name[kNameChars];
                DWORD chars = ARRAYSIZE(name);
                DWORD type = 0;
                DWORD size = 0;
                LONG rc = RegEnumValueW(key, index, name, &chars, nullptr, &type, nullptr, &size);
                if (rc == ERROR_MORE_DATA)
                    continue; // a name longer than any output's
                if (rc != ERROR_SUCCESS)
                    return rc;
                // This output's own (sound or not) is about to be written over.
                if (!HasPrefix(name) || CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, name, -1,
                                                       own, -1) == CSTR_EQUAL)
                    continue;
                ++others;
                HostLevelRecord record = {};
                DWORD read = sizeof record;
                bool malformed =
                    type != REG_BINARY || size != sizeof record || name[kPrefixChars] == L'\0' ||
                    lstrlenW(name + kPrefixChars) >= OutputId::kMaxChars ||
                    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&record),
                                     &read) != ERROR_SUCCESS ||
                    record.nLevel < 0;
                ULONGLONG used = TimeValue(record.ftUsed);
                if (victim[0] == L'\0' || (malformed && !victimMalformed) ||
                    (malformed == victimMalformed && used < victimUsed)) {
                    lstrcpyW(victim, name);
                    victimMalformed = malformed;
                    victimUsed = used;
                }
            }
        });
        if (others < kMaxOutputs || victim[0] == L'\0')
            return;
        WithKey(false, [&](HKEY key) { return RegDeleteValueW(key, victim); });
    }
}
