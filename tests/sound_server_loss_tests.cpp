// The sound server going away under a started plug-in, and coming back. Runs in a Wine bench of
// its own, whose PulseAudio it stops and starts again (VELKORA_PULSE_PID names it).
#include <gtest/gtest.h>

#include "tests/support/PluginSession.h"

namespace {

// Runs a command of the machine's own shell (Wine starts Unix programs too) and waits for it.
void Shell(const std::string& command) {
    std::string line = "/bin/sh -c \"" + command + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        << command;
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

struct RealSession {
    RecordingHost host;
    PluginModule plugin{PluginPath()};
};

TEST(SoundServerLoss, NoCrashWhileItIsGoneAndAFreshStartRecovers) {
    const char* pid = getenv("VELKORA_PULSE_PID");
    if (!pid)
        GTEST_SKIP() << "runs in a bench of its own, with VELKORA_PULSE_PID";
    ForgetRememberedLevels();
    ComApartment com;
    RealSession s;
    ASSERT_TRUE(s.plugin.loaded());
    s.host.store["VelkoraPlugIn/Enabled"] = 1;
    s.host.store["VelkoraPlugIn/Save"] = 1;
    s.host.store["VelkoraPlugIn/HKVolUp"] = KEY_UP;
    s.host.store["VelkoraPlugIn/HKVolMute"] = KEY_MUTE;
    s.plugin.send(MSG_SET_CALLBACK, WPARAM(s.host.callback()));
    s.plugin.send(MSG_LOAD_SETTINGS);
    s.plugin.send(MSG_START);
    ASSERT_EQ((std::vector<std::string>{"Volume Saved: 10000"}), s.host.logLines);

    // The server goes away while the endpoint is held.
    Shell(std::string("kill -9 ") + pid);
    std::string proc = std::string("Z:\\proc\\") + pid;
    for (int i = 0; i < 200 && GetFileAttributesA(proc.c_str()) != INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(50);
    ASSERT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(proc.c_str())) << "still running";
    for (int key : {KEY_UP, KEY_MUTE, KEY_MUTE, KEY_UP})
        EXPECT_EQ(1, s.plugin.send(MSG_HOTKEY, key));
    s.plugin.send(MSG_STOP);
    s.plugin.send(MSG_START); // no device now, or a stale one: either way no crash
    s.plugin.send(MSG_HOTKEY, KEY_UP);
    s.plugin.send(MSG_STOP);

    // It comes back: a start once it is there opens the device again.
    Shell("pulseaudio --daemonize=yes --exit-idle-time=-1 -n "
          "--load='module-null-sink sink_name=velkora' --load=module-native-protocol-unix");
    bool recovered = false;
    for (int attempt = 0; attempt < 40 && !recovered; ++attempt) {
        Sleep(250);
        s.host.logLines.clear();
        s.plugin.send(MSG_START);
        s.plugin.send(MSG_STOP);
        recovered = !s.host.logLines.empty() && s.host.logLines[0] == "Volume Saved: 10000";
    }
    Shell("pulseaudio -k");
    EXPECT_TRUE(recovered);
    ForgetRememberedLevels();
}

} // namespace
