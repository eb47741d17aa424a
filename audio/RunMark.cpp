#include "RunMark.h"

namespace {

const char kSection[] = "RntSave";
const char kMark[] = "OpenRun";

void TokenName(const ULARGE_INTEGER& token, WCHAR (&name)[40]) {
    wsprintfW(name, L"Velkora run %08lX%08lX", token.HighPart, token.LowPart);
}

bool SameTime(const FILETIME& a, const FILETIME& b) {
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

bool ProcessCreationTime(HANDLE process, FILETIME& created) {
    FILETIME exited, kernel, user;
    return GetProcessTimes(process, &created, &exited, &kernel, &user) != FALSE;
}

// Whether another process still runs. An identifier can be reused, and on Wine a process that
// has ended can still be opened: its end and its creation time tell.
bool ProcessRuns(DWORD dwProcessId, const FILETIME& created) {
    UniqueAny<HANDLE, CloseWith<HANDLE, ::CloseHandle>> process(
        OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, dwProcessId));
    if (!process)
        // No such process; a process that cannot be looked at may still run: left alone.
        return GetLastError() != ERROR_INVALID_PARAMETER;
    if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0)
        return false;
    FILETIME actual;
    if (!ProcessCreationTime(process.get(), actual))
        return true;
    return SameTime(actual, created);
}

} // namespace

void CRunMark::FillProcess(RunMarkRecord& record) {
    record.cbSize = sizeof record;
    record.dwProcessId = GetCurrentProcessId();
    if (!ProcessCreationTime(GetCurrentProcess(), record.ftProcessCreated))
        record.ftProcessCreated = FILETIME{};
}

HKEY CRunMark::Key(bool bCreate) {
    if (!m_key)
        m_key = m_store.OpenProfileSection(kSection, bCreate);
    return m_key.get();
}

bool CRunMark::Read(RunMarkRecord& record) {
    LONG rc = ERROR_FILE_NOT_FOUND;
    DWORD type = 0;
    DWORD size = sizeof record;
    for (int attempt = 0; attempt < 2; ++attempt) {
        HKEY key = Key(false);
        if (!key)
            return false;
        size = sizeof record;
        rc = RegQueryValueExA(key, kMark, nullptr, &type, reinterpret_cast<BYTE*>(&record), &size);
        if (rc != ERROR_KEY_DELETED)
            break;
        m_key.reset();
    }
    if (rc != ERROR_SUCCESS || type != REG_BINARY || size != sizeof record)
        return false;
    // Written by any program that can write the user's registry: checked before it is used.
    WCHAR last = record.output.Text()[OutputId::kMaxChars - 1];
    return record.cbSize == sizeof record && last == L'\0';
}

bool CRunMark::IsOwn(const RunMarkRecord& record) const {
    return m_token && record.dwProcessId == GetCurrentProcessId() &&
           record.uRunToken.QuadPart == m_uRunToken.QuadPart;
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

bool CRunMark::FindUnfinishedRun(RunMarkRecord& record) {
    if (!m_bLookAtStart)
        return false;
    if (!Read(record) || IsOwn(record)) {
        m_bLookAtStart = false;
        return false;
    }
    if (IsAlive(record))
        return false; // looked at again by the next start
    m_bLookAtStart = false;
    return true;
}

bool CRunMark::Write(const RunMarkRecord& record) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        HKEY key = Key(true);
        if (!key)
            return false;
        if (RegSetValueExA(key, kMark, 0, REG_BINARY, reinterpret_cast<const BYTE*>(&record),
                           sizeof record) == ERROR_SUCCESS)
            return true;
        m_key.reset();
    }
    return false;
}

void CRunMark::Delete() {
    if (HKEY key = Key(false))
        RegDeleteValueA(key, kMark);
}

void CRunMark::ForgetRun(const RunMarkRecord& record) {
    RunMarkRecord now = {};
    if (Read(now) && memcmp(&now, &record, sizeof now) == 0)
        Delete();
    if (!m_bWritten)
        m_key.reset();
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
    if (m_bWritten && memcmp(&record, &m_written, sizeof record) == 0)
        return;
    // Another host that runs at the same time keeps its mark: its own stop removes it.
    RunMarkRecord there = {};
    if (!m_bWritten && Read(there) && !IsOwn(there) && IsAlive(there))
        return;
    if (Write(record)) {
        m_written = record;
        m_bWritten = true;
    }
}

void CRunMark::Remove() {
    if (m_bWritten) {
        RunMarkRecord there = {};
        if (Read(there) && IsOwn(there))
            Delete();
        m_bWritten = false;
    }
    m_token.reset();
    m_key.reset();
}
