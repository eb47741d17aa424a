// velkora-host as a user runs it: a child process with its own settings and audio state files,
// its output read back.
#include <gtest/gtest.h>

#include <windows.h>

#include "tests/support/DialogDriver.h"
#include "tests/support/HostProcess.h"
#include "tests/support/PluginSession.h"

namespace {

// Prepares every scripted run the same way: load the plug-in, enable it, and bind up, down,
// maximum, minimum and mute to F9, F10, F11, F12 and Pause; each test appends its own commands
// after it inside the quoted -c argument.
const char kSetup[] = "load; set Enabled on; set HKVolUp F9; set HKVolDown F10; "
                      "set HKVolMax F11; set HKVolMin F12; set HKVolMute Pause";

// One child process runs the whole script, so each key acts on the level the key before it left:
// 5000, up to 5200, down, maximum 10000, minimum 0, then mute twice, which ends with sound on
// again.
TEST(Host, ScriptedSessionPrintsEveryStep) {
    TempFiles files;
    HostRun run = RunHost(std::string("-c \"") + kSetup +
                              "; describe; volume; start; key up; key down; key max; key min; "
                              "key mute; key mute; key A; stop; unload\"",
                          files);
    // The output is streamed on failure so a wrong exit code shows which step the host stopped at.
    EXPECT_EQ(0u, run.code) << run.output;
    ExpectLines(run.output, {
                                "audio: the virtual output device",
                                "description: Velkora v1.3.0",
                                "master volume: 50% (level 5000), sound on",
                                "started",
                                "key F9: hot key; master volume: 52% (level 5200), sound on",
                                // 0.52f - 0.02f is just under 0.5 in single precision
                                "key F10: hot key; master volume: 50% (level 4999), sound on",
                                "key F11: hot key; master volume: 100% (level 10000)",
                                "key F12: hot key; master volume: 0% (level 0), sound on",
                                "key Pause: hot key; master volume: 0% (level 0), muted",
                                "key Pause: hot key; master volume: 0% (level 0), sound on",
                                "key A: no hot key",
                                "stopped",
                                "unloaded",
                            });
}

// Three runs share one TempFiles, so whatever the first writes to the settings file and the audio
// state file is what the next run starts from.
TEST(Host, TheStoreKeepsSettingsAndTheDeviceItsLevelAcrossRuns) {
    TempFiles files;
    HostRun first =
        RunHost(std::string("-c \"") + kSetup + "; set Save on; start; key max; stop\"", files);
    ASSERT_EQ(0u, first.code) << first.output;
    // F9 is virtual-key code 0x78, so 120 shows the hot key was stored as its key code.
    EXPECT_EQ(120u, GetPrivateProfileIntA("VelkoraPlugIn", "HKVolUp", 0, files.settings.c_str()));
    EXPECT_EQ(1u, GetPrivateProfileIntA("VelkoraPlugIn", "Save", 0, files.settings.c_str()));
    // The log shows the plug-in's round trip: 5000 remembered at start, 10000 remembered at stop
    // after the key max, and 5000 put back on the device.
    ExpectLines(first.output,
                {"[Velkora Plugin] Volume Saved: 5000", "[Velkora Plugin] Exit Volume Saved: 10000",
                 "[Velkora Plugin] Exit Volume Restored: 5000"});

    // The settings come from the store alone now, and the remembered level is put back. A
    // setting the store does not hold is shown as the plug-in takes it.
    HostRun second = RunHost("-c \"load; settings; start; volume; stop; volume\"", files);
    // This run has no set commands, so every value shown here came from the settings file written
    // above.
    ASSERT_EQ(0u, second.code) << second.output;
    ExpectLines(second.output,
                {"HKVolUp = F9", "HKVolMute = Pause", "ShowLevel = 1 (the plug-in's default)",
                 "[Velkora Plugin] Volume Restored: 10000", "master volume: 100% (level 10000)",
                 "master volume: 50% (level 5000)"});
    HostRun third = RunHost("-c \"set ShowLevel off; settings\"", files);
    // The trailing CRLF makes sure the value is exactly 0, not a number that merely begins with 0.
    EXPECT_NE(std::string::npos, third.output.find("ShowLevel = 0\r\n")) << third.output;
    // Log lines carry a time stamp.
    EXPECT_NE(std::string::npos, second.output.find("] [Velkora Plugin] Volume Saved: 5000"));
}

// The virtual device has two outputs, output 1 at 5000 as default and output 2 at 7000; move, move
// 1 and unplug change which one the plug-in drives while it runs.
TEST(Host, TheVirtualDevicesDefaultMovesAndItsFirstOutputUnplugs) {
    TempFiles files;
    HostRun run = RunHost(std::string("-c \"") + kSetup +
                              "; set Save on; outputs; start; key max; move; key down; outputs; "
                              "move 1; unplug; key min; stop; outputs\"",
                          files);
    EXPECT_EQ(0u, run.code) << run.output;
    // After the move the key down steps output 2 from 7000 to 6800; the stop then puts output 2
    // back to 7000, the level saved when it became the default.
    ExpectLines(run.output,
                {"output 1 (default): 50% (level 5000), sound on",
                 "output 2: 70% (level 7000), sound on", "the default output is now output 2",
                 // The key follows the move: output 1 back at its own level, output 2 stepped.
                 "[Velkora Plugin] Exit Volume Restored: 5000",
                 "[Velkora Plugin] Volume Saved: 7000",
                 "key F10: hot key; master volume: 68% (level 6800)", "output 1: 50% (level 5000)",
                 "output 2 (default): 68% (level 6800)", "the default output is now output 1",
                 "output 1 unplugged; the default output is now output 2",
                 "key F12: hot key; master volume: 0% (level 0)", "stopped",
                 "output 1 (unplugged): 50% (level 5000)", "output 2 (default): 70% (level 7000)"});
    // The levels of both outputs are kept for the next run.
    EXPECT_EQ(5000u, GetPrivateProfileIntA("Device", "Level", 0, files.audio.c_str()));
    // The level of each output is saved in its own section of the audio file, Device for output 1
    // and Second for output 2.
    EXPECT_EQ(7000u, GetPrivateProfileIntA("Second", "Level", 0, files.audio.c_str()));

    // Each case runs in a fresh process against the same files; a failing move or unplug must end
    // the run with exit code 1 and this message.
    struct Case {
        std::string arguments;
        std::string message;
    } const failures[] = {
        {"--audio system -c \"move\"", "error: move: only the virtual output device"},
        {"--audio system -c \"unplug\"", "error: unplug: only the virtual output device"},
        {"-c \"move 3\"", "error: move: the outputs are 1 and 2"},
        {"-c \"unplug; move 1\"", "error: move: output 1 is unplugged"},
        {"-c \"unplug; unplug\"", "error: unplug: output 1 is unplugged already"},
    };
    for (const Case& c : failures) {
        HostRun failed = RunHost(c.arguments, files);
        EXPECT_EQ(1u, failed.code) << c.arguments << "\n" << failed.output;
        EXPECT_NE(std::string::npos, failed.output.find(c.message)) << failed.output;
    }
}

// Enabling through the plug-in message does not set the changed flag, so the save has nothing to
// write.
TEST(Host, SavesOnlyWhatChanged) {
    TempFiles files;
    HostRun run = RunHost("-c \"load; enable on; changed; save\"", files);
    EXPECT_EQ(0u, run.code);
    ExpectLines(run.output, {"plug-in enabled", "settings unchanged", "nothing to save"});
    // GetFileAttributesA answers INVALID_FILE_ATTRIBUTES (0xFFFFFFFF) when the settings file does
    // not exist, which proves the host never created it.
    EXPECT_EQ(0xFFFFFFFFu, GetFileAttributesA(files.settings.c_str())); // nothing was written
}

// Each script ends with, or is followed by, a describe; finding no "description:" in the output
// shows that the failure stopped the script there.
TEST(Host, FailuresAreNamedAndEndTheScript) {
    struct Case {
        std::string arguments;
        std::string message;
    } const cases[] = {
        {"-c \"load; frobnicate; describe\"", "error: unknown command 'frobnicate'"},
        {"-c \"load Z:\\no\\such\\plugin.kpl\"", "error: no such file: Z:\\no\\such\\plugin.kpl"},
        {"-c \"load " + ProgramFolder() + "product_max.dll\"",
         "is not a plug-in: it has no export hvxPlugInMsgHandler"},
        {"-c \"start\"", "error: start: no plug-in is loaded"},
        {"-c \"load; key NoSuchKey\"", "error: key: unknown key 'NoSuchKey'"},
        {"-c \"set HKVolUp\"", "error: set: say a setting and a value"},
        {"--script Z:\\no\\such\\script.txt", "error: no such script"},
    };
    TempFiles files;
    for (const Case& c : cases) {
        HostRun run = RunHost(c.arguments, files);
        EXPECT_EQ(1u, run.code) << c.arguments << "\n" << run.output;
        EXPECT_NE(std::string::npos, run.output.find(c.message)) << run.output;
        EXPECT_EQ(std::string::npos, run.output.find("description:")) << "went on after a failure";
    }
    // A bad option value is a usage error, with exit code 2 rather than the script failure code 1.
    HostRun usage = RunHost("--audio loud", files);
    EXPECT_EQ(2u, usage.code);
    EXPECT_NE(std::string::npos, usage.output.find("usage: velkora-host"));
}

// HostProcess runs the host without waiting for it, so this thread can find the modal dialog by
// its title and close it while configure blocks.
TEST(Host, SavesWhatTheDialogChanged) {
    TempFiles files;
    HostProcess host("-c \"load; set HKVolUp F9; configure; changed; save\"", files);
    DialogDriver dialog;
    ASSERT_NE(nullptr, dialog.waitForDialog("Velkora Settings")) << host.output();
    dialog.key(VK_SPACE); // OK has the focus
    EXPECT_EQ(0u, host.wait()) << host.output();
    // The dialog's OK marks the settings changed even though nothing was edited in it, so this
    // save writes the file, unlike the save after enable on.
    ExpectLines(host.output(), {"settings dialog: OK", "settings changed", "settings saved to"});
    // A save writes all seven settings.
    for (const char* key :
         {"Enabled", "Save", "HKVolUp", "HKVolDown", "HKVolMin", "HKVolMax", "HKVolMute"})
        EXPECT_NE(-7, static_cast<int>(
                          GetPrivateProfileIntA("VelkoraPlugIn", key, -7, files.settings.c_str())))
            << key;
    // The F9 set before configure survives the dialog and the save.
    EXPECT_EQ(120u, GetPrivateProfileIntA("VelkoraPlugIn", "HKVolUp", 0, files.settings.c_str()));
}

// With --audio system the host drives the platform's default endpoint instead of the virtual
// device.
TEST(Host, TheSystemDeviceIsWinesOwnEndpoint) {
    TempFiles files;
    HostRun run = RunHost("--audio system -c \"volume; load; set Enabled on; set Save on; start; "
                          "stop\"",
                          files);
    EXPECT_EQ(0u, run.code) << run.output;
    // Wine's endpoint reads 1.0 and cannot change it; the plug-in opens it all the same.
    ExpectLines(run.output,
                {"audio: the system's default output device", "master volume: 100% (level 10000)",
                 "[Velkora Plugin] Volume Saved: 10000", "stopped"});
}

// Sends a key-down and a key-up for the virtual key in one SendInput call, so the press reaches
// any low-level keyboard hook as a complete keystroke.
void PressKey(WORD vk) {
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, input, sizeof(INPUT));
}

// Real keyboard input goes through the running host's hook; Escape ends the listen, and the script
// then goes on with volume and stop.
TEST(Host, ListenReportsRealKeyPressesUntilTheStopKey) {
    TempFiles files;
    HostProcess host(std::string("-c \"") + kSetup + "; start; listen Escape 20; volume; stop\"",
                     files);
    ASSERT_TRUE(host.waitForOutput("listening until Escape")) << host.output();
    // A key sent before the hook is in place would be missed, and the wait for the key F11 line
    // below would fail.
    Sleep(300); // the hook goes in right after the line is printed
    PressKey(VK_F11);
    ASSERT_TRUE(host.waitForOutput("key F11: hot key; master volume: 100%")) << host.output();
    PressKey(VK_F10);
    // Down steps 2% from the 100% that F11 set.
    ASSERT_TRUE(host.waitForOutput("key F10: hot key; master volume: 98%")) << host.output();
    PressKey(VK_ESCAPE);
    EXPECT_EQ(0u, host.wait());
    ExpectLines(host.output(), {"> volume", "master volume: 98%", "stopped"});
}

} // namespace
