// The copy of the plug-in that a field check works on, under a name of its own, so that the
// user's settings and remembered levels are never touched; and what a check reads of it.
#pragma once

#include <windows.h>

#include <string>

// Every check's folder is the temporary folder's "velkora-check-<process id>".
constexpr char CHECK_FOLDER_PREFIX[] = "velkora-check-";

std::string TempFolder();
// Whether the process `pid` still runs (one that cannot be looked at counts as running).
bool ProcessRuns(DWORD pid);

// The copy of the plug-in that a check works on, and everything that goes with its name: the
// temporary folder, the settings file, the registry key of its remembered levels and the
// initialisation file it could fall back on.
struct CheckCopy {
    explicit CheckCopy(DWORD pid);

    std::string registryKey() const { return "software\\Quorvin\\" + appName; }
    std::string iniFile() const;
    // True when nothing of it is left.
    bool remove() const;

    std::string folder, appName, path, settings;
};

// Writes the host's level "Volume" of the copy.
void WriteHostLevel(const CheckCopy& copy, int level);
// A mark of a run is left: any value whose name begins with "OpenRun".
bool MarkLeft(const CheckCopy& copy);
