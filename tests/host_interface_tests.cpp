// The message protocol, the host callback and the settings, through the real DLL.
#include <gtest/gtest.h>

#include <cstring>

#include "host/virtual_audio/VirtualAudioDevice.h"
#include "tests/support/Protocol.h"
#include "host/support/ComApartment.h"
#include "host/support/PluginModule.h"
#include "tests/support/TestPaths.h"
#include "tests/support/RecordingHost.h"

namespace {

// Every setting in the order of each load and save.
const char* const kKeysInOrder[] = {"Enabled",  "Save",      "HKVolUp",   "HKVolDown",
                                    "HKVolMin", "HKVolMax",  "HKVolMute", "ShowLevel",
                                    "Step",     "LevelPlace"};
const size_t kSettings = sizeof kKeysInOrder / sizeof kKeysInOrder[0];

class HostInterface : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(plugin.loaded()) << PluginPath(); }

    void connect() { ASSERT_EQ(1, plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()))); }

    // Loads the given settings through the host's store.
    void load(int enabled, int save, int up, int down, int min, int max, int mute) {
        host.putSettings({enabled, save, up, down, min, max, mute});
        connect();
        ASSERT_EQ(1, plugin.send(MSG_LOAD_SETTINGS));
    }

    // The eight settings as a save writes them.
    std::vector<int> saved() {
        host.requests.clear();
        EXPECT_EQ(1, plugin.send(MSG_SAVE_SETTINGS));
        return host.settings();
    }

    RecordingHost host;
    PluginModule plugin{PluginPath()};
};

TEST_F(HostInterface, CodesWithoutACaseAnswerZeroAndChangeNothing) {
    load(1, 1, 0x41, 0x42, 0x43, 0x44, 0x45);
    const UINT codes[] = {0,  10, 11, 12, 13,  14,         15,         16,        17, 18,
                          19, 20, 21, 23, 24,  25,         26,         27,        29, 30,
                          35, 39, 41, 42, 100, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (UINT code : codes)
        EXPECT_EQ(0, plugin.send(code, 0x12345678, -1)) << "code " << code;
    EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    EXPECT_EQ(2, plugin.send(MSG_ENABLE, 0, 0));
    EXPECT_EQ((std::vector<int>{1, 1, 0x41, 0x42, 0x43, 0x44, 0x45, 1}), saved());
}

TEST_F(HostInterface, FixedAnswers) {
    struct Case {
        UINT code;
        WPARAM wParam;
        LPARAM lParam;
        int answer;
    } const cases[] = {
        {MSG_QUERY, 0, 0, 256},
        {MSG_QUERY, 0xFFFFFFFF, -1, 256},
        {MSG_QUERY_ITEM, 0, 0, 0},
        {MSG_QUERY_ITEM, 2, 0, 0x10002},
        {MSG_QUERY_ITEM, 1, 0, -1},
        {MSG_QUERY_ITEM, 3, 0, -1},
        {MSG_QUERY_ITEM, 0xFFFFFFFF, 0, -1},
        {MSG_STOP, 0, 0, 0},  // disabled: nothing happens
        {MSG_START, 0, 0, 0}, // disabled: nothing happens
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, plugin.send(c.code, c.wParam, c.lParam))
            << "code " << c.code << " wParam " << c.wParam;
    // Message 1 answers the same after other messages too.
    load(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(256, plugin.send(MSG_QUERY, 7, 7));
}

TEST_F(HostInterface, EnableSwitch) {
    struct Step {
        WPARAM wParam;
        LPARAM lParam;
        int answer;
    } const steps[] = {
        {0, 99, 1},                                     // query: disabled after load of the module
        {1, 0, 1},                                      // set 0
        {1, 5, 6},                                      // stored unchanged, not reduced to 1
        {0, 0, 6},                                      // query does not change it
        {7, 1, 2},                                      // any non-zero wParam sets
        {1, -1, 0},                                     // -1 + 1
        {1, 0x7FFFFFFF, static_cast<int>(0x80000000u)}, // wraps around
    };
    for (const Step& s : steps)
        EXPECT_EQ(s.answer, plugin.send(MSG_ENABLE, s.wParam, s.lParam))
            << "wParam " << s.wParam << " lParam " << s.lParam;
    // Enabled with 5: a save stores the switch as it is, and the changed flag is untouched.
    connect();
    plugin.send(MSG_ENABLE, 1, 5);
    EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    EXPECT_EQ(5, saved()[0]);
    plugin.send(MSG_ENABLE, 1, 0);
    EXPECT_EQ(0, saved()[0]);
}

TEST_F(HostInterface, ReadAndWriteRequestsCarryExactlyTheirFields) {
    connect();
    ASSERT_EQ(1, plugin.send(MSG_LOAD_SETTINGS));
    ASSERT_EQ(1, plugin.send(MSG_SAVE_SETTINGS));
    // The ten settings in their order; ShowLevel is read with default 1 and Step with 2, which
    // this host gives back and the save then writes.
    ASSERT_EQ(2 * kSettings, host.requests.size());
    for (size_t i = 0; i < host.requests.size(); ++i) {
        const RecordedRequest& r = host.requests[i];
        bool read = i < kSettings;
        size_t setting = i % kSettings;
        int byDefault = setting == 7 ? 1 : setting == 8 ? 2 : 0;
        EXPECT_EQ(read ? CB_READ_SETTING : CB_WRITE_SETTING, r.code);
        EXPECT_EQ(0, r.lParam2);
        EXPECT_EQ("VelkoraPlugIn", r.section);
        EXPECT_EQ(kKeysInOrder[setting], r.entry);
        int type;
        std::memcpy(&type, &r.bytes[8], 4);
        EXPECT_EQ(SETTING_INT, type);
        // Beyond the two pointers and the type, only the default (read, offset 24) or the value
        // (write, offset 16) may be set: every other byte is zero.
        size_t field = read ? 24 : 16;
        for (size_t b = 12; b < r.bytes.size(); ++b)
            EXPECT_EQ(b == field ? byDefault : 0, r.bytes[b]) << "request " << i << " byte " << b;
    }
}

TEST_F(HostInterface, WriteRequestsCarryTheValueAtOffset16Only) {
    load(2, 1, 0x1234, 0x0841, -5, 0x7FFFFFFF, 0x00AB0033);
    host.store["VelkoraPlugIn/ShowLevel"] = 0;
    host.store["VelkoraPlugIn/Step"] = 30;      // outside 1..25: a step of 2, and kept as it was
    host.store["VelkoraPlugIn/LevelPlace"] = 9; // unknown: the default place, kept as it was
    ASSERT_EQ(1, plugin.send(MSG_LOAD_SETTINGS));
    host.requests.clear();
    ASSERT_EQ(1, plugin.send(MSG_SAVE_SETTINGS));
    const int expected[] = {2, 1, 0x1234, 0x0841, -5, 0x7FFFFFFF, 0x00AB0033, 0, 30, 9};
    ASSERT_EQ(kSettings, host.requests.size());
    for (size_t i = 0; i < kSettings; ++i) {
        const RecordedRequest& r = host.requests[i];
        int value;
        std::memcpy(&value, &r.bytes[16], 4);
        EXPECT_EQ(expected[i], value) << kKeysInOrder[i];
        for (size_t b = 12; b < r.bytes.size(); ++b) {
            if (b < 16 || b >= 20) {
                EXPECT_EQ(0, r.bytes[b]) << kKeysInOrder[i] << " byte " << b;
            }
        }
    }
}

TEST_F(HostInterface, ReadsSendTheirDefaultAndTakeOnlyWhatTheHostLeftAtOffset16) {
    // A host that leaves reads untouched yields 0 for every setting.
    load(1, 1, 0x41, 0x42, 0x43, 0x44, 0x45);
    host.answerReads = false;
    ASSERT_EQ(1, plugin.send(MSG_LOAD_SETTINGS));
    EXPECT_EQ((std::vector<int>(8, 0)), saved());
    EXPECT_EQ(1, plugin.send(MSG_ENABLE));

    // Whatever the callback answers and whatever else it scribbles over, only offset 16 counts.
    host.answerReads = true;
    host.callbackResult = -1;
    host.scribbleReserved = true;
    load(7, 0, 0x0241, 0, 0, 0, 0);
    host.scribbleReserved = false;
    // ShowLevel: the 0 that the save above wrote.
    EXPECT_EQ((std::vector<int>{7, 0, 0x0241, 0, 0, 0, 0, 0}), saved());
    EXPECT_EQ(8, plugin.send(MSG_ENABLE));
}

TEST_F(HostInterface, WithoutACallbackTheHostServicesAreSkipped) {
    // Before message 3, and after a message 3 with 0: no call, and a load yields zeros.
    for (int round = 0; round < 2; ++round) {
        plugin.send(MSG_ENABLE, 1, 1);
        EXPECT_EQ(1, plugin.send(MSG_SAVE_SETTINGS));
        EXPECT_EQ(1, plugin.send(MSG_LOAD_SETTINGS));
        EXPECT_EQ(1, plugin.send(MSG_ENABLE));
        plugin.send(MSG_ENABLE, 1, 1);
        plugin.send(MSG_STOP); // enabled, option off: no log, no callback
        EXPECT_TRUE(host.requests.empty());
        connect();
        EXPECT_EQ(1, plugin.send(MSG_SET_CALLBACK, 0));
    }
}

TEST_F(HostInterface, SettingsChangedFlagIsClearedByLoadAndSave) {
    EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    connect();
    for (UINT msg : {MSG_LOAD_SETTINGS, MSG_SAVE_SETTINGS}) {
        EXPECT_EQ(1, plugin.send(msg));
        EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    }
    plugin.send(MSG_ENABLE, 1, 1);
    EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
}

// Hot key matching, observed on the virtual device: which action ran, if any.
class HotKeys : public HostInterface {
  protected:
    void SetUp() override {
        HostInterface::SetUp();
        ASSERT_TRUE(com.ok());
        ASSERT_TRUE(device.registered());
        device.state().level = 0.5f;
    }
    void TearDown() override { plugin.unload(); }

    void start() { ASSERT_EQ(0, plugin.send(MSG_START)); }

    ComApartment com;
    VirtualAudioDevice device;
};

TEST_F(HotKeys, FirstMatchOnTheLowByteDecides) {
    // Up and mute share the key 0x41; down holds modifier flags that take no part.
    load(1, 0, 0x0241, 0x0842, 0x43, 0x44, 0x41);
    start();
    struct Case {
        WPARAM key;
        int answer;
        float level;
        BOOL mute;
    } const cases[] = {
        {0x41, 1, 0.52f, FALSE},   // up, not mute
        {0x0241, 0, 0.52f, FALSE}, // above 255: never matches
        {0x42, 1, 0.50f, FALSE},   // down, despite 0x08 in its modifier byte
        {0x44, 1, 1.0f, FALSE},    // maximum
        {0x43, 1, 0.0f, FALSE},    // minimum
        {0x141, 0, 0.0f, FALSE},   {0x45, 0, 0.0f, FALSE},
        {0, 0, 0.0f, FALSE}, // no hot key holds 0
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.answer, plugin.send(MSG_HOTKEY, c.key)) << "key " << c.key;
        EXPECT_NEAR(c.level, device.state().level, 1e-6) << "key " << c.key;
        EXPECT_EQ(c.mute, device.state().mute) << "key " << c.key;
    }
}

TEST_F(HotKeys, TwoActionsOnOneKeyRunTheFirstInTheOrderUpDownMinMaxMute) {
    struct Case {
        const char* shared;
        int up, down, min, max, mute;
        float level;
        BOOL mute_;
    } const cases[] = {
        {"up and down", 0x50, 0x50, 0x43, 0x44, 0x45, 0.52f, FALSE},
        {"down and minimum", 0x41, 0x50, 0x50, 0x44, 0x45, 0.48f, FALSE},
        {"minimum and maximum", 0x41, 0x42, 0x50, 0x50, 0x45, 0.0f, FALSE},
        {"maximum and mute", 0x41, 0x42, 0x43, 0x50, 0x50, 1.0f, FALSE},
        {"up and mute", 0x50, 0x42, 0x43, 0x44, 0x50, 0.52f, FALSE},
    };
    load(1, 0, 0, 0, 0, 0, 0);
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shared);
        load(1, 0, c.up, c.down, c.min, c.max, c.mute);
        device.state().level = 0.5f;
        device.state().mute = FALSE;
        EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0x50));
        EXPECT_NEAR(c.level, device.state().level, 1e-6);
        EXPECT_EQ(c.mute_, device.state().mute);
    }
}

TEST_F(HotKeys, KeyZeroMatchesTheFirstUnsetHotKey) {
    load(1, 0, 0x41, 0x42, 0, 0x44, 0); // minimum unset, mute unset: minimum comes first
    start();
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0));
    EXPECT_EQ(0.0f, device.state().level);
    EXPECT_FALSE(device.state().mute);
}

TEST_F(HotKeys, MuteKeyTogglesAndMatchesInEveryState) {
    load(0, 0, 0x41, 0x42, 0x43, 0x44, 0x4D);
    // Disabled and not started: matches, and nothing reaches the device.
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0x41));
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0x4D));
    EXPECT_TRUE(device.state().calls.empty());

    // The mute key flipped the plug-in's sound-on flag, with nothing open: the next one unmutes.
    plugin.send(MSG_ENABLE, 1, 1);
    start();
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0x4D));
    EXPECT_FALSE(device.state().mute);
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0x4D));
    EXPECT_TRUE(device.state().mute);
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0x4D));
    EXPECT_FALSE(device.state().mute);
}

TEST(PluginModule, EachLoadStartsClean) {
    ComApartment com;
    VirtualAudioDevice device;
    {
        RecordingHost host;
        PluginModule plugin{PluginPath()};
        ASSERT_TRUE(plugin.loaded());
        plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()));
        host.store["VelkoraPlugIn/Enabled"] = 1;
        host.store["VelkoraPlugIn/HKVolMute"] = 0x4D;
        plugin.send(MSG_LOAD_SETTINGS);
        plugin.send(MSG_START);
        plugin.send(MSG_HOTKEY, 0x4D); // muted
        ASSERT_TRUE(device.state().mute);
        // Unloaded without stop: the back-end is released and the output stays muted.
    }
    EXPECT_EQ(0, device.state().references);
    EXPECT_TRUE(device.state().mute);

    PluginModule plugin{PluginPath()};
    ASSERT_TRUE(plugin.loaded());
    EXPECT_EQ(0, plugin.send(MSG_SETTINGS_CHANGED));
    EXPECT_EQ(1, plugin.send(MSG_ENABLE));
    EXPECT_EQ(0, plugin.send(MSG_HOTKEY, 0x4D));
    EXPECT_EQ(1, plugin.send(MSG_HOTKEY, 0)); // every hot key is 0 after load
    plugin.send(MSG_START);                   // disabled: nothing opens
    EXPECT_EQ(1u, device.count("Create"));
}

} // namespace
