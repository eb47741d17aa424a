// The keys follow the output the user hears: the default output moves, or the one in use is
// unplugged, while the plug-in is started. Through the real DLL, on the virtual audio device
// with its two outputs, which tells the plug-in of each change from a thread of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/PluginSession.h"

namespace {

class FollowTheOutput : public SessionTest {
  protected:
    // The first output at `first`, the second at `second`, the host's remembered level
    // `hostLevel` (none for -1); started with the remember option as given.
    void startWith(float first, float second, bool save, int hostLevel = -1) {
        if (hostLevel >= 0)
            WriteRememberedLevel("Volume", hostLevel);
        s.audio().level = first;
        s.audio().secondLevel = second;
        s.configure(true, save);
        s.start();
    }
    // A case of a table: a fresh load, no remembered levels, no log, both outputs as new.
    void freshRun() {
        s.plugin.reload();
        ForgetRememberedLevels();
        s.host.logLines.clear();
        s.audio() = VirtualAudioState();
    }
    const std::vector<std::string>& log() const { return s.host.logLines; }
    size_t activations() const { return s.device.count("Activate"); }
};

TEST_F(FollowTheOutput, KeysAfterAMoveDriveTheNewOutput) {
    startWith(0.5f, 0.3f, false);
    EXPECT_EQ(1, s.audio().registrations);
    s.device.moveDefault(1);
    EXPECT_EQ(1, s.key(KEY_UP));
    EXPECT_EQ(StepUp(0.3f), s.audio().secondLevel);
    EXPECT_EQ(0.5f, s.audio().level);
    s.key(KEY_MUTE);
    EXPECT_TRUE(s.audio().secondMute);
    EXPECT_FALSE(s.audio().mute);
    EXPECT_EQ(2u, activations()); // the start's, and the new output's once
    // With the option off a move only re-points the keys: nothing stored, nothing logged.
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(-2, Remembered("PrevVolume"));
    s.stop();
    EXPECT_FALSE(s.audio().secondMute);
    EXPECT_EQ(0, s.audio().references);
    EXPECT_EQ(0, s.audio().registrations);
}

TEST_F(FollowTheOutput, EachOutputIsBackAtItsOwnLevelAfterTheStop) {
    // The first output's own level is 0.30, the host's 8000, the second output's own 0.60.
    struct Case {
        const char* name;
        bool unplug; // else the default moves with the first output still there
        bool save;
        // After the first key on the second output: the remembered levels.
        int volumeAfterMove, prevAfterMove;
        // After the stop: the two outputs and the remembered levels.
        float first, second;
        int volumeAfterStop, prevAfterStop;
        std::vector<std::string> log;
    };
    const float secondStepped = StepUp(0.6f);
    const int secondSteppedLevel = LevelOf(secondStepped);
    const Case cases[] = {
        {"move, remember on",
         false,
         true,
         8000,
         6000,
         0.3f,
         0.6f,
         secondSteppedLevel,
         6000,
         {"Volume Saved: 3000", "Volume Restored: 8000", "Exit Volume Saved: 8000",
          "Exit Volume Restored: 3000", "Volume Saved: 6000",
          "Exit Volume Saved: " + std::to_string(secondSteppedLevel),
          "Exit Volume Restored: 6000"}},
        // The unplugged output can be neither read nor set: the host's level is the last one
        // the plug-in set on it, and nothing is put back there.
        {"unplug, remember on",
         true,
         true,
         8000,
         6000,
         0.8f,
         0.6f,
         secondSteppedLevel,
         6000,
         {"Volume Saved: 3000", "Volume Restored: 8000", "Exit Volume Saved: 8000",
          "Volume Saved: 6000", "Exit Volume Saved: " + std::to_string(secondSteppedLevel),
          "Exit Volume Restored: 6000"}},
        {"move, remember off", false, false, 8000, -2, 0.3f, secondStepped, 8000, -2, {}},
        {"unplug, remember off", true, false, 8000, -2, 0.3f, secondStepped, 8000, -2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        startWith(0.3f, 0.6f, c.save, 8000);
        c.unplug ? s.device.unplugFirst() : s.device.moveDefault(1);
        s.key(KEY_UP);
        EXPECT_EQ(c.volumeAfterMove, Remembered("Volume"));
        EXPECT_EQ(c.prevAfterMove, Remembered("PrevVolume")); // the output held now's
        EXPECT_EQ(secondStepped, s.audio().secondLevel) << "the key went to the new output";
        s.stop();
        EXPECT_EQ(c.first, s.audio().level);
        EXPECT_EQ(c.second, s.audio().secondLevel);
        EXPECT_EQ(c.volumeAfterStop, Remembered("Volume"));
        EXPECT_EQ(c.prevAfterStop, Remembered("PrevVolume"));
        EXPECT_EQ(c.log, log());
        EXPECT_EQ(0, s.audio().references);
        EXPECT_EQ(0, s.audio().registrations);
    }
}

TEST_F(FollowTheOutput, TheStopActsOnTheHeldOutputAloneWhenNoKeyCameSinceAChange) {
    struct Case {
        const char* name;
        bool unplug;
        float first; // after the stop
        std::vector<std::string> log;
    } const cases[] = {
        {"moved",
         false,
         0.3f,
         {"Volume Saved: 3000", "Volume Restored: 8000", "Exit Volume Saved: 8000",
          "Exit Volume Restored: 3000"}},
        // Gone: the host's level is the last one set there, and nothing is put back.
        {"unplugged",
         true,
         0.8f,
         {"Volume Saved: 3000", "Volume Restored: 8000", "Exit Volume Saved: 8000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        startWith(0.3f, 0.6f, true, 8000);
        s.key(KEY_MUTE);
        c.unplug ? s.device.unplugFirst() : s.device.moveDefault(1);
        s.stop();
        EXPECT_EQ(c.first, s.audio().level);
        EXPECT_EQ(c.unplug, s.audio().mute != FALSE) << "the sound back on where it can be";
        EXPECT_EQ(0.6f, s.audio().secondLevel); // the new default was never touched
        EXPECT_FALSE(s.audio().secondMute);
        // No other output was looked for: only the held one is tried again, by its identifier.
        EXPECT_EQ(1u, s.device.count("GetDefaultAudioEndpoint"));
        EXPECT_EQ(c.unplug ? 1u : 0u, s.device.count("GetDevice"));
        EXPECT_EQ(c.log, log());
        EXPECT_EQ(3000, Remembered("PrevVolume"));
        EXPECT_EQ(0, s.audio().references);
    }
}

TEST_F(FollowTheOutput, AStopSentFromTheCallbackDuringAMoveWaitsForTheMove) {
    // A host that answers the move's first log line with a stop, on the same thread.
    startWith(0.3f, 0.6f, true, 8000);
    int innerStop = -1;
    s.host.onRequest = [&](const RecordedRequest& r) {
        if (r.line == "Exit Volume Saved: 8000")
            innerStop = s.plugin.send(MSG_STOP);
    };
    s.device.moveDefault(1);
    EXPECT_EQ(1, s.key(KEY_UP));
    s.host.onRequest = nullptr;
    EXPECT_EQ(0, innerStop);
    EXPECT_EQ(0.3f, s.audio().level);
    EXPECT_EQ(0.6f, s.audio().secondLevel); // taken up, stopped, and its own level put back
    EXPECT_EQ((std::vector<std::string>{"Volume Saved: 3000", "Volume Restored: 8000",
                                        "Exit Volume Saved: 8000", "Exit Volume Restored: 3000",
                                        "Volume Saved: 6000", "Exit Volume Saved: 6000",
                                        "Exit Volume Restored: 6000"}),
              log());
    EXPECT_EQ(0, s.audio().references);
    EXPECT_EQ(0, s.audio().registrations);
}

TEST_F(FollowTheOutput, TheOutputMutedBeforeAMoveIsLeftWithTheSoundOn) {
    startWith(0.5f, 0.3f, false);
    s.key(KEY_MUTE);
    EXPECT_TRUE(s.audio().mute);
    s.device.moveDefault(1);
    s.key(KEY_UP);
    EXPECT_FALSE(s.audio().mute);
    EXPECT_FALSE(s.audio().secondMute);
    // The sound is on after a move: the next mute key mutes the new output.
    s.key(KEY_MUTE);
    EXPECT_TRUE(s.audio().secondMute);
    EXPECT_FALSE(s.audio().mute);
}

TEST_F(FollowTheOutput, ADefaultThatMovesAwayAndBackBeforeAKeyIsNoMove) {
    startWith(0.5f, 0.3f, true);
    s.host.logLines.clear();
    s.device.moveDefault(1);
    s.device.moveDefault(0);
    s.device.notifyDefault(); // told twice over
    s.key(KEY_UP);
    EXPECT_EQ(StepUp(0.5f), s.audio().level);
    EXPECT_EQ(0.3f, s.audio().secondLevel);
    EXPECT_EQ(1u, activations());
    EXPECT_TRUE(log().empty());
}

TEST_F(FollowTheOutput, WithoutNotificationsTheOutputIsHeldAndAGoneOneStillReplaced) {
    s.audio().failRegister = true;
    startWith(0.5f, 0.3f, true);
    EXPECT_EQ(0, s.audio().registrations);
    s.device.moveDefault(1);
    s.key(KEY_UP);
    EXPECT_EQ(StepUp(0.5f), s.audio().level); // held as before
    EXPECT_EQ(0.3f, s.audio().secondLevel);
    s.device.unplugFirst();
    s.key(KEY_UP);
    EXPECT_EQ(StepUp(0.3f), s.audio().secondLevel);
    EXPECT_EQ(
        (std::vector<std::string>{"Volume Saved: 5000",
                                  "Exit Volume Saved: " + std::to_string(LevelOf(StepUp(0.5f))),
                                  "Volume Saved: 3000"}),
        log());
    s.stop();
    EXPECT_EQ(0.3f, s.audio().secondLevel);
    EXPECT_EQ(0, s.audio().references);
}

TEST_F(FollowTheOutput, ANewDefaultThatCannotBeOpened) {
    startWith(0.5f, 0.3f, false);
    s.audio().failActivateSecond = true;
    // The first output still works: it stays held.
    s.device.moveDefault(1);
    s.key(KEY_UP);
    EXPECT_EQ(StepUp(0.5f), s.audio().level);
    EXPECT_EQ(0.3f, s.audio().secondLevel);
    // It is gone: the keys do nothing until the new default can be opened.
    s.device.unplugFirst();
    EXPECT_EQ(1, s.key(KEY_MAX));
    EXPECT_EQ(0.3f, s.audio().secondLevel);
    s.audio().failActivateSecond = false;
    s.key(KEY_MAX);
    EXPECT_EQ(1.0f, s.audio().secondLevel);
    s.stop();
    EXPECT_EQ(0, s.audio().references);
    EXPECT_EQ(0, s.audio().registrations);
}

TEST_F(FollowTheOutput, MovesToldWhileTheHostStartsAndStopsOnAnotherThread) {
    s.configure(true, true);
    s.audio().record = false;
    s.device.startNotifying();
    for (int i = 0; i < 300; ++i) {
        s.device.moveDefault(i % 2);
        s.start();
        s.key(KEY_UP);
        s.stop();
    }
    long told = s.device.stopNotifying();
    std::printf("%ld notifications met 300 starts and stops\n", told);
    EXPECT_GT(told, 0);
    EXPECT_EQ(0, s.audio().references);
    EXPECT_EQ(0, s.audio().registrations);
}

TEST_F(FollowTheOutput, AnUnloadWithoutAStopEndsTheRegistration) {
    startWith(0.5f, 0.3f, false);
    s.device.moveDefault(1); // a move still waiting for a key
    EXPECT_EQ(1, s.audio().registrations);
    s.plugin.unload();
    EXPECT_EQ(0, s.audio().registrations);
    EXPECT_EQ(0, s.audio().references);
    s.device.moveDefault(0); // nobody is told, nothing runs
    EXPECT_EQ(0.5f, s.audio().level);
    EXPECT_EQ(0.3f, s.audio().secondLevel);
}

} // namespace

namespace {

TEST_F(FollowTheOutput, AnOutputThatComesBackIsTheSameOutput) {
    // Output 1's own level is 0.30, output 2's 0.60, the host's 8000. A key steps output 1 up,
    // output 1 is unplugged, maybe a key goes to output 2 meanwhile, and output 1 comes back.
    struct Case {
        const char* name;
        bool save;
        bool muted; // the mute key came before the unplug
        bool keyWhileAway;
        bool keyAfter; // a key after the replug; else the stop comes at once
    } const cases[] = {
        {"remember on, back before a key", true, false, false, true},
        {"remember on, back after a key", true, false, true, true},
        {"remember on, back before the stop", true, false, false, false},
        {"remember off, muted, back before a key", false, true, false, true},
        {"remember off, muted, back after a key", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        startWith(0.3f, 0.6f, c.save, 8000);
        const float start = c.save ? 0.8f : 0.3f;
        s.key(KEY_UP);
        if (c.muted)
            s.key(KEY_MUTE);
        s.device.unplugFirst();
        std::vector<std::string> expected;
        if (c.save)
            expected = {"Volume Saved: 3000", "Volume Restored: 8000"};
        if (c.keyWhileAway) {
            s.key(KEY_UP);
            EXPECT_EQ(StepUp(0.6f), s.audio().secondLevel);
            if (c.save)
                expected.insert(expected.end(),
                                {"Exit Volume Saved: " + std::to_string(LevelOf(StepUp(start))),
                                 "Volume Saved: 6000"});
        }
        s.device.replugFirst();
        // Taken up again after the keys left it: at the host's level for it, the one it was left
        // at (set anew as a level of its own, 8200).
        const float backAt = c.keyWhileAway && c.save ? 0.82f : StepUp(start);
        if (c.keyAfter) {
            s.key(KEY_UP);
            // The key drives output 1 again, from the level the plug-in left there.
            EXPECT_EQ(StepUp(backAt), s.audio().level);
            EXPECT_EQ(c.muted && !c.keyWhileAway, s.audio().mute != FALSE)
                << "a muted output the keys left while it was gone gets its sound back";
            if (c.keyWhileAway && c.save)
                expected.insert(
                    expected.end(),
                    {"Exit Volume Saved: " + std::to_string(LevelOf(StepUp(0.6f))),
                     "Exit Volume Restored: 6000",
                     "Volume Saved: 3000", // remembered from before it went, not as it is
                     "Volume Restored: 8200"});
            EXPECT_EQ(expected, log());
            EXPECT_EQ(c.save ? 3000 : -2, Remembered("PrevVolume"));
        }
        s.stop();
        const float hostLevel = c.keyAfter ? StepUp(backAt) : StepUp(start);
        if (c.save)
            expected.insert(expected.end(),
                            {"Exit Volume Saved: " + std::to_string(LevelOf(hostLevel)),
                             "Exit Volume Restored: 3000"});
        EXPECT_EQ(expected, log());
        EXPECT_EQ(c.save ? 0.3f : hostLevel, s.audio().level);
        EXPECT_FALSE(s.audio().mute);
        EXPECT_EQ(c.keyWhileAway && !c.save ? StepUp(0.6f) : 0.6f, s.audio().secondLevel);
        EXPECT_EQ(0, s.audio().references);
        EXPECT_EQ(0, s.audio().registrations);
    }
}

TEST_F(FollowTheOutput, WhatWasRememberedOfAnOutputAwayIsUsedOnceOnly) {
    // Output 1 is muted at the host's level and unplugged; a key goes to output 2; output 1 comes
    // back and the keys return: it is taken up with what was remembered (sound on, own 0.30).
    startWith(0.3f, 0.6f, true, 8000);
    s.key(KEY_UP);
    s.key(KEY_MUTE);
    s.device.unplugFirst();
    s.key(KEY_UP);
    s.device.replugFirst();
    s.key(KEY_UP);
    EXPECT_FALSE(s.audio().mute);
    EXPECT_EQ(StepUp(0.82f), s.audio().level) << "at its host level, 8200, then a step";
    // The keys leave it, present this time: its own level goes back.
    s.device.moveDefault(1);
    s.key(KEY_UP);
    EXPECT_EQ(0.3f, s.audio().level);
    // Meanwhile the user sets it to 0.50 and mutes it; the keys come back: its own level is taken
    // as it is now, never the old one, its sound stays off, and it plays at its host level.
    s.audio().level = 0.5f;
    s.audio().mute = TRUE;
    s.device.moveDefault(0);
    s.host.logLines.clear();
    s.key(KEY_UP);
    EXPECT_TRUE(s.audio().mute);
    EXPECT_EQ(StepUp(0.84f), s.audio().level);
    ASSERT_GE(log().size(), 2u);
    EXPECT_EQ("Volume Saved: 5000", log()[log().size() - 2]);
    EXPECT_EQ("Volume Restored: 8400", log().back());
    s.stop();
    EXPECT_EQ(0.5f, s.audio().level);
}

} // namespace
