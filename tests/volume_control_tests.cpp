// The volume controller on the Core Audio back-end, through the real DLL, against the virtual
// audio device that the plug-in's own CoCreateInstance reaches.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "tests/support/PluginSession.h"

namespace {

class CoreAudioVolume : public SessionTest {
  protected:
    // Starts with the level at `level`, remember option off.
    void startAt(float level) {
        s.audio().level = level;
        s.configure(true, false);
        s.start();
        s.audio().calls.clear();
        s.audio().levelsSet.clear();
    }
};

TEST_F(CoreAudioVolume, LevelActionsAndTheirBounds) {
    struct Case {
        float from;
        int key;
        float to;
    } const cases[] = {
        {0.5f, KEY_UP, StepUp(0.5f)}, {0.5f, KEY_DOWN, StepDown(0.5f)}, {0.99f, KEY_UP, 1.0f},
        {1.0f, KEY_UP, 1.0f},         {0.01f, KEY_DOWN, 0.0f},          {0.0f, KEY_DOWN, 0.0f},
        {0.37f, KEY_MAX, 1.0f},       {0.37f, KEY_MIN, 0.0f},
    };
    startAt(0.5f);
    for (const Case& c : cases) {
        s.audio().level = c.from;
        s.audio().calls.clear();
        EXPECT_EQ(1, s.key(c.key));
        EXPECT_EQ(c.to, s.audio().level) << "from " << c.from << " key " << c.key;
        // One set per action, even at a bound; the maximum and minimum do not read first.
        EXPECT_EQ(1u, s.device.count("SetMasterVolumeLevelScalar")) << "key " << c.key;
        bool reads = c.key == KEY_UP || c.key == KEY_DOWN;
        EXPECT_EQ(reads ? 1u : 0u, s.device.count("GetMasterVolumeLevelScalar")) << c.key;
    }
}

// `from` and `step` hundredths added, in single precision as the endpoint takes it.
float Stepped(float from, int step, bool up) {
    volatile double hundredths = step / 100.0;
    volatile float amount = static_cast<float>(hundredths);
    volatile float next = up ? from + amount : from - amount;
    return next > 1.0f ? 1.0f : next < 0.0f ? 0.0f : next;
}

TEST_F(CoreAudioVolume, TheUsersStepInSinglePrecision) {
    struct Case {
        int stored; // "Step" in the host's store
        int step;   // the step taken
    } const cases[] = {{1, 1}, {2, 2}, {3, 3}, {7, 7}, {25, 25}, {0, 2}, {26, 2}, {-3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE("Step " + std::to_string(c.stored));
        s.host.store["VelkoraPlugIn/Step"] = c.stored;
        startAt(0.5f);
        s.key(KEY_UP);
        EXPECT_EQ(Stepped(0.5f, c.step, true), s.audio().level);
        s.audio().level = 0.5f;
        s.key(KEY_DOWN);
        EXPECT_EQ(Stepped(0.5f, c.step, false), s.audio().level);
        // At the bounds.
        s.audio().level = 0.9f;
        s.key(KEY_UP);
        EXPECT_EQ(Stepped(0.9f, c.step, true), s.audio().level);
        s.audio().level = 0.01f;
        s.key(KEY_DOWN);
        EXPECT_EQ(Stepped(0.01f, c.step, false), s.audio().level);
        s.stop();
    }
    // The step of 2 is the one every other test takes: 0.02f exactly.
    EXPECT_EQ(StepUp(0.5f), Stepped(0.5f, 2, true));
}

TEST_F(CoreAudioVolume, FiftyStepsWalkTheWholeRangeInSinglePrecision) {
    // Fifty steps stop a hair short of the far end in single precision; the next one reaches it.
    struct Walk {
        const char* name;
        float from;
        int key;
        float (*step)(float);
        float after50;
        float end;
    } const walks[] = {
        {"up", 0.0f, KEY_UP, StepUp, 0.9999996f, 1.0f},
        {"down", 1.0f, KEY_DOWN, StepDown, 0.0000004f, 0.0f},
    };
    startAt(0.0f);
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.name);
        s.audio().level = w.from;
        float expected = w.from;
        for (int i = 0; i < 50; ++i) {
            s.key(w.key);
            expected = w.step(expected);
            ASSERT_EQ(expected, s.audio().level) << "step " << i + 1;
        }
        EXPECT_NE(w.end, s.audio().level);
        EXPECT_NEAR(w.after50, s.audio().level, 1e-7);
        s.key(w.key);
        EXPECT_EQ(w.end, s.audio().level);
    }
}

TEST_F(CoreAudioVolume, MuteTogglesAndLevelActionsLeaveItAlone) {
    startAt(0.5f);
    s.key(KEY_MUTE);
    EXPECT_TRUE(s.audio().mute);
    s.key(KEY_UP);
    EXPECT_TRUE(s.audio().mute);
    EXPECT_EQ(StepUp(0.5f), s.audio().level);
    s.key(KEY_MUTE);
    EXPECT_FALSE(s.audio().mute);
    // The endpoint's own mute state is never read.
    EXPECT_EQ(0u, s.device.count("GetMute"));
}

TEST_F(CoreAudioVolume, StopTurnsTheSoundOnAndReleasesEverything) {
    startAt(0.5f);
    s.key(KEY_MUTE);
    s.audio().mute = TRUE; // muted by anyone: stop unmutes it all the same
    s.stop();
    EXPECT_FALSE(s.audio().mute);
    EXPECT_EQ(0, s.audio().references);
    // Keys after stop reach nothing.
    s.audio().calls.clear();
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_TRUE(s.audio().calls.empty());
    // A new start opens afresh.
    s.start();
    EXPECT_EQ(1u, s.device.count("Create"));
    s.key(KEY_MAX);
    EXPECT_EQ(1.0f, s.audio().level);
}

TEST_F(CoreAudioVolume, ASecondStartOpensNothing) {
    startAt(0.5f);
    long objects = s.audio().objectsCreated;
    s.start();
    EXPECT_EQ(objects, s.audio().objectsCreated);
    EXPECT_TRUE(s.audio().calls.empty());
    // Only the enumerator and the endpoint interface are held while open.
    EXPECT_EQ(2, s.audio().references);
}

TEST_F(CoreAudioVolume, OpenPathAsksForTheConsoleRenderEndpoint) {
    s.configure(true, false);
    s.start();
    ASSERT_GE(s.audio().calls.size(), 3u);
    EXPECT_EQ("Create", s.audio().calls[0]);
    EXPECT_EQ("GetDefaultAudioEndpoint(0,0)", s.audio().calls[1]); // eRender, eConsole
    EXPECT_EQ("Activate", s.audio().calls[2]);
}

TEST_F(CoreAudioVolume, EachOpenFailureHoldsNothingAndKeysDoNothing) {
    struct Failure {
        const char* name;
        bool VirtualAudioState::*flag;
    } const failures[] = {
        {"class refused", &VirtualAudioState::failCreate},
        {"no default endpoint", &VirtualAudioState::noDefaultEndpoint},
        {"activation refused", &VirtualAudioState::failActivate},
    };
    s.configure(true, false);
    for (const Failure& f : failures) {
        s.audio() = VirtualAudioState();
        s.audio().level = 0.5f;
        s.audio().*f.flag = true;
        s.start();
        EXPECT_EQ(0, s.audio().references) << f.name;
        s.audio().calls.clear();
        for (int key : {KEY_UP, KEY_DOWN, KEY_MIN, KEY_MAX})
            EXPECT_EQ(1, s.key(key));
        EXPECT_EQ(0.5f, s.audio().level) << f.name;
        EXPECT_TRUE(s.audio().calls.empty()) << f.name;
        // The mute key still flips the flag: the next one after a good start unmutes.
        s.key(KEY_MUTE);
        s.audio().*f.flag = false;
        s.start();
        s.audio().mute = TRUE;
        s.key(KEY_MUTE);
        EXPECT_FALSE(s.audio().mute) << f.name;
        s.stop();
        EXPECT_EQ(0, s.audio().references) << f.name;
    }
}

TEST_F(CoreAudioVolume, AFailingReadMakesTheStepsDoNothing) {
    startAt(0.5f);
    s.audio().failGetLevel = true;
    s.key(KEY_UP);
    s.key(KEY_DOWN);
    EXPECT_EQ(0u, s.device.count("SetMasterVolumeLevelScalar"));
    EXPECT_EQ(0.5f, s.audio().level);
    s.key(KEY_MAX); // needs no read
    EXPECT_EQ(1.0f, s.audio().level);
}

TEST_F(CoreAudioVolume, UnloadWithoutStopReleasesAndLeavesTheOutputAsItIs) {
    startAt(0.5f);
    s.key(KEY_MUTE);
    s.plugin.unload();
    EXPECT_EQ(0, s.audio().references);
    EXPECT_TRUE(s.audio().mute);
    EXPECT_EQ(0.5f, s.audio().level);
}

TEST_F(CoreAudioVolume, UnloadAfterTheHostUninitialisedCom) {
    startAt(0.5f);
    CoUninitialize(); // the host's own, before it frees the plug-in
    s.plugin.unload();
    EXPECT_EQ(0, s.audio().references);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); // balance the fixture's apartment
}

TEST_F(CoreAudioVolume, AStopAfterBeingSwitchedOffStillTurnsTheSoundOnAndReleases) {
    startAt(0.5f);
    s.plugin.send(MSG_ENABLE, 1, 0);
    s.key(KEY_MUTE);
    EXPECT_TRUE(s.audio().mute);
    s.stop();
    EXPECT_FALSE(s.audio().mute); // the host's user does not stay muted
    EXPECT_EQ(0, s.audio().references);
    EXPECT_EQ(1, s.key(KEY_MAX)); // a key after the stop matches and does nothing
    EXPECT_EQ(0.5f, s.audio().level);
    // A start still needs the plug-in enabled.
    s.start();
    EXPECT_EQ(0, s.audio().references);
}

TEST_F(CoreAudioVolume, AVanishedDeviceGivesWayToTheCurrentDefaultOnce) {
    startAt(0.5f);
    s.audio().secondLevel = 0.8f;
    s.device.unplugFirst();
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(StepUp(0.8f), s.audio().secondLevel); // the key acts on the new default
    EXPECT_EQ(0.5f, s.audio().level);
    EXPECT_EQ(1u, s.device.count("Activate")); // opened once, then held
    s.key(KEY_MUTE);
    EXPECT_TRUE(s.audio().secondMute);
    EXPECT_EQ(1u, s.device.count("Activate"));
    // The stop acts on the device now held, and lets it go.
    s.stop();
    EXPECT_FALSE(s.audio().secondMute);
    EXPECT_EQ(0, s.audio().references);
}

TEST_F(CoreAudioVolume, AVanishedDeviceWithNoDefaultLeftChangesNothing) {
    startAt(0.5f);
    s.device.unplugFirst();
    s.audio().noDefaultEndpoint = true;
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(0.5f, s.audio().level);
    s.stop();
    EXPECT_EQ(0, s.audio().references);
}

TEST_F(CoreAudioVolume, KeysFromAnotherThreadMeetStartsAndStops) {
    // A host's hook thread reports keys while its main thread starts and stops.
    s.configure(true, false);
    s.audio().record = false;
    std::atomic<bool> done{false};
    std::atomic<long> answered{0};
    std::thread keys([&] {
        const int codes[] = {KEY_UP, KEY_DOWN, KEY_MUTE, KEY_MAX, KEY_MIN};
        for (long i = 0; !done; ++i)
            answered += s.key(codes[i % 5]);
    });
    for (int i = 0; i < 20000; ++i) {
        s.start();
        s.stop();
    }
    done = true;
    keys.join();
    std::printf("%ld keys met 20,000 starts and stops\n", answered.load());
    EXPECT_GT(answered, 0);
    EXPECT_EQ(0, s.audio().references);
    EXPECT_FALSE(s.audio().mute); // every stop turned the sound on
}

TEST_F(CoreAudioVolume, MessagesSentFromInsideTheCallbackAreHandled) {
    // A host that reacts to log lines by sending messages of its own, on the same thread: a key
    // inside the start, and a stop inside the stop, which finds the stop under way and answers 0.
    s.audio().level = 0.5f;
    s.configure(true, true);
    int keyAnswer = -1;
    std::vector<int> innerStopAnswers;
    s.host.onRequest = [&](const RecordedRequest& r) {
        if (r.line == "Volume Saved: 5000")
            keyAnswer = s.key(KEY_MAX);
        if (r.line == "Exit Volume Saved: 10000")
            innerStopAnswers.push_back(s.plugin.send(MSG_STOP));
    };
    s.start();
    EXPECT_EQ(1, keyAnswer);
    EXPECT_EQ(1.0f, s.audio().level);
    s.key(KEY_MUTE);
    EXPECT_EQ(0, s.plugin.send(MSG_STOP));
    s.host.onRequest = nullptr;
    // The outer stop ran once, to its end: sound on, the system's level back, everything let go.
    EXPECT_EQ(std::vector<int>{0}, innerStopAnswers);
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 5000", "Exit Volume Saved: 10000",
                                        "Exit Volume Restored: 5000"}),
              s.host.logLines);
    EXPECT_EQ(0.5f, s.audio().level);
    EXPECT_FALSE(s.audio().mute);
    EXPECT_EQ(0, s.audio().references);
}

} // namespace
