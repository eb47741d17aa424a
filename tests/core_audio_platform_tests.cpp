// The Core Audio back-end on Wine's real audio stack: the open path and its failures, and a
// host that unloads the plug-in in awkward ways. Wine's endpoint cannot change a level, so the
// outcome of a start is read from the volume memory's log: a start that opened the endpoint
// records its level (Wine reads 1.0); a stop with nothing open writes nothing at all.
#include <gtest/gtest.h>

#include <process.h>

#include <atomic>
#include <thread>

#include "tests/support/ChildProcess.h"
#include "tests/support/PluginSession.h"

namespace {

struct RealSession {
    RecordingHost host;
    PluginModule plugin{PluginPath()};

    void configure() {
        host.store["VelkoraPlugIn/Enabled"] = 1;
        host.store["VelkoraPlugIn/Save"] = 1;
        host.store["VelkoraPlugIn/HKVolUp"] = KEY_UP;
        plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()));
        plugin.send(MSG_LOAD_SETTINGS);
    }
};

class RealCoreAudio : public ::testing::Test {
  protected:
    void SetUp() override { ForgetRememberedLevels(); }
    void TearDown() override { ForgetRememberedLevels(); }
};

TEST_F(RealCoreAudio, StartOpensTheDefaultEndpoint) {
    ComApartment com;
    RealSession s;
    ASSERT_TRUE(s.plugin.loaded());
    s.configure();
    s.plugin.send(MSG_START);
    EXPECT_EQ(1, s.plugin.send(MSG_HOTKEY, KEY_UP));
    s.plugin.send(MSG_STOP);
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 10000", "Exit Volume Saved: 10000",
                                        "Exit Volume Restored: 10000"}),
              s.host.logLines);
}

TEST_F(RealCoreAudio, KeysFromAnotherThreadMeetStartsAndStops) {
    ComApartment com;
    RealSession s;
    s.configure();
    s.host.store["VelkoraPlugIn/Save"] = 0;
    s.plugin.send(MSG_LOAD_SETTINGS);
    std::atomic<bool> done{false};
    std::thread keys([&] {
        while (!done)
            s.plugin.send(MSG_HOTKEY, KEY_UP);
    });
    for (int i = 0; i < 500; ++i) {
        s.plugin.send(MSG_START);
        s.plugin.send(MSG_STOP);
    }
    done = true;
    keys.join();
    EXPECT_TRUE(s.host.logLines.empty());
}

unsigned __stdcall StartWithoutCom(void* arg) {
    static_cast<RealSession*>(arg)->plugin.send(MSG_START);
    return 0;
}

TEST_F(RealCoreAudio, StartFailsOnAThreadWithoutCom) {
    RealSession s;
    s.configure();
    HANDLE thread =
        reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, StartWithoutCom, &s, 0, nullptr));
    ASSERT_NE(nullptr, thread);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_TRUE(s.host.logLines.empty());
    s.plugin.send(MSG_STOP); // nothing open: nothing to undo
    EXPECT_TRUE(s.host.logLines.empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(IniPath().c_str()));
}

// Run without a sound server (see CMakeLists.txt): Wine then has no render endpoint.
TEST_F(RealCoreAudio, NoSoundServerStartFailsAndNothingIsHeld) {
    if (!getenv("VELKORA_EXPECT_NO_SOUND"))
        GTEST_SKIP() << "runs in the bench without a sound server";
    ComApartment com;
    RealSession s;
    s.configure();
    s.plugin.send(MSG_START);
    EXPECT_TRUE(s.host.logLines.empty());
    EXPECT_EQ(1, s.plugin.send(MSG_HOTKEY, KEY_UP));
    s.plugin.send(MSG_STOP);
    EXPECT_TRUE(s.host.logLines.empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(IniPath().c_str()));
}

// A host that ends in an awkward way must still end cleanly: run a child host and look at how
// it exited.
DWORD RunUnloadProbe(const char* mode) {
    return RunAndWait("\"" + ProgramFolder() + "unload_probe.exe\" " + mode);
}

TEST_F(RealCoreAudio, HostsThatEndAwkwardlyExitCleanly) {
    for (const char* mode : {"exit-without-unload", "unload-after-couninitialize",
                             "unload-without-stop", "stop-inside-loader-lock"})
        EXPECT_EQ(42u, RunUnloadProbe(mode)) << mode;
}

} // namespace
