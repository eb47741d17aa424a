/*
 * Runs velkora-host as a child whose output and error share one pipe, with its input on a second
 * pipe when asked, while a reader thread appends the output to a string under a mutex. wait and
 * the destructor end with finishReading, which stops the reader and drains what is left, since the
 * pipe's end may never come. TempFiles removes the settings and audio-state files and the
 * remembered levels when made and when destroyed. RunHost runs one host to its end; ExpectLines
 * checks lines appear in order.
 */
#include "HostProcess.h"

#include <gtest/gtest.h>

#include "tests/support/PluginSession.h"

TempFiles::TempFiles(const std::string& name) {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    settings = std::string(temp) + name + ".ini";
    audio = std::string(temp) + name + "-audio.ini";
    // Clearing at construction too keeps files of an earlier run out of this one.
    clear();
}

TempFiles::~TempFiles() {
    clear();
}

void TempFiles::clear() {
    DeleteFileA(settings.c_str());
    DeleteFileA(audio.c_str());
    ForgetRememberedLevels();
}

HostProcess::HostProcess(const std::string& arguments, const TempFiles& files, Input input) {
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE write = nullptr;
    CreatePipe(&m_read, &write, &sa, 0);
    // The child inherits every inheritable handle, so our own ends are made non-inheritable.
    SetHandleInformation(m_read, HANDLE_FLAG_INHERIT, 0);
    HANDLE hostInput = GetStdHandle(STD_INPUT_HANDLE);
    if (input == kPipedInput) {
        CreatePipe(&hostInput, &m_input, &sa, 0);
        SetHandleInformation(m_input, HANDLE_FLAG_INHERIT, 0);
    }
    // The virtual device unless the arguments name another.
    std::string audio = arguments.find("--audio") == std::string::npos ? " --audio virtual" : "";
    std::string command = "\"" + ProgramFolder() + "..\\velkora-host.exe\"" + audio +
                          " --settings \"" + files.settings + "\" --audio-state \"" + files.audio +
                          "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    si.hStdInput = hostInput;
    // Detached: no console of its own, whose process would hold the pipe open.
    m_started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, DETACHED_PROCESS,
                               nullptr, nullptr, &si, &m_process);
    // Our copy of the write end is closed so that only the child and what it started hold one, and
    // ReadFile can see the end.
    CloseHandle(write);
    if (input == kPipedInput)
        CloseHandle(hostInput);
    // Started even when the process was not: with the write end closed, its first read fails and
    // it ends.
    m_reader = CreateThread(nullptr, 0, &HostProcess::ReadLoop, this, 0, nullptr);
}

HostProcess::~HostProcess() {
    closeInput();
    finishReading();
    if (m_started) {
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    CloseHandle(m_reader);
    CloseHandle(m_read);
}

DWORD HostProcess::wait() {
    if (!m_started)
        return 0xFFFFFFFF;
    WaitForSingleObject(m_process.hProcess, 60000);
    DWORD code = 0xFFFFFFFF;
    // A host still running after the minute reports STILL_ACTIVE here.
    GetExitCodeProcess(m_process.hProcess, &code);
    finishReading(); // what the program wrote last may still be in the pipe
    return code;
}

std::string HostProcess::output() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_output;
}

bool HostProcess::waitForOutput(const std::string& text, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    // The tick difference is unsigned, so the timeout holds across the counter wrapping.
    while (GetTickCount() - start < timeoutMs) {
        if (output().find(text) != std::string::npos)
            return true;
        Sleep(20);
    }
    return false;
}

void HostProcess::send(const std::string& line) {
    if (!m_input)
        return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(m_input, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

void HostProcess::closeInput() {
    if (m_input) {
        CloseHandle(m_input);
        m_input = nullptr;
    }
}

void HostProcess::kill() {
    if (!m_started)
        return;
    TerminateProcess(m_process.hProcess, 1);
    WaitForSingleObject(m_process.hProcess, 30000);
}

// Stops the reader once the program has ended, and takes what is still in the pipe. The pipe's
// end may never come: a helper process that Wine starts for the program can inherit its other
// end and outlive it.
void HostProcess::finishReading() {
    if (m_started)
        WaitForSingleObject(m_process.hProcess, 30000);
    // Cancelling is repeated every 10 ms, since a cancel sent before the reader enters ReadFile
    // finds nothing to break.
    while (WaitForSingleObject(m_reader, 10) == WAIT_TIMEOUT)
        CancelSynchronousIo(m_reader);
    char buffer[512];
    DWORD available = 0, got = 0;
    // Reads only what PeekNamedPipe shows is there, so this never blocks on a pipe whose writer
    // lives on.
    while (PeekNamedPipe(m_read, nullptr, 0, nullptr, &available, nullptr) && available > 0 &&
           ReadFile(m_read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_output.append(buffer, got);
    }
}

DWORD WINAPI HostProcess::ReadLoop(void* context) {
    auto* self = static_cast<HostProcess*>(context);
    char buffer[512];
    DWORD got = 0;
    // Ends on the pipe's end, a failed read, or a cancel from finishReading.
    while (ReadFile(self->m_read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        std::lock_guard<std::mutex> lock(self->m_mutex);
        self->m_output.append(buffer, got);
    }
    return 0;
}

HostRun RunHost(const std::string& arguments, const TempFiles& files) {
    HostProcess host(arguments, files);
    DWORD code = host.wait();
    return {code, host.output()};
}

void ExpectLines(const std::string& output, const std::vector<std::string>& lines) {
    // Each search starts after the last match: lines a then b in the output "b a" find a at 2,
    // then seek b from 3 and report it missing; a missing line leaves the position as it was.
    size_t at = 0;
    for (const std::string& line : lines) {
        size_t found = output.find(line, at);
        EXPECT_NE(std::string::npos, found) << "missing, or out of order: " << line << "\n"
                                            << output;
        if (found != std::string::npos)
            at = found + line.size();
    }
}
