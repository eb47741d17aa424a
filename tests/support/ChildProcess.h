// Runs another program of the build and tells how it ended.
#pragma once

#include <windows.h>

#include <string>

// Runs the command line and waits for the program's end: its exit code, or 0xFFFFFFFF when it
// could not be started or did not end in time.
DWORD RunAndWait(const std::string& commandLine, DWORD timeoutMs = 60000);
