// A run that never stopped (its host died, or unloaded the plug-in without a stop) is finished by
// the next start: the output it held gets its own level and its sound back. Played with
// velkora-host on the virtual device, whose two outputs keep their levels in a file as hardware
// keeps them, and with the remembered levels in Wine's registry.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/HostProcess.h"
#include "tests/support/PluginSession.h"

namespace {

const char kMark[] = "OpenRun";
const wchar_t kOutput1[] = L"{0.0.0.00000000}.{velkora-virtual-output-1}";

bool MarkIsThere() {
    return !RunMarks().empty();
}

// The virtual device's two outputs before the first run.
void SetOutputs(const TempFiles& files, int first, int second) {
    WritePrivateProfileStringA("Device", "Level", std::to_string(first).c_str(),
                               files.audio.c_str());
    WritePrivateProfileStringA("Second", "Level", std::to_string(second).c_str(),
                               files.audio.c_str());
}

// "output 1 (default): 30% (level 3000), sound on", as velkora-host's outputs command says.
std::string Output(int output, bool isDefault, int level, bool muted) {
    return "output " + std::to_string(output) + (isDefault ? " (default)" : "") + ": " +
           std::to_string((level + 50) / 100) + "% (level " + std::to_string(level) + "), " +
           (muted ? "muted" : "sound on");
}

// The plug-in's log lines in the output, from `from` on.
std::vector<std::string> LogLines(const std::string& output, size_t from) {
    const std::string tag = "[Velkora Plugin] ";
    std::vector<std::string> lines;
    for (size_t at = output.find(tag, from); at != std::string::npos;
         at = output.find(tag, at + 1)) {
        size_t end = output.find_first_of("\r\n", at);
        lines.push_back(output.substr(at + tag.size(), end - at - tag.size()));
    }
    return lines;
}

// A host that runs `commands` and is killed once `shown` is in its output, as the task manager
// ends a host; its output. Output 1 keeps its own level of 30% and output 2 of 60%, and the
// host's level from an earlier stop is 80%.
std::string RunAndKill(const TempFiles& files, const std::string& commands,
                       const std::string& shown) {
    SetOutputs(files, 3000, 6000);
    WriteRememberedLevel("Volume", 8000);
    HostProcess host("", files, HostProcess::kPipedInput);
    host.send(commands);
    EXPECT_TRUE(host.waitForOutput(shown)) << host.output();
    host.kill();
    return host.output();
}

std::string Settings(bool save) {
    return std::string("load; set Enabled on; set Save ") + (save ? "on" : "off") +
           "; set HKVolUp F9; set HKVolMute Pause";
}

TEST(UnfinishedRun, TheNextStartFinishesItOnTheOutputItHeld) {
    // Output 1's own level is 30%, output 2's 60%; the host's level from an earlier stop is 80%.
    // The first run starts, steps up once and may mute, then ends without a stop; the next run
    // starts, on output 1 again or on output 2 that is now the default, and stops.
    struct Case {
        bool killed; // else unloaded without a stop, and loaded again in the same process
        bool save;
        bool muted;
        bool sameDefault;
    };
    std::vector<Case> cases;
    for (bool killed : {false, true})
        for (bool save : {true, false})
            for (bool muted : {false, true})
                for (bool sameDefault : {true, false})
                    cases.push_back({killed, save, muted, sameDefault});

    TempFiles files("velkora-recovery-test");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.killed ? "killed" : "unloaded") +
                     (c.save ? ", remember on" : ", remember off") + (c.muted ? ", muted" : "") +
                     (c.sameDefault ? ", same default" : ", another default"));
        files.clear();
        SetOutputs(files, 3000, 6000);
        WriteRememberedLevel("Volume", 8000);
        const int leftAt = c.save ? 8200 : 3200; // output 1 when the first run ended
        std::string firstRun =
            Settings(c.save) + "; start; key up" + (c.muted ? "; key mute" : "") + "; outputs";
        std::string nextRun =
            std::string(c.sameDefault ? "" : "move 2; ") + "load; start; outputs; stop; outputs";

        std::string firstOutput, output;
        size_t nextFrom = 0;
        if (c.killed) {
            HostProcess first("", files, HostProcess::kPipedInput);
            first.send(firstRun);
            ASSERT_TRUE(first.waitForOutput("output 2: 60%")) << first.output();
            first.kill();
            firstOutput = first.output();
            EXPECT_EQ(c.save || c.muted, MarkIsThere());
            HostRun next = RunHost("-c \"" + nextRun + "\"", files);
            EXPECT_EQ(0u, next.code);
            output = next.output;
        } else {
            HostRun run = RunHost("-c \"" + firstRun + "; unload; " + nextRun + "\"", files);
            EXPECT_EQ(0u, run.code);
            output = firstOutput = run.output;
            nextFrom = output.find("> unload");
        }
        ASSERT_NE(std::string::npos, firstOutput.find(Output(1, true, leftAt, c.muted)))
            << firstOutput;

        std::vector<std::string> log;
        std::vector<std::string> outputs;
        if (c.sameDefault) {
            // That run's stop, finished: the sound on, the own level back, then this start.
            if (c.save)
                log = {"Exit Volume Restored: 3000", "Volume Saved: 3000", "Volume Restored: 8000",
                       "Exit Volume Saved: 8000", "Exit Volume Restored: 3000"};
            outputs = {
                Output(1, true, c.save ? 8000 : leftAt, false), Output(2, false, 6000, false),
                Output(1, true, c.save ? 3000 : leftAt, false), Output(2, false, 6000, false)};
        } else {
            // Nothing of that run is put back anywhere: output 2's own level was never its.
            if (c.save)
                log = {"Volume Saved: 6000", "Volume Restored: 8000", "Exit Volume Saved: 8000",
                       "Exit Volume Restored: 6000"};
            outputs = {Output(1, false, leftAt, c.muted),
                       Output(2, true, c.save ? 8000 : 6000, false),
                       Output(1, false, leftAt, c.muted), Output(2, true, 6000, false)};
        }
        EXPECT_EQ(log, LogLines(output, nextFrom)) << output;
        ExpectLines(output.substr(nextFrom),
                    {"> start", outputs[0], outputs[1], "> stop", outputs[2], outputs[3]});
        EXPECT_EQ(8000, Remembered("Volume"));
        EXPECT_EQ(!c.save ? -2 : c.sameDefault ? 3000 : 6000, Remembered("PrevVolume"));
        if (c.sameDefault || !(c.save || c.muted)) {
            EXPECT_FALSE(MarkIsThere()) << "finished once, and this run stopped";
            continue;
        }

        // Kept for output 1, which was not the default at that start: the next start there
        // finishes it. "Volume" is output 2's now, and the run that died never stored a level of
        // its own for output 1: it keeps its own level.
        EXPECT_TRUE(MarkIsThere());
        HostRun third = RunHost("-c \"load; start; outputs; stop; outputs\"", files);
        EXPECT_EQ(0u, third.code);
        if (c.save)
            log = {"Exit Volume Restored: 3000", "Volume Saved: 3000", "Exit Volume Saved: 3000",
                   "Exit Volume Restored: 3000"};
        EXPECT_EQ(log, LogLines(third.output, 0)) << third.output;
        ExpectLines(third.output, {"> start", Output(1, true, c.save ? 3000 : leftAt, false),
                                   "> stop", Output(1, true, c.save ? 3000 : leftAt, false)});
        EXPECT_FALSE(MarkIsThere());
    }
}

TEST(UnfinishedRun, AKeyThatMovesToTheOutputOfADeadRunFinishesItThere) {
    // The host dies muted on output 1; the next runs on output 2, and its keys move to output 1.
    TempFiles files("velkora-recovery-move");
    RunAndKill(files, Settings(true) + "; start; key up; key mute; outputs", "output 2: 60%");

    HostRun next = RunHost(
        "-c \"move 2; load; start; key up; move 1; key up; outputs; stop; outputs\"", files);
    EXPECT_EQ(0u, next.code);
    // Output 1 gets its sound and its own level back before its level is read as its own.
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 6000", "Volume Restored: 8000",
                                        "Exit Volume Saved: 8200", "Exit Volume Restored: 6000",
                                        "Exit Volume Restored: 3000", "Volume Saved: 3000",
                                        "Exit Volume Saved: 3200", "Exit Volume Restored: 3000"}),
              LogLines(next.output, 0))
        << next.output;
    ExpectLines(next.output,
                {"> outputs", Output(1, true, 3200, false), Output(2, false, 6000, false), "> stop",
                 Output(1, true, 3000, false), Output(2, false, 6000, false)});
    EXPECT_FALSE(MarkIsThere());
}

TEST(UnfinishedRun, TheKeysMovedThenTheHostDied) {
    // Started on output 1; the default moves to output 2 and the keys follow; the host is killed.
    TempFiles files("velkora-recovery-moved");
    std::string first =
        RunAndKill(files, Settings(true) + "; start; key up; move 2; key up; key up; outputs",
                   "(default): 64%");
    ExpectLines(first, {Output(1, false, 3000, false), Output(2, true, 6400, false)});

    // Output 2 gets the level it had when the keys reached it, and keeps it: the host never
    // stored a level of its own there (output 1's 82% is output 1's).
    HostRun next = RunHost("-c \"move 2; load; start; stop; outputs\"", files);
    EXPECT_EQ(0u, next.code);
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Restored: 6000", "Volume Saved: 6000",
                                        "Exit Volume Saved: 6000", "Exit Volume Restored: 6000"}),
              LogLines(next.output, 0))
        << next.output;
    ExpectLines(next.output, {Output(1, false, 3000, false), Output(2, true, 6000, false)});
    EXPECT_FALSE(MarkIsThere());
}

TEST(UnfinishedRun, StoppedWhileTheOutputWasGoneAndBackAtTheNextLoad) {
    TempFiles files("velkora-recovery-gone");
    SetOutputs(files, 3000, 6000);
    WriteRememberedLevel("Volume", 8000);
    HostRun run = RunHost("-c \"" + Settings(true) +
                              "; start; key up; key mute; unplug; stop; unload; replug; outputs; "
                              "load; start; outputs; stop; outputs\"",
                          files);
    EXPECT_EQ(0u, run.code);
    size_t nextFrom = run.output.find("> replug");
    ASSERT_NE(std::string::npos, nextFrom) << run.output;
    // Back as it was left, at the host's level and muted; the next load's start puts it right.
    ExpectLines(run.output.substr(nextFrom),
                {Output(1, true, 8200, true), "> start", Output(1, true, 8200, false), "> stop",
                 Output(1, true, 3000, false)});
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Restored: 3000", "Volume Saved: 3000",
                                        "Volume Restored: 8200", "Exit Volume Saved: 8200",
                                        "Exit Volume Restored: 3000"}),
              LogLines(run.output, nextFrom))
        << run.output;
    EXPECT_FALSE(MarkIsThere());
}

// Two hosts at the same time, each with files of its own: output 1 is at 30% for the first and at
// 45% for the second; the host's level from an earlier stop is 80%.
class TwoHosts : public ::testing::Test {
  protected:
    void SetUp() override {
        SetOutputs(firstFiles, 3000, 6000);
        SetOutputs(secondFiles, 4500, 6000);
        WriteRememberedLevel("Volume", 8000);
        // Started once its files are written.
        firstHost.reset(new HostProcess("", firstFiles, HostProcess::kPipedInput));
    }
    TempFiles firstFiles{"velkora-recovery-first"};
    TempFiles secondFiles{"velkora-recovery-second"};
    std::unique_ptr<HostProcess> firstHost;
    HostProcess& first() { return *firstHost; }
};

TEST_F(TwoHosts, EachKeepsAMarkOfItsOwn) {
    first().send(Settings(true) + "; start; key up; outputs");
    ASSERT_TRUE(first().waitForOutput("output 2: 60%")) << first().output();
    HostProcess second("", secondFiles, HostProcess::kPipedInput);
    second.send(Settings(true) + "; start; key mute; outputs");
    ASSERT_TRUE(second.waitForOutput("output 2: 60%")) << second.output();
    EXPECT_EQ(2u, RunMarks().size());
    second.kill();

    // The first host's stop takes only its own mark away.
    first().send("stop");
    first().closeInput();
    EXPECT_EQ(0u, first().wait());
    EXPECT_EQ(1u, RunMarks().size());

    // The second host's run is finished by the next start on its output.
    HostRun next = RunHost("-c \"load; start; outputs; stop\"", secondFiles);
    EXPECT_EQ(0u, next.code);
    std::vector<std::string> log = LogLines(next.output, 0);
    ASSERT_LE(2u, log.size()) << next.output;
    EXPECT_EQ("Exit Volume Restored: 4500", log[0]);
    EXPECT_EQ("Volume Saved: 4500", log[1]);
    ExpectLines(next.output, {"> start", Output(1, true, 8200, false)});
    EXPECT_FALSE(MarkIsThere());
}

TEST(UnfinishedRun, ADeadHostsProcessNumberTakenByAnotherProgram) {
    // A mark as a dead host leaves it, naming a process that runs now: with that process's own
    // creation time the run is alive and left alone; with another, the number was reused and the
    // run is finished.
    TempFiles files("velkora-recovery-reused");
    TempFiles runningFiles("velkora-recovery-running");
    HostProcess running("", runningFiles, HostProcess::kPipedInput);
    FILETIME created = {}, ignored[3];
    {
        HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, running.processId());
        ASSERT_NE(nullptr, process);
        ASSERT_TRUE(GetProcessTimes(process, &created, &ignored[0], &ignored[1], &ignored[2]));
        CloseHandle(process);
    }
    ULONGLONG createdAt = (ULONGLONG(created.dwHighDateTime) << 32) | created.dwLowDateTime;
    for (bool reused : {false, true}) {
        SCOPED_TRACE(reused ? "reused" : "the same process");
        ForgetRememberedLevels();
        SetOutputs(files, 8000, 6000);
        WritePrivateProfileStringA("Device", "Muted", "1", files.audio.c_str());
        WriteRunMark("OpenRun 1-2", DeadRunMark(kOutput1, 3000, true, running.processId(),
                                                reused ? createdAt + 10000 : createdAt));
        HostRun next = RunHost("-c \"" + Settings(false) + "; start; outputs; stop\"", files);
        EXPECT_EQ(0u, next.code);
        ExpectLines(next.output, {"> start", reused ? Output(1, true, 3000, false)
                                                    : Output(1, true, 8000, true)});
        EXPECT_EQ(reused ? std::vector<std::string>{"Exit Volume Restored: 3000"}
                         : std::vector<std::string>{},
                  LogLines(next.output, 0));
        EXPECT_EQ(!reused, MarkIsThere());
    }
    running.closeInput();
    running.wait();
}

TEST_F(TwoHosts, ARunStillAliveInAnotherHostIsLeftAlone) {
    first().send(Settings(true) + "; start; key up; key mute; outputs");
    ASSERT_TRUE(first().waitForOutput("output 2: 60%")) << first().output();
    ASSERT_TRUE(MarkIsThere());

    // A second host at the same time, with a mute of its own, starts and stops.
    HostRun second =
        RunHost("-c \"" + Settings(true) + "; start; key mute; stop; outputs\"", secondFiles);
    EXPECT_EQ(0u, second.code);
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 4500", "Volume Restored: 8000",
                                        "Exit Volume Saved: 8000", "Exit Volume Restored: 4500"}),
              LogLines(second.output, 0))
        << "the first host's run is not finished by the second";
    ExpectLines(second.output, {Output(1, true, 4500, false)});
    EXPECT_TRUE(MarkIsThere()) << "the first host's mark stays";
    EXPECT_EQ(4500, Remembered("PrevVolume")); // shared, and rewritten by the second start

    // The first host's stop puts back its own level, not the one the registry holds now.
    first().send("stop; outputs");
    first().closeInput();
    EXPECT_EQ(0u, first().wait());
    ExpectLines(first().output(), {"> stop", "Exit Volume Saved: 8200",
                                   "Exit Volume Restored: 3000", Output(1, true, 3000, false)});
    EXPECT_FALSE(MarkIsThere());
}

TEST(UnfinishedRun, ALiveHostsKeyFinishesAnotherHostsDeadRunWhereItMoves) {
    // Host A runs on output 2. Host B starts on output 1 (its own level 30%), steps up, mutes
    // it and dies. A's output 1 is as B left it: muted at 82%. A's key then moves to output 1.
    TempFiles aFiles("velkora-recovery-alive"), bFiles("velkora-recovery-dies");
    SetOutputs(aFiles, 8200, 6000);
    WritePrivateProfileStringA("Device", "Muted", "1", aFiles.audio.c_str());
    SetOutputs(bFiles, 3000, 6000);
    WriteRememberedLevel("Volume", 8000);
    HostProcess a("", aFiles, HostProcess::kPipedInput);
    a.send(Settings(true) + "; move 2; start; key up; outputs");
    ASSERT_TRUE(a.waitForOutput("output 2 (default): 82%")) << a.output();
    {
        HostProcess b("", bFiles, HostProcess::kPipedInput);
        b.send(Settings(true) + "; start; key up; key mute; outputs");
        ASSERT_TRUE(b.waitForOutput("output 2: 60%")) << b.output();
        ASSERT_EQ(2u, RunMarks().size());
        b.kill();
    }
    size_t from = a.output().size();
    a.send("move 1; key up; outputs");
    ASSERT_TRUE(a.waitForOutput("output 1 (default): 32%")) << a.output();
    // B's run is finished there (sound on, its own level back) before output 1's own is read.
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Saved: 8200", "Exit Volume Restored: 6000",
                                        "Exit Volume Restored: 3000", "Volume Saved: 3000"}),
              LogLines(a.output(), from))
        << a.output();
    ExpectLines(a.output().substr(from),
                {Output(1, true, 3200, false), Output(2, false, 6000, false)});
    std::vector<std::string> marks = RunMarks();
    ASSERT_EQ(1u, marks.size()) << "A's own mark alone";
    EXPECT_EQ(0u, marks[0].find("OpenRun " + std::to_string(a.processId())));
    a.send("stop; outputs");
    a.closeInput();
    EXPECT_EQ(0u, a.wait());
    EXPECT_FALSE(MarkIsThere());
}

TEST(UnfinishedRun, TwoHostsOnOneOutputThatBothDieLeaveItAtItsLevelBeforeTheFirst) {
    // Both hosts drive the same output (one state file): A starts on it at 30%, steps up; B
    // starts while A runs, reads 82% as its own level, and mutes. Both die.
    TempFiles files("velkora-recovery-both");
    SetOutputs(files, 3000, 6000);
    WriteRememberedLevel("Volume", 8000);
    HostProcess a("", files, HostProcess::kPipedInput);
    a.send(Settings(true) + "; start; key up; outputs");
    ASSERT_TRUE(a.waitForOutput("output 2: 60%")) << a.output();
    HostProcess b("", files, HostProcess::kPipedInput);
    b.send(Settings(true) + "; start; key mute; outputs");
    ASSERT_TRUE(b.waitForOutput("output 2: 60%")) << b.output();
    ExpectLines(b.output(), {"Volume Saved: 8200"});
    b.kill();
    a.kill();
    ASSERT_EQ(2u, RunMarks().size());

    // The dead runs are finished newest first: B's own level, then A's, which is the user's.
    HostRun next = RunHost("-c \"load; start; stop; outputs\"", files);
    EXPECT_EQ(0u, next.code);
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Restored: 8200", "Exit Volume Restored: 3000",
                                        "Volume Saved: 3000", "Volume Restored: 8000",
                                        "Exit Volume Saved: 8000", "Exit Volume Restored: 3000"}),
              LogLines(next.output, 0))
        << next.output;
    ExpectLines(next.output, {"> stop", Output(1, true, 3000, false)});
    EXPECT_FALSE(MarkIsThere());
}

class Marks : public SessionTest {
  protected:
    std::vector<std::string>& log() { return s.host.logLines; }
};

TEST_F(Marks, ACleanStopLeavesNothingToFinish) {
    WriteRememberedLevel("Volume", 8000);
    s.audio().level = 0.3f;
    s.configure(true, true);
    s.start();
    EXPECT_TRUE(MarkIsThere());
    s.key(KEY_MUTE);
    s.stop();
    EXPECT_FALSE(MarkIsThere());

    s.plugin.reload();
    s.configure(true, true);
    log().clear();
    s.start();
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 3000", "Volume Restored: 8000"}), log());
}

TEST_F(Marks, OnlyARunWithSomethingToUndoWritesOne) {
    // Remember off: a start, the level keys and a stop never write it; the mute key does, and
    // its undo takes it away again.
    s.audio().level = 0.3f;
    s.configure(true, false);
    s.start();
    s.key(KEY_UP);
    s.key(KEY_MAX);
    EXPECT_FALSE(MarkIsThere());
    s.key(KEY_MUTE);
    EXPECT_TRUE(MarkIsThere());
    s.key(KEY_MUTE);
    EXPECT_FALSE(MarkIsThere());
    s.key(KEY_MUTE);
    s.stop();
    EXPECT_FALSE(MarkIsThere());
    EXPECT_TRUE(log().empty());
}

TEST_F(Marks, AMarkThatCannotBeReadCostsNothingButTheRecovery) {
    struct Case {
        const char* name;
        DWORD type;
        std::vector<BYTE> data;
    } const cases[] = {
        {"too short", REG_BINARY, std::vector<BYTE>(20, 0xFF)},
        {"too long", REG_BINARY, std::vector<BYTE>(400, 0x41)},
        {"another type", REG_SZ, std::vector<BYTE>{'x', 0}},
        // The right size, with an output identifier that never ends.
        {"unterminated", REG_BINARY, std::vector<BYTE>(32 + 256, 0x41)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.plugin.reload();
        ForgetRememberedLevels();
        log().clear();
        s.audio() = VirtualAudioState();
        std::vector<BYTE> data = c.data;
        if (data.size() >= 4 && c.type == REG_BINARY)
            *reinterpret_cast<DWORD*>(data.data()) = static_cast<DWORD>(data.size());
        WriteRemembered(kMark, c.type, data.data(), static_cast<DWORD>(data.size()));
        s.audio().level = 0.3f;
        s.configure(true, true);
        s.start();
        s.key(KEY_MAX);
        s.stop();
        EXPECT_EQ((std::vector<std::string>{"Volume Saved: 3000", "Exit Volume Saved: 10000",
                                            "Exit Volume Restored: 3000"}),
                  log());
        EXPECT_EQ(0.3f, s.audio().level);
    }
}

TEST_F(Marks, ACopyOfThePluginInTheSameProcessLeavesALiveRunAlone) {
    // Two copies of the plug-in under one name keep their levels under one key. While the
    // first runs, the second's start must not take the first's mark for a dead run's; once the
    // first is unloaded without a stop, the second's next start finishes it.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + "velkora-copy";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::string copy = folder + "\\Velkora.kpl";
    ASSERT_TRUE(CopyFileA(PluginPath().c_str(), copy.c_str(), FALSE));
    {
        s.audio().level = 0.3f;
        s.configure(true, false);
        s.start();
        s.key(KEY_MUTE);
        ASSERT_TRUE(MarkIsThere());

        RecordingHost otherHost;
        PluginModule other{copy};
        ASSERT_TRUE(other.loaded());
        otherHost.putSettings({1, 0, KEY_UP, KEY_DOWN, KEY_MIN, KEY_MAX, KEY_MUTE});
        other.send(MSG_SET_CALLBACK, WPARAM(otherHost.callback()));
        other.send(MSG_LOAD_SETTINGS);
        other.send(MSG_START);
        EXPECT_TRUE(s.audio().mute) << "the first copy's run is alive";
        EXPECT_TRUE(MarkIsThere());
        other.send(MSG_STOP);
        EXPECT_TRUE(MarkIsThere());

        s.plugin.unload();
        EXPECT_TRUE(MarkIsThere());
        other.send(MSG_START);
        EXPECT_FALSE(MarkIsThere()) << "finished by the next start of the same load";
        other.send(MSG_STOP);
        other.unload();
    }
    DeleteFileA(copy.c_str());
    RemoveDirectoryA(folder.c_str());
}

} // namespace
