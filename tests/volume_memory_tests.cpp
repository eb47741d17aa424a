// The remembered levels: what the registry and the initialisation file hold after start and
// stop, read back with the platform's own functions, with levels on the virtual audio device.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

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

// The host's level on each output: "HostVolume " and the output's identifier, a REG_BINARY of
// the level and the time it was last stored; "VolumeOutput", the output that "Volume" was last
// stored on.
const char kOut1[] = "{0.0.0.00000000}.{velkora-virtual-output-1}";
const char kOut2[] = "{0.0.0.00000000}.{velkora-virtual-output-2}";

struct OwnHostLevel {
    LONG level;
    FILETIME used;
};
static_assert(sizeof(OwnHostLevel) == 12, "the stored record");

std::string OwnName(const std::string& output) {
    return "HostVolume " + output;
}

void WriteOwnHostLevel(const std::string& output, int level, ULONGLONG used = 1) {
    OwnHostLevel record = {level, {static_cast<DWORD>(used), static_cast<DWORD>(used >> 32)}};
    WriteRemembered(OwnName(output).c_str(), REG_BINARY, &record, sizeof record);
}

// The values of the section, by name, with their types and data.
struct Value {
    DWORD type;
    std::string data;
};
std::map<std::string, Value> Section() {
    std::map<std::string, Value> values;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quorvin\\Velkora\\RntSave", 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char name[512];
        BYTE data[512];
        DWORD chars = sizeof name, size = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &chars, nullptr, &type, data, &size) != ERROR_SUCCESS)
            break;
        values[name] = Value{type, std::string(reinterpret_cast<char*>(data), size)};
    }
    RegCloseKey(key);
    return values;
}

// The output's own host level; -2 when there is none, -3 when it is not a 12-byte REG_BINARY.
int OwnLevelOf(const std::string& output) {
    auto values = Section();
    auto found = values.find(OwnName(output));
    if (found == values.end())
        return -2;
    if (found->second.type != REG_BINARY || found->second.data.size() != 12)
        return -3;
    OwnHostLevel record;
    memcpy(&record, found->second.data.data(), sizeof record);
    return record.level;
}

// The output that "VolumeOutput" names: its text is the level stored as "Volume", a space and
// the output's identifier.
std::string VolumeOutput() {
    auto values = Section();
    auto found = values.find("VolumeOutput");
    if (found == values.end() || found->second.type != REG_SZ)
        return "(none)";
    std::string narrow = found->second.data.c_str();
    size_t space = narrow.find(' ');
    if (space == std::string::npos ||
        std::to_string(Remembered("Volume")) != narrow.substr(0, space))
        return "(not Volume's)";
    return narrow.substr(space + 1);
}

class HostLevelPerOutput : public SessionTest {
  protected:
    // A fresh load whose start opens output `device` (0 or 1); the remember option on.
    void startOn(int device) {
        s.plugin.reload();
        s.host.logLines.clear();
        s.audio().defaultDevice = device;
        s.configure(true, true);
        s.start();
    }
    float& level(int device) { return device == 0 ? s.audio().level : s.audio().secondLevel; }
    std::vector<std::string>& log() { return s.host.logLines; }
    // Output 1's own level 0.30, output 2's 0.60.
    void SetUp() override {
        SessionTest::SetUp();
        s.audio().level = 0.3f;
        s.audio().secondLevel = 0.6f;
    }
};

TEST_F(HostLevelPerOutput, EachOutputStartsAtItsOwnHostLevelInEitherOrder) {
    // A run starts on one output, steps up there, follows a move to the other and steps down
    // twice, and stops: "Volume" is the other output's, and each output has its own.
    for (int first : {0, 1}) {
        SCOPED_TRACE(first == 0 ? "speakers first" : "headphones first");
        ForgetRememberedLevels();
        const int other = 1 - first;
        const float own[] = {0.3f, 0.6f};
        level(0) = own[0];
        level(1) = own[1];
        const int firstHost = LevelOf(StepUp(own[first]));
        const int otherHost = LevelOf(StepDown(StepDown(own[other])));
        const char* ids[] = {kOut1, kOut2};

        startOn(first);
        s.key(KEY_UP);
        s.device.moveDefault(other);
        s.key(KEY_DOWN);
        s.key(KEY_DOWN);
        s.stop();
        EXPECT_EQ(own[first], level(first));
        EXPECT_EQ(own[other], level(other));
        EXPECT_EQ(otherHost, Remembered("Volume"));
        EXPECT_EQ(ids[other], VolumeOutput());
        EXPECT_EQ(firstHost, OwnLevelOf(ids[first]));
        EXPECT_EQ(otherHost, OwnLevelOf(ids[other]));

        // Back on the first output: its own host level, not "Volume".
        startOn(first);
        EXPECT_EQ(firstHost, LevelOf(level(first)));
        EXPECT_EQ(own[other], level(other));
        ASSERT_EQ(2u, log().size());
        EXPECT_EQ("Volume Restored: " + std::to_string(firstHost), log()[1]);
        s.stop();
        EXPECT_EQ(firstHost, Remembered("Volume"));
        EXPECT_EQ(ids[first], VolumeOutput());

        // And on the other: its own, though "Volume" is now the first output's.
        startOn(other);
        EXPECT_EQ(otherHost, LevelOf(level(other)));
        s.stop();
        EXPECT_EQ(own[0], level(0));
        EXPECT_EQ(own[1], level(1));
    }
}

TEST_F(HostLevelPerOutput, AStartPutsBackTheOutputsOwnOrKeepsTheLevelOfANewOne) {
    // "Volume" 7000; output 2's own level 0.60.
    struct Case {
        const char* name;
        const char* volumeOutput; // null for none
        int ownOfOutput2;         // -1 for none
        int expected;             // -1: the output keeps its own level, nothing restored
    } const cases[] = {
        {"an output never played on with the host",
         "7000 {0.0.0.00000000}.{velkora-virtual-output-1}", -1, -1},
        {"Volume the output's own", "7000 {0.0.0.00000000}.{velkora-virtual-output-2}", 2000, 7000},
        {"Volume another output's", "7000 {0.0.0.00000000}.{velkora-virtual-output-1}", 2000, 2000},
        {"a VolumeOutput that does not agree with Volume",
         "5000 {0.0.0.00000000}.{velkora-virtual-output-2}", 2000, 2000},
        {"the same, never played on", "5000 {0.0.0.00000000}.{velkora-virtual-output-2}", -1, -1},
        {"values from before the per-output levels", nullptr, -1, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetRememberedLevels();
        WriteRememberedLevel("Volume", 7000);
        if (c.volumeOutput)
            WriteRemembered("VolumeOutput", REG_SZ, c.volumeOutput, lstrlenA(c.volumeOutput) + 1);
        if (c.ownOfOutput2 >= 0)
            WriteOwnHostLevel(kOut2, c.ownOfOutput2);
        startOn(1);
        ASSERT_FALSE(log().empty());
        EXPECT_EQ("Volume Saved: 6000", log()[0]);
        if (c.expected < 0) {
            EXPECT_EQ(0.6f, level(1));
            EXPECT_EQ(1u, log().size()) << "no Volume Restored line";
        } else {
            EXPECT_EQ(c.expected, LevelOf(level(1)));
            EXPECT_EQ("Volume Restored: " + std::to_string(c.expected), log().back());
        }
        s.stop();
        EXPECT_EQ(0.6f, level(1)) << "its own level back at the stop";
    }
}

TEST_F(HostLevelPerOutput, AMoveBringsTheOutputsOwnHostLevelBack) {
    // Output 2 was played on at 25% in an earlier run; this run starts on output 1 and the
    // headphones come in mid-run.
    WriteOwnHostLevel(kOut2, 2500);
    startOn(0);
    s.key(KEY_UP);
    log().clear();
    s.device.moveDefault(1);
    s.key(KEY_DOWN);
    EXPECT_EQ(LevelOf(StepDown(0.25f)), LevelOf(level(1)));
    ASSERT_GE(log().size(), 2u);
    EXPECT_EQ("Volume Saved: 6000", log()[log().size() - 2]);
    EXPECT_EQ("Volume Restored: 2500", log().back());
    // A host that dies now costs output 2 nothing: the next start there puts its own level back.
    s.plugin.unload();
    startOn(1);
    EXPECT_NE(log().end(), std::find(log().begin(), log().end(), "Exit Volume Restored: 6000"));
    s.stop();
    EXPECT_EQ(0.6f, level(1));
    // And an output never played on keeps its level at a move.
    ForgetRememberedLevels();
    startOn(0);
    log().clear();
    s.device.moveDefault(1);
    s.key(KEY_UP);
    EXPECT_EQ(StepUp(0.6f), level(1));
    for (const std::string& line : log())
        EXPECT_NE(0u, line.rfind("Volume Restored", 0)) << line;
    s.stop();
    EXPECT_EQ(0.6f, level(1));
}

TEST_F(HostLevelPerOutput, ABadValueCountsAsNoneAndTheNextStoreReplacesIt) {
    // "Volume" (4000) is output 2's; output 1's own value is malformed: the start puts back
    // "Volume", as for an output without one, and the stop writes a sound value.
    const OwnHostLevel negative = {-5, {}}, tooHigh = {10001, {}};
    const DWORD dword = 2000;
    const BYTE eight[8] = {0xD0, 0x07};
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
    } const cases[] = {
        {"a DWORD", REG_DWORD, &dword, sizeof dword},
        {"eight bytes", REG_BINARY, eight, sizeof eight},
        {"a level below 0", REG_BINARY, &negative, sizeof negative},
        {"a level above the range", REG_BINARY, &tooHigh, sizeof tooHigh},
        {"a string", REG_SZ, "2000", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetRememberedLevels();
        WriteRememberedLevel("Volume", 4000);
        const std::string owner = std::string("4000 ") + kOut2;
        WriteRemembered("VolumeOutput", REG_SZ, owner.c_str(), owner.size() + 1);
        WriteRemembered(OwnName(kOut1).c_str(), c.type, c.data, c.size);
        startOn(0);
        EXPECT_EQ(0.3f, level(0)) << "as for an output never played on";
        s.key(KEY_UP);
        s.stop();
        EXPECT_EQ(LevelOf(StepUp(0.3f)), OwnLevelOf(kOut1));
        EXPECT_EQ(kOut1, VolumeOutput());
    }
    // A "VolumeOutput" that cannot be read: the output's own first.
    ForgetRememberedLevels();
    WriteRememberedLevel("Volume", 4000);
    WriteRememberedLevel("VolumeOutput", 1);
    WriteOwnHostLevel(kOut1, 2500);
    startOn(0);
    EXPECT_EQ(0.25f, level(0));
    s.stop();
}

TEST_F(HostLevelPerOutput, TheLeastRecentlyUsedOutputGivesWayToTheSeventeenth) {
    // Sixteen outputs remembered, stored at times 1 to 16; output 1 is new. A malformed value
    // (another type, or a name that holds no identifier) gives way before any sound one.
    struct Case {
        const char* name;
        const char* malformed; // the name of a malformed value written instead of output 9's
        const char* gone;      // the value that gives way
    } const cases[] = {
        {"sixteen sound values", nullptr, "HostVolume {old-output-1}"},
        {"a malformed type", "HostVolume {old-output-9}", "HostVolume {old-output-9}"},
        {"a name without an identifier", "HostVolume ", "HostVolume "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ForgetRememberedLevels();
        for (int i = 1; i <= 16; ++i) {
            std::string output = "{old-output-" + std::to_string(i) + "}";
            if (c.malformed && i == 9)
                WriteRememberedLevel(c.malformed, 5000);
            else
                WriteOwnHostLevel(output, 1000 + i, i);
        }
        startOn(0);
        s.stop();
        auto values = Section();
        int remembered = 0;
        for (const auto& v : values)
            remembered += v.first.rfind("HostVolume ", 0) == 0;
        EXPECT_EQ(16, remembered);
        EXPECT_EQ(0u, values.count(c.gone));
        EXPECT_EQ(3000, OwnLevelOf(kOut1));
        // Storing again on an output already remembered makes no room.
        startOn(0);
        s.stop();
        EXPECT_EQ(values.size(), Section().size());
        EXPECT_EQ(1u, Section().count(c.malformed ? "HostVolume {old-output-1}"
                                                  : "HostVolume {old-output-2}"));
    }
}

TEST_F(HostLevelPerOutput, AStopThatReadsNoLevelStoresNoneForTheOutput) {
    startOn(0);
    s.audio().failGetLevel = true;
    s.stop();
    EXPECT_EQ(-2, OwnLevelOf(kOut1));
    EXPECT_EQ("(none)", VolumeOutput());
    EXPECT_EQ(-2, Remembered("Volume"));
}

} // namespace
