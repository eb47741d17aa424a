#include "HostLevels.h"

namespace {

const WCHAR kPrefix[] = L"HostVolume ";
const int kPrefixChars = ARRAYSIZE(kPrefix) - 1;
const WCHAR kVolumeOutput[] = L"VolumeOutput";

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

} // namespace

bool CHostLevels::ReadRecord(const OutputId& output, HostLevelRecord& record) {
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

bool CHostLevels::IsVolumeOutput(const OutputId& output) {
    WCHAR text[OutputId::kMaxChars + 1] = {};
    DWORD type = 0;
    DWORD size = 0;
    LONG rc = WithKey(false, [&](HKEY key) {
        size = sizeof text - sizeof(WCHAR); // the end stays
        return RegQueryValueExW(key, kVolumeOutput, nullptr, &type, reinterpret_cast<BYTE*>(text),
                                &size);
    });
    // Anything but a readable identifier says that "Volume" is not known to be this output's.
    return rc == ERROR_SUCCESS && type == REG_SZ && OutputId(text).IsSame(output);
}

void CHostLevels::Store(const OutputId& output, int nLevel, bool bVolumeStored) {
    if (nLevel < 0)
        return;
    if (output.IsEmpty()) {
        // "Volume" now holds a level of an output that cannot be told: it is nobody's own.
        if (bVolumeStored)
            WithKey(false, [](HKEY key) { return RegDeleteValueW(key, kVolumeOutput); });
        return;
    }
    HostLevelRecord record;
    if (!output.IsSame(m_stored) && !ReadRecord(output, record))
        MakeRoom();
    m_stored = output;
    record.nLevel = nLevel;
    GetSystemTimeAsFileTime(&record.ftUsed);
    WCHAR name[kNameChars];
    ValueName(output, name);
    WithKey(true, [&](HKEY key) {
        return RegSetValueExW(key, name, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&record),
                              sizeof record);
    });
    // Where "Volume" was not written it still holds an older level, of the output named before.
    if (!bVolumeStored)
        return;
    LPCWSTR text = output.Text();
    WithKey(true, [&](HKEY key) {
        return RegSetValueExW(key, kVolumeOutput, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              (lstrlenW(text) + 1) * sizeof(WCHAR));
    });
}

void CHostLevels::MakeRoom() {
    // Outputs are added seldom (a device used with the host for the first time), and the list
    // is short: one pass a removal, nothing kept between them.
    for (int removal = 0; removal < 4 * kMaxOutputs; ++removal) {
        WCHAR victim[kNameChars] = {};
        bool victimMalformed = false;
        ULONGLONG victimUsed = 0;
        int count = 0;
        WithKey(false, [&](HKEY key) {
            victim[0] = L'\0';
            count = 0;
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
                if (!HasPrefix(name))
                    continue;
                ++count;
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
        if (count < kMaxOutputs || victim[0] == L'\0')
            return;
        WithKey(false, [&](HKEY key) { return RegDeleteValueW(key, victim); });
    }
}
