// velkora-host --check as a user runs it: on the virtual device every step holds; a plug-in with
// a fault fails the step it breaks; on Wine's own output the refused level change is the
// platform's; the user's own settings and remembered levels are never touched, and nothing of
// the check's copy is left behind, also after a check that was killed.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/HostProcess.h"
#include "tests/support/PluginSession.h"

namespace {

std::string Temp() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// What is left of checks: their temporary folders and their registry keys.
std::vector<std::string> Leftovers() {
    std::vector<std::string> left;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((Temp() + "velkora-check-*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            left.push_back(found.cFileName);
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    HKEY company = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quorvin", 0, KEY_READ, &company) ==
        ERROR_SUCCESS) {
        char name[MAX_PATH];
        for (DWORD i = 0;; ++i) {
            DWORD size = sizeof name;
            if (RegEnumKeyExA(company, i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            if (std::string(name).rfind("VelkoraCheck", 0) == 0)
                left.push_back(std::string("HKCU\\software\\Quorvin\\") + name);
        }
        RegCloseKey(company);
    }
    return left;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The first output's level and mute state, as the virtual device keeps them between runs.
void ExpectFirstOutput(const TempFiles& files, int level, bool muted) {
    EXPECT_EQ(static_cast<UINT>(level),
              GetPrivateProfileIntA("Device", "Level", -1, files.audio.c_str()));
    EXPECT_EQ(muted ? 1u : 0u, GetPrivateProfileIntA("Device", "Muted", -1, files.audio.c_str()));
}

// Removes a folder of files.
void RemoveFolder(const std::string& folder) {
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do
            DeleteFileA((folder + found.cFileName).c_str());
        while (FindNextFileA(search, &found));
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

// Removes what earlier runs by hand may have left on the bench.
void RemoveLeftovers() {
    for (const std::string& left : Leftovers()) {
        if (left.rfind("HKCU\\", 0) == 0) {
            RegDeleteTreeA(HKEY_CURRENT_USER, left.substr(5).c_str());
            continue;
        }
        RemoveFolder(Temp() + left + "\\");
    }
}

class FieldCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        RemoveLeftovers();
        ASSERT_EQ(std::vector<std::string>{}, Leftovers());
    }
    void TearDown() override {
        EXPECT_EQ(std::vector<std::string>{}, Leftovers()) << "nothing of a check is left";
    }
    TempFiles files{"velkora-fieldcheck-test"};
};

TEST_F(FieldCheck, EveryStepHoldsOnTheVirtualDevice) {
    const std::vector<std::string> session = {
        "output: \"Virtual output 1\", {0.0.0.00000000}.{velkora-virtual-output-1}",
        "output before the check: 50% (level 5000), sound on",
        "the output takes level changes",
        "[ok]       load: query answers 256, description \"Velkora v1.3.0\", file version 1.3.0.0",
        // The host's level two steps below the output's own: a wrong restore shows, quietly.
        "[ok]       start (remember on, host level 4600): 46% (level 4600), sound on; log: "
        "Volume Saved: 5000; Volume Restored: 4600",
        "[ok]       key up: 48% (level 4800), sound on",
        // The level display, as the user sees it after the key.
        "[ok]       display: \"Volume 48%, Virtual output 1\" on the foreground window's "
        "monitor, the focus kept",
        "[ok]       key down: 46% (level 4600), sound on",
        "[ok]       key mute: 46% (level 4600), muted",
        "[ok]       key mute again: 46% (level 4600), sound on",
        "[ok]       display gone: faded out after the last key",
    };
    const std::vector<std::string> end = {
        "[ok]       released: 0 notification registrations, 0 references held on the device, "
        "no mark left",
        "[ok]       unload: the module is gone",
        "[ok]       clean-up: the copy, its settings and its registry key are removed",
    };
    struct Case {
        const char* options;
        std::vector<std::string> steps;
        std::string verdict;
    } const cases[] = {
        {"",
         {"[ok]       stop: 50% (level 5000), sound on; back at the output's own level; log: "
          "Exit Volume Saved: 4600; Exit Volume Restored: 5000"},
         "verdict: PASSED: every step held (12 checked)"},
        // The virtual device's default moves for the user: the key follows it.
        {"--move",
         {"the virtual device's default moves to its other output",
          "[ok]       key down, after the move to \"Virtual output 2\": 68% (level 6800), sound "
          "on; log: Exit Volume Saved: 4600; Exit Volume Restored: 5000; Volume Saved: 7000",
          "[ok]       stop: 70% (level 7000), sound on",
          "[ok]       stop, the first output: 50% (level 5000), sound on"},
         "verdict: PASSED: every step held (14 checked)"},
    };
    std::string report = Temp() + "velkora-check-report.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options);
        files.clear();
        DeleteFileA(report.c_str());
        HostRun run = RunHost(std::string("--check --audio virtual ") + c.options + " --report \"" +
                                  report + "\"",
                              files);
        EXPECT_EQ(0u, run.code) << run.output;
        std::vector<std::string> lines = session;
        lines.insert(lines.end(), c.steps.begin(), c.steps.end());
        lines.insert(lines.end(), end.begin(), end.end());
        lines.push_back(c.verdict);
        ExpectLines(run.output, lines);
        EXPECT_EQ(std::string::npos, run.output.find("[FAILED]")) << run.output;
        ExpectFirstOutput(files, 5000, false);

        // The report file holds the same, and where it ran.
        std::string written = ReadFile(report);
        ExpectLines(written, {"Velkora field check", "Windows 6.1", "under Wine",
                              "a 32-bit host on 32-bit Windows (no WOW64)", "back-end: Core Audio",
                              "Virtual output 1"});
        ExpectLines(written, lines);
    }
    DeleteFileA(report.c_str());
}

TEST_F(FieldCheck, AnOutputMutedBeforeTheCheckIsLeftMuted) {
    WritePrivateProfileStringA("Device", "Muted", "1", files.audio.c_str());
    HostRun run = RunHost("--check --audio virtual", files);
    EXPECT_EQ(0u, run.code) << run.output;
    ExpectLines(run.output,
                {"output before the check: 50% (level 5000), muted",
                 "[ok]       start (remember on, host level 4600): 46% (level 4600), muted",
                 "[ok]       key up: 48% (level 4800), muted",
                 "[ok]       key down: 46% (level 4600), muted",
                 "[ok]       key mute: 46% (level 4600), muted",
                 "[ok]       key mute again: 46% (level 4600), sound on",
                 "[ok]       stop: 50% (level 5000), sound on",
                 "the host put the output back as it found it: 50% (level 5000), muted",
                 "verdict: PASSED"});
    ExpectFirstOutput(files, 5000, true);
}

TEST_F(FieldCheck, APluginWithAFaultFailsTheStepItBreaks) {
    std::string bad = ProgramFolder() + "bad_plugin.kpl";
    SetEnvironmentVariableA("VELKORA_REAL_PLUGIN", PluginPath().c_str());
    std::string report = Temp() + "velkora-check-report.txt";
    struct Case {
        const char* fault;
        std::vector<std::string> failure; // in the output and the report, in this order
        int failures; // the steps that fail: the broken one, and what follows from it
        bool putBack; // the host had to put the output back
    } const cases[] = {
        {"no-stop",
         {"[FAILED]   stop: expected the log to end with Exit Volume Restored: 5000, seen no log "
          "line"},
         2, // and "released": the plug-in was never stopped, so its registration stays
         true},
        {"stays-muted",
         {"[FAILED]   key mute again: expected level 4600, sound on, seen 46% (level 4600), "
          "muted"},
         1,
         false},
        // Each later step expects its level from the one before: all four key steps fail.
        {"wrong-step",
         {"[FAILED]   key up: expected level 4800, sound on, seen 50% (level 5000), sound on"},
         4,
         false},
        {"no-put-back",
         {"[FAILED]   stop: expected level 5000, sound on, seen 46% (level 4600), sound on; back "
          "at the output's own level; log: Exit Volume Saved: 4600; Exit Volume Restored: 5000"},
         1,
         true},
        // Told before the clean-up takes the mark away with the copy's key.
        {"keeps-mark",
         {"[FAILED]   released: 0 notification registrations, 0 references held on the device, "
          "a mark of an unfinished run left",
          "[ok]       clean-up: the copy, its settings and its registry key are removed"},
         1,
         false},
        // A display of the plug-in's that says the wrong thing or takes the foreground.
        {"display-wrong-level",
         {"[FAILED]   display: expected \"Volume 48%, Virtual output 1\", seen \"Volume 55%, "
          "Virtual output 1\""},
         1,
         false},
        {"display-no-name",
         {"[FAILED]   display: expected \"Volume 48%, Virtual output 1\", seen \"Volume 48%\""},
         1,
         false},
        {"display-takes-focus", {"[FAILED]   display: it took the foreground"}, 1, false},
        {"display-under-taskbar",
         {"[FAILED]   display: not inside the work area of the foreground window's monitor"},
         1,
         false},
        {"display-never-goes",
         {"[FAILED]   display gone: still up 5 s after the last key"},
         1,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        files.clear();
        DeleteFileA(report.c_str());
        SetEnvironmentVariableA("VELKORA_BAD_PLUGIN", c.fault);
        HostRun run = RunHost(
            "--check --audio virtual --plugin \"" + bad + "\" --report \"" + report + "\"", files);
        EXPECT_EQ(1u, run.code) << run.output;
        std::vector<std::string> lines = c.failure;
        lines.push_back("verdict: FAILED");
        ExpectLines(run.output, lines);
        ExpectLines(ReadFile(report), lines);
        EXPECT_EQ(c.failures, Count(run.output, "[FAILED]   ")) << run.output;
        // Whatever the plug-in left, the host puts the user's output back as it found it.
        EXPECT_EQ(c.putBack, run.output.find("the host put the output back as it found it: 50% "
                                             "(level 5000), sound on") != std::string::npos)
            << run.output;
        ExpectFirstOutput(files, 5000, false);
    }
    DeleteFileA(report.c_str());
    SetEnvironmentVariableA("VELKORA_BAD_PLUGIN", nullptr);
    SetEnvironmentVariableA("VELKORA_REAL_PLUGIN", nullptr);
    RemoveFolder(Temp() + "velkora-bad-plugin\\");
}

TEST_F(FieldCheck, OnWinesOwnOutputTheRefusedLevelChangeIsThePlatforms) {
    HostRun run = RunHost("--check --audio system", files);
    EXPECT_EQ(0u, run.code) << run.output;
    ExpectLines(run.output,
                {"the output refuses level changes (0x80004001): level steps cannot be checked on "
                 "this platform",
                 "[ok]       load: query answers 256",
                 "[platform] key up: 100% (level 10000), sound on (this platform cannot show the "
                 "level",
                 "not the plug-in's failure",
                 // The plug-in's side still shows in its log.
                 "[platform] stop: ", "log: Exit Volume Saved: 10000; Exit Volume Restored: 10000",
                 "[ok]       released: no mark left", "[ok]       unload: the module is gone",
                 "[ok]       clean-up",
                 "verdict: PASSED: every step held (6 checked, 6 only in "
                 "part: the platform cannot show it)"});
    EXPECT_EQ(std::string::npos, run.output.find("[FAILED]")) << run.output;
}

TEST_F(FieldCheck, TheUsersOwnSettingsAndRememberedLevelsAreUntouched) {
    WriteRememberedLevel("Volume", 1234);
    WriteRememberedLevel("PrevVolume", 4321);
    const std::string settings = "[VelkoraPlugIn]\r\nEnabled=1\r\nSave=1\r\nHKVolUp=120\r\n";
    {
        std::ofstream file(files.settings, std::ios::binary);
        file << settings;
    }
    HostRun run = RunHost("--check --audio virtual", files);
    EXPECT_EQ(0u, run.code) << run.output;
    EXPECT_EQ(settings, ReadFile(files.settings));
    int level = 0;
    EXPECT_TRUE(ReadRememberedLevel("Volume", &level));
    EXPECT_EQ(1234, level);
    EXPECT_TRUE(ReadRememberedLevel("PrevVolume", &level));
    EXPECT_EQ(4321, level);
    EXPECT_EQ(std::vector<std::string>{}, RunMarks());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(IniPath().c_str()));
}

TEST_F(FieldCheck, NothingOfAKilledCheckIsLeftAfterTheNextOne) {
    // Killed while it waits for the user to switch outputs: its copy and key stay behind.
    HostProcess killed("--check --audio system --move", files);
    ASSERT_TRUE(killed.waitForOutput("Now switch the default output")) << killed.output();
    killed.kill();
    std::string pid = std::to_string(killed.processId());
    ASSERT_EQ((std::vector<std::string>{"velkora-check-" + pid,
                                        "HKCU\\software\\Quorvin\\VelkoraCheck" + pid}),
              Leftovers());

    HostRun next = RunHost("--check --audio virtual", files);
    EXPECT_EQ(0u, next.code) << next.output;
    ExpectLines(next.output, {"an earlier check (process " + std::to_string(killed.processId()) +
                                  ") was interrupted: its output finished and its copy removed",
                              "verdict: PASSED"});
}

} // namespace
