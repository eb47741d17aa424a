/*
 * Starts a program from its command line, waits a bounded time, and reduces how it ended to one
 * exit code.
 */
#include "ChildProcess.h"

DWORD RunAndWait(const std::string& commandLine, DWORD timeoutMs) {
    // CreateProcessA may write into the command buffer, so it gets a modifiable copy.
    std::string command = commandLine;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return 0xFFFFFFFF;
    DWORD code = 0xFFFFFFFF;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}
