#include "RunMark.h"

#include "VolumeSection.h"

namespace {

const char kMarkPrefix[] = "OpenRun";
const int kMarkPrefixChars = sizeof kMarkPrefix - 1;

void TokenName(const ULARGE_INTEGER& token, WCHAR (&name)[40]) {
    wsprintfW(name, L"Velkora run %08lX%08lX", token.HighPart, token.LowPart);
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

ULONGLONG TimeValue(const FILETIME& time) {
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

bool ProcessCreationTime(HANDLE process, FILETIME& created) {
    FILETIME exited, kernel, user;
    return GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
}

bool IsMarkName(const char* pszName) {
    return CompareStringA(LOCALE_INVARIANT, 0, pszName, kMarkPrefixChars, kMarkPrefix,
                          kMarkPrefixChars) == CSTR_EQUAL;
}

void FillProcess(RunMarkRecord& record) {
    record.cbSize = sizeof record;
    record.dwProcessId = GetCurrentProcessId();
    if (!ProcessCreationTime(GetCurrentProcess(), record.ftProcessCreated))
        record.ftProcessCreated = FILETIME{};
}

} // namespace

// Whether another process still runs. An identifier can be reused, and on Wine a process that
// has ended can still be opened: its end and its creation time tell.
bool CRunMark::ProcessRuns(DWORD dwProcessId, const FILETIME& created) {
    UniqueHandle process(
        m_pfnOpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, dwProcessId));
    if (!process)
        // No such process; one that cannot be looked at (another user's, an elevated host) may
        // still run: left alone.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)
        return false;
    FILETIME actual;
    if (!ProcessCreationTime(process.get(), actual))
        return true;
    return SameTime(actual, created);
}

HKEY CRunMark::Key(bool bCreate) {
    if (!m_key)
        m_key = m_store.OpenProfileSection(VOLUME_SECTION, bCreate);
    return m_key.get();
}

bool CRunMark::Read(const char* pszName, RunMarkRecord& record) {
    record = RunMarkRecord{};
    LONG rc = ERROR_FILE_NOT_FOUND;
    DWORD type = 0;
    DWORD size = sizeof record;
    for (int attempt = 0; attempt < 2; ++attempt) {
        HKEY key = Key(false);
        if (!key)
            return false;
        size = sizeof record;
        rc =
            RegQueryValueExA(key, pszName, nullptr, &type, reinterpret_cast<BYTE*>(&record), &size);
        if (rc != ERROR_KEY_DELETED)
            break;
        m_key.reset();
    }
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size != record.cbSize ||
        (size != sizeof record && size != RUN_MARK_FIRST_LAYOUT_SIZE))
        return false;
    if (size == RUN_MARK_FIRST_LAYOUT_SIZE)
        record.ftMarked = FILETIME{};
    // Written by any program that can write the user's registry: checked before it is used.
    return record.output.Text()[OutputId::kMaxChars - 1] == L'\0';
}

bool CRunMark::IsAlive(const RunMarkRecord& record) {
    RunMarkRecord self = {};
    FillProcess(self);
    if (record.dwProcessId != self.dwProcessId ||
        !SameTime(record.ftProcessCreated, self.ftProcessCreated))
        return ProcessRuns(record.dwProcessId, record.ftProcessCreated);
    // A run of this process: alive while a module (this one, or another copy of the plug-in
    // under the same name) holds its token.
    WCHAR name[40];
    TokenName(record.uRunToken, name);
    return FindAtomW(name) != 0;
}

int CRunMark::ListMarks(Seen (&seen)[kMaxSeen]) {
    HKEY key = Key(false);
    if (!key)
        return 0;
    int count = 0;
    for (DWORD index = 0; count < kMaxSeen; ++index) {
        Seen& mark = seen[count];
        DWORD chars = sizeof mark.szName;
        LONG rc =
            RegEnumValueA(key, index, mark.szName, &chars, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA)
            continue; // a name longer than any mark's
        if (rc != ERROR_SUCCESS)
            break;
        if (!IsMarkName(mark.szName) || (m_bWritten && lstrcmpA(mark.szName, m_szName) == 0))
            continue;
        mark.marked = 0;
        mark.kind = Kind::Unreadable;
        ++count;
    }
    return count;
}

void CRunMark::Prune(Seen (&seen)[kMaxSeen], int count) {
    int kept = 0;
    for (int i = 0; i < count; ++i)
        kept += seen[i].kind != Kind::Here;
    // Room for this run's own.
    while (kept > kMaxMarks - 1) {
        int oldest = -1;
        for (int i = 0; i < count; ++i) {
            Kind kind = seen[i].kind;
            if ((kind == Kind::Unreadable || kind == Kind::Elsewhere) &&
                (oldest < 0 || seen[i].marked < seen[oldest].marked))
                oldest = i;
        }
        if (oldest < 0)
            return; // only live runs' marks: none of them goes
        Delete(seen[oldest].szName);
        seen[oldest].kind = Kind::Here; // gone: no longer counted
        --kept;
    }
}

int CRunMark::FindUnfinishedRuns(const OutputId& output, bool bAtStart,
                                 FoundRunMark (&found)[kMaxMarks]) {
    if (bAtStart && !m_bLookAtStart)
        return 0;
    Seen seen[kMaxSeen];
    int count = ListMarks(seen);
    int nFound = 0;
    bool others = false;
    for (int i = 0; i < count; ++i) {
        RunMarkRecord record;
        if (!Read(seen[i].szName, record))
            continue;
        seen[i].marked = TimeValue(record.ftMarked);
        if (IsAlive(record)) {
            seen[i].kind = Kind::Alive;
            others = true;
        } else if (!record.output.IsSame(output) || nFound == kMaxMarks) {
            seen[i].kind = Kind::Elsewhere;
            others = true;
        } else {
            seen[i].kind = Kind::Here;
            FoundRunMark& mark = found[nFound++];
            lstrcpynA(mark.szName, seen[i].szName, sizeof mark.szName);
            mark.record = record;
        }
    }
    Prune(seen, count);
    m_bLookAtStart = others || count == kMaxSeen;
    // Newest first: the oldest run's own level is the last put back, and the one that stays.
    // At most eight: an insertion sort, without the library's sort in the module.
    for (int i = 1; i < nFound; ++i)
        for (int j = i;
             j > 0 && TimeValue(found[j].record.ftMarked) > TimeValue(found[j - 1].record.ftMarked);
             --j) {
            FoundRunMark newer = found[j];
            found[j] = found[j - 1];
            found[j - 1] = newer;
        }
    if (!m_bWritten && nFound == 0)
        m_key.reset();
    return nFound;
}

void CRunMark::ForgetRun(const FoundRunMark& mark) {
    RunMarkRecord now = {};
    if (Read(mark.szName, now) && memcmp(&now, &mark.record, sizeof now) == 0)
        Delete(mark.szName);
    if (!m_bWritten)
        m_key.reset();
}

bool CRunMark::Write(const RunMarkRecord& record) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        HKEY key = Key(true);
        if (!key)
            return false;
        if (RegSetValueExA(key, m_szName, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&record),
                           sizeof record) == ERROR_SUCCESS)
            return true;
        m_key.reset();
    }
    return false;
}

void CRunMark::Delete(const char* pszName) {
    if (HKEY key = Key(false))
        RegDeleteValueA(key, pszName);
}

bool CRunMark::TakeToken() {
    if (m_token)
        return true;
    LARGE_INTEGER counter = {};
    QueryPerformanceCounter(&counter);
    ULARGE_INTEGER token;
    token.QuadPart = static_cast<ULONGLONG>(counter.QuadPart) ^ GetTickCount();
    // Unique among the live runs of this process.
    for (int tries = 0; tries < 16; ++tries, ++token.QuadPart) {
        WCHAR name[40];
        TokenName(token, name);
        if (FindAtomW(name) != 0)
            continue;
        m_token.reset(AddAtomW(name));
        if (!m_token)
            return false; // the atom table is full: no mark rather than one that looks dead
        m_uRunToken = token;
        wsprintfA(m_szName, "%s %lu-%08lX%08lX", kMarkPrefix, GetCurrentProcessId(), token.HighPart,
                  token.LowPart);
        GetSystemTimeAsFileTime(&m_ftMarked);
        return true;
    }
    return false;
}

void CRunMark::Keep(const OutputId& output, int nOwnLevel, bool bMuted) {
    bool wanted = !output.IsEmpty() && (nOwnLevel >= 0 || bMuted);
    if (!wanted) {
        Remove();
        return;
    }
    if (!TakeToken())
        return;
    RunMarkRecord record = {};
    FillProcess(record);
    record.uRunToken = m_uRunToken;
    record.nOwnLevel = nOwnLevel >= 0 ? nOwnLevel : -1;
    record.dwFlags = bMuted ? static_cast<DWORD>(RUN_MARK_MUTED) : 0;
    record.output = output;
    record.ftMarked = m_ftMarked;
    if (m_bWritten && memcmp(&record, &m_written, sizeof record) == 0)
        return;
    if (Write(record)) {
        m_written = record;
        m_bWritten = true;
    }
}

void CRunMark::Remove() {
    if (m_bWritten) {
        Delete(m_szName);
        m_bWritten = false;
    }
    m_token.reset();
    m_key.reset();
}
