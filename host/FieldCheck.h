// velkora-host --check: a short, safe session with the plug-in on the user's own machine, each
// step checked by the host's own look at the output, with a plain report and a verdict.
//
// It never touches the user's settings or remembered levels: it checks a copy of the plug-in
// under a name of its own, in a temporary folder with a settings file of its own, and removes
// the copy, its files and its registry key at the end, also after a failure or Ctrl+C (and a
// check that was killed outright is cleared by the next one). It changes the sound only a
// little: a host level within two steps of the output's own, one step up and one down, a mute
// and its undo; the output is left at its own level and sound state.
#pragma once

#include <string>
#include <vector>

class VirtualOutputs;

struct CheckOptions {
    std::string plugin;
    std::string reportPath; // also write the report here, when given
    bool move = false;      // ask for a change of the default output, and check the keys follow
    unsigned moveSeconds = 30;
};

// Exit statuses of a check.
enum CheckStatus : int {
    kCheckPassed = 0,      // every step held (steps the platform refuses are reported as such)
    kCheckFailed = 1,      // a step did not hold
    kCheckCannotRun = 4,   // no output, or the plug-in cannot be copied or loaded
    kCheckInterrupted = 5, // Ctrl+C: cleaned up, verdict not reached
};

// `outputs`: the virtual device the check runs on, or null for the machine's default output.
int RunFieldCheck(const CheckOptions& options, VirtualOutputs* outputs);
