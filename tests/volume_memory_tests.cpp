// The remembered levels: what the registry and the initialisation file hold after start and
// stop, read back with the platform's own functions, with levels on the virtual audio device.
#include <gtest/gtest.h>

#include "tests/support/PluginSession.h"

namespace {

int RememberedDword(const char* name) {
    int level = -2;
    DWORD type = 0, size = 0;
    if (!ReadRememberedLevel(name, &level, &type, &size))
        return -2; // missing
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), type) << name;
    EXPECT_EQ(4u, size) << name;
    return level;
}

bool RegistryKeyExists(const std::string& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

class VolumeMemory : public SessionTest {
  protected:
    std::vector<std::string>& log() { return s.host.logLines; }
};

TEST_F(VolumeMemory, AFullCycleKeepsTheHostsLevelInsideAndTheSystemsOutside) {
    WriteRememberedLevel("Volume", 3000);
    s.audio().level = 0.8f;
    s.configure(true, true);
    s.start();
    EXPECT_EQ(8000, RememberedDword("PrevVolume"));
    EXPECT_EQ(0.3f, s.audio().level);

    s.key(KEY_UP);
    s.key(KEY_UP);
    int inUse = LevelOf(s.audio().level);
    s.stop();
    EXPECT_EQ(inUse, RememberedDword("Volume"));
    EXPECT_EQ(0.8f, s.audio().level);
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 8000", "Volume Restored: 3000",
                                        "Exit Volume Saved: " + std::to_string(inUse),
                                        "Exit Volume Restored: 8000"}),
              log());
    // Every line goes out as a log request with the tag beside it, not in it.
    for (const RecordedRequest& r : s.host.requests) {
        if (r.code != CB_LOG)
            continue;
        EXPECT_EQ("[Velkora Plugin]", r.tag);
        EXPECT_EQ(std::string::npos, r.line.find("Velkora"));
    }

    // The next run starts from the level of this one's stop.
    s.start();
    EXPECT_EQ(LevelOf(s.audio().level), inUse);
}

TEST_F(VolumeMemory, LevelsAreReadAsTruncatedTenThousandths) {
    struct Case {
        float scalar;
        int level;
    } const cases[] = {{0.5f, 5000}, {0.567f, 5669}, {1.0f, 10000}, {0.0f, 0}, {0.01f, 100}};
    s.configure(true, true);
    for (const Case& c : cases) {
        log().clear();
        s.audio().level = c.scalar;
        s.start();
        s.stop();
        ASSERT_FALSE(log().empty());
        EXPECT_EQ("Volume Saved: " + std::to_string(c.level), log()[0]) << c.scalar;
        ForgetRememberedLevels();
    }
}

TEST_F(VolumeMemory, RestoredLevelsAreSetAsTheyAreEvenWhenRefused) {
    struct Case {
        int remembered;
        float after;
        bool restored;
    } const cases[] = {
        {0, 0.0f, true}, // 0 counts
        {5000, 0.5f, true},  {10000, 1.0f, true},
        {10001, 0.6f, true}, // scalar above 1.0: the endpoint refuses, the line is still logged
        {-1, 0.6f, false},   // a stop that could not read a level
    };
    s.configure(true, true);
    for (const Case& c : cases) {
        ForgetRememberedLevels();
        WriteRememberedLevel("Volume", c.remembered);
        s.audio().level = 0.6f;
        log().clear();
        s.start();
        EXPECT_EQ(c.after, s.audio().level) << c.remembered;
        std::vector<std::string> expected{"Volume Saved: 6000"};
        if (c.restored)
            expected.push_back("Volume Restored: " + std::to_string(c.remembered));
        EXPECT_EQ(expected, log()) << c.remembered;
        s.plugin.send(MSG_ENABLE, 1, 0); // leave without the stop half
        s.stop();
        s.plugin.send(MSG_ENABLE, 1, 1);
        s.plugin.reload(); // a fresh load for the next case
        s.configure(true, true);
    }
}

TEST_F(VolumeMemory, WithTheOptionOffNothingIsStoredButTheRegistryIsChosen) {
    s.audio().level = 0.4f;
    s.configure(true, false);
    s.start();
    EXPECT_FALSE(RegistryKeyExists("software\\Quorvin\\Velkora"));
    EXPECT_TRUE(log().empty());
    // Turned on after the start: the stop writes to the registry the start chose.
    s.host.store["VelkoraPlugIn/Save"] = 1;
    s.plugin.send(MSG_LOAD_SETTINGS);
    s.stop();
    EXPECT_EQ(4000, RememberedDword("Volume"));
    EXPECT_EQ(-2, RememberedDword("PrevVolume"));
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Saved: 4000"}), log());
    EXPECT_EQ(0xFFFFFFFFu, GetFileAttributesA(IniPath().c_str()));
}

TEST_F(VolumeMemory, SwitchedOffMidRunTheStopStillUndoesTheStart) {
    struct Case {
        const char* name;
        void (*switchOff)(PluginSession&);
        int hostLevelAfter; // "Volume" after the stop
        std::vector<std::string> log;
    } const cases[] = {
        {"the plug-in disabled",
         [](PluginSession& s) { s.plugin.send(MSG_ENABLE, 1, 0); },
         4000,
         {"Volume Saved: 9000", "Volume Restored: 2000", "Exit Volume Saved: 4000",
          "Exit Volume Restored: 9000"}},
        {"the remember option off",
         [](PluginSession& s) {
             // The host's store rewritten, loaded again, and the changed flag asked as hosts do.
             s.host.store["VelkoraPlugIn/Save"] = 0;
             s.plugin.send(MSG_LOAD_SETTINGS);
             s.plugin.send(MSG_SETTINGS_CHANGED);
         },
         2000,
         {"Volume Saved: 9000", "Volume Restored: 2000", "Exit Volume Restored: 9000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.plugin.reload();
        ForgetRememberedLevels();
        log().clear();
        WriteRememberedLevel("Volume", 2000);
        s.audio().level = 0.9f;
        s.configure(true, true);
        s.start();
        EXPECT_EQ(0.2f, s.audio().level);
        c.switchOff(s);
        s.audio().level = 0.4f;
        s.stop();
        EXPECT_EQ(0.9f, s.audio().level); // the system's level is back
        EXPECT_EQ(c.hostLevelAfter, RememberedDword("Volume"));
        EXPECT_EQ(c.log, log());
        EXPECT_EQ(0, s.audio().references);
    }
}

TEST_F(VolumeMemory, OnlyTheLevelThisRunStoredIsPutBack) {
    // The option is off at this start, on at the stop: the "PrevVolume" of an earlier run stays
    // where it is.
    WriteRememberedLevel("PrevVolume", 1234);
    s.audio().level = 0.5f;
    s.configure(true, false);
    s.start();
    s.configure(true, true);
    s.audio().level = 0.6f;
    s.stop();
    EXPECT_EQ(0.6f, s.audio().level);
    EXPECT_EQ(6000, RememberedDword("Volume"));
    EXPECT_EQ(1234, RememberedDword("PrevVolume"));
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Saved: 6000"}), log());
}

TEST_F(VolumeMemory, ASystemLevelOfZeroIsRememberedAndPutBack) {
    WriteRememberedLevel("Volume", 4000);
    s.audio().level = 0.0f;
    s.configure(true, true);
    s.start();
    EXPECT_EQ(0, RememberedDword("PrevVolume"));
    EXPECT_EQ(0.4f, s.audio().level);
    s.stop();
    EXPECT_EQ(0.0f, s.audio().level);
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 0", "Volume Restored: 4000",
                                        "Exit Volume Saved: 4000", "Exit Volume Restored: 0"}),
              log());
}

TEST_F(VolumeMemory, AStartWhileOpenDoesNotStoreAgain) {
    s.audio().level = 0.7f;
    s.configure(true, true);
    s.start();
    s.audio().level = 0.1f;
    s.start();
    EXPECT_EQ(7000, RememberedDword("PrevVolume"));
    EXPECT_EQ(1u, log().size());
}

TEST_F(VolumeMemory, AStopWithNothingOpenStoresWritesAndLogsNothing) {
    struct Case {
        const char* name;
        void (*before)(PluginSession&);
    } const cases[] = {
        {"no start", [](PluginSession&) {}},
        {"failed start",
         [](PluginSession& s) {
             s.audio().failCreate = true;
             s.start();
             s.audio().failCreate = false;
         }},
        {"second stop",
         [](PluginSession& s) {
             s.start();
             s.stop();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.plugin.reload();
        ForgetRememberedLevels();
        s.configure(true, true);
        s.audio().level = 0.5f;
        c.before(s);
        WriteRememberedLevel("Volume", 3000);
        log().clear();
        s.stop();
        EXPECT_TRUE(log().empty());
        EXPECT_EQ(3000, RememberedDword("Volume")); // the user's level is not lost
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(IniPath().c_str()));
        EXPECT_EQ(0.5f, s.audio().level);
    }
}

TEST_F(VolumeMemory, ALevelThatCannotBeReadIsNeverStored) {
    WriteRememberedLevel("Volume", 3000);
    WriteRememberedLevel("PrevVolume", 1234);
    s.audio().level = 0.5f;
    s.audio().failGetLevel = true;
    s.configure(true, true);
    s.start();
    EXPECT_EQ(1234, RememberedDword("PrevVolume"));
    EXPECT_EQ(0.3f, s.audio().level);
    s.stop();
    EXPECT_EQ(3000, RememberedDword("Volume"));
    EXPECT_EQ(0.3f, s.audio().level); // nothing of this run to put back
    EXPECT_EQ((std::vector<std::string>{"Volume Restored: 3000"}), log());
    // Readable again, the next run stores as usual.
    log().clear();
    s.audio().failGetLevel = false;
    s.start();
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 3000", "Volume Restored: 3000"}), log());
}

TEST_F(VolumeMemory, ValuesThatAreNotWholeDwordsReadAsMissing) {
    const char text[] = "3000";
    const BYTE twoBytes[] = {0x10, 0x00};
    const BYTE eightBytes[] = {0x10, 0, 0, 0, 0, 0, 0, 0};
    const int asBinary = 3000;
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
    } const cases[] = {
        {"string", REG_SZ, text, sizeof text},
        {"two bytes", REG_DWORD, twoBytes, sizeof twoBytes},
        {"eight bytes", REG_QWORD, eightBytes, sizeof eightBytes},
        {"binary of four bytes", REG_BINARY, &asBinary, sizeof asBinary},
    };
    s.configure(true, true);
    for (const Case& c : cases) {
        ForgetRememberedLevels();
        WriteRemembered("Volume", c.type, c.data, c.size);
        s.audio().level = 0.6f;
        log().clear();
        s.start();
        EXPECT_EQ(0.6f, s.audio().level) << c.name;
        EXPECT_EQ((std::vector<std::string>{"Volume Saved: 6000"}), log()) << c.name;
        s.plugin.send(MSG_ENABLE, 1, 0);
        s.plugin.reload();
        s.configure(true, true);
    }
}

TEST(VolumeMemoryModuleName, ARenamedModuleKeepsItsMemoryUnderItsOwnName) {
    struct Case {
        const char* file;
        const char* appName; // the file name without its last extension
    } const cases[] = {{"Quiet Keys.kpl", "Quiet Keys"}, {"Velkora.beta.kpl", "Velkora.beta"}};
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string renamed = std::string(temp) + c.file;
        ASSERT_TRUE(CopyFileA(PluginPath().c_str(), renamed.c_str(), FALSE));
        ForgetRememberedLevels(c.appName);
        ForgetRememberedLevels();
        {
            ComApartment com;
            VirtualAudioDevice device;
            device.state().level = 0.25f;
            RecordingHost host;
            PluginModule plugin(renamed);
            ASSERT_TRUE(plugin.loaded());
            host.store["VelkoraPlugIn/Enabled"] = 1;
            host.store["VelkoraPlugIn/Save"] = 1;
            plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()));
            plugin.send(MSG_LOAD_SETTINGS);
            plugin.send(MSG_STOP); // before any start: nothing to undo, no file
            plugin.send(MSG_START);
            plugin.send(MSG_STOP);
            EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(IniPath(c.appName).c_str()));
        }
        int level = 0;
        EXPECT_TRUE(ReadRememberedLevel("PrevVolume", &level, nullptr, nullptr, c.appName));
        EXPECT_EQ(2500, level);
        EXPECT_FALSE(ReadRememberedLevel("PrevVolume", &level));
        ForgetRememberedLevels(c.appName);
        DeleteFileA(renamed.c_str());
    }
}

} // namespace
