// velkora-host as a user runs it: a child process with its own settings and audio state files,
// its output collected as it comes. Commands go on its command line, or, for a host that is to
// keep running while a test does something else, one line at a time to its standard input.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <vector>

// The host's settings and audio state files in the temporary folder, and no remembered levels,
// before and after. `name` tells the files of two hosts apart.
class TempFiles {
  public:
    explicit TempFiles(const std::string& name = "velkora-host-test");
    ~TempFiles();
    void clear();
    std::string settings, audio;
};

class HostProcess {
  public:
    enum Input { kNoInput, kPipedInput };
    HostProcess(const std::string& arguments, const TempFiles& files, Input input = kNoInput);
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Waits for the end: the exit code, or 0xFFFFFFFF.
    DWORD wait();
    std::string output();
    bool waitForOutput(const std::string& text, DWORD timeoutMs = 15000);

    // Piped input only: sends one line of commands; closing the input ends the host as 'quit'.
    void send(const std::string& line);
    void closeInput();
    // Ends the process from outside, as the task manager does.
    void kill();
    DWORD processId() const { return m_process.dwProcessId; }

  private:
    void finishReading();
    static DWORD WINAPI ReadLoop(void* context);

    HANDLE m_read = nullptr;
    HANDLE m_input = nullptr; // our end of the host's standard input
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
    std::mutex m_mutex;
    std::string m_output;
    HANDLE m_reader = nullptr;
};

struct HostRun {
    DWORD code;
    std::string output;
};

HostRun RunHost(const std::string& arguments, const TempFiles& files);

// Each line found in the output, in this order.
void ExpectLines(const std::string& output, const std::vector<std::string>& lines);
