// Runs as velkora_xp_tests.exe, which the Wine bench reports as Windows XP: the plug-in then
// chooses the mixer back-end. The controller's mixer arithmetic is tested on a volume
// controller linked into this program, with a fake mixer behind the back-end.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "audio/MixerBackend.h"
#include "audio/MixerStep.h"
#include "audio/VolumeController.h"
#include "audio/VolumeMemory.h"
#include "audio/VolumeOutMaster.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeMixer.h"
#include "tests/support/PluginSession.h"

namespace {

TEST(BackEndChoice, WindowsXpUsesTheMixerAndNeverCoreAudio) {
    ASSERT_EQ(5, LOBYTE(GetVersion())) << "the bench must report Windows XP to this program";
    ForgetRememberedLevels();
    PluginSession s;
    s.configure(true, true);
    s.start();
    for (int key : {KEY_UP, KEY_DOWN, KEY_MAX, KEY_MIN, KEY_MUTE})
        EXPECT_EQ(1, s.key(key));
    s.stop();
    // Wine's own winmm may open the device enumerator underneath; the plug-in never touched a
    // level or the mute state through Core Audio.
    for (const char* call : {"GetMasterVolumeLevelScalar", "SetMasterVolumeLevelScalar", "SetMute"})
        EXPECT_EQ(0u, s.device.count(call)) << call;
}

TEST(BackEndChoice, AnUnusableMixerFailsTheStartAndStaysAttached) {
    // Wine cannot find the mixer of the wave mapper: the back-end is unusable but attached. The
    // start half never ran, and the stop, which acts on what is open, has no level to store and
    // nothing of this run to put back: no log line, no registry key, no initialisation file.
    ForgetRememberedLevels();
    PluginSession s;
    s.configure(true, true);
    s.start();
    s.start();
    EXPECT_TRUE(s.host.logLines.empty());
    s.stop();
    EXPECT_TRUE(s.host.logLines.empty());
    EXPECT_FALSE(ReadRememberedLevel("Volume", nullptr));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(IniPath().c_str()));
    ForgetRememberedLevels();
}

TEST(BackEndChoice, AnUnloadWithoutAStopFreesNoLibraryInsideTheLoaderLock) {
    EXPECT_EQ(42u, RunAndWait("\"" + ProgramFolder() + "unload_probe_xp.exe\" " +
                              "unload-without-stop-keeps-winmm"));
}

TEST(MixerStep, AmountIsAFiftiethRaisedToAMultipleOfTheSteps) {
    struct Case {
        DWORD min, max, steps, amount;
    } const cases[] = {
        {0, 500, 1, 10}, {0, 500, 3, 12},       {0, 500, 500, 500}, {0, 49, 1, 0},
        {0, 500, 0, 10}, {0, 65535, 192, 1344}, {100, 600, 5, 10},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.amount, MixerStepAmount(c.min, c.max, c.steps))
            << c.min << ".." << c.max << " steps " << c.steps;
}

TEST(MixerStep, TheUsersStepIsItsShareOfTheRangeRaisedToTheSteps) {
    // range x step / 100, the remainder dropped, then up to a multiple of the step count (0: 1).
    struct Case {
        DWORD min, max, steps;
        int step;
        DWORD amount;
    } const cases[] = {
        {0, 65535, 192, 1, 768},
        {0, 65535, 192, 2, 1344},
        {0, 65535, 192, 3, 2112},
        {0, 65535, 192, 7, 4608},
        {0, 65535, 192, 25, 16512},
        {0, 500, 1, 7, 35},
        {100, 600, 1, 25, 125},
        {0, 10, 0, 7, 0},
        {0, 10, 0, 25, 2},
        {0, 99, 1, 1, 0},
        {0, 100, 1, 1, 1},
        // The widest range: no overflow at the largest step.
        {0, 0xFFFFFFFF, 1, 25, 1073741823},
        {0, 0xFFFFFFFF, 1, 2, 85899345},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.amount, MixerStepAmount(c.min, c.max, c.steps, c.step))
            << c.min << ".." << c.max << " steps " << c.steps << " step " << c.step << "%";
}

// A volume controller of this program whose mixer back-end runs on the fake mixer.
class MixerController : public ::testing::Test {
  protected:
    void SetUp() override {
        mixer.minimum = 0;
        mixer.maximum = 500;
        mixer.steps = 1;
        mixer.channelLevels = {250, 250};
        mixer.lineControls = {mixer.volume, {kMuteId, MIXERCONTROL_CONTROLTYPE_MUTE, 1, 0}};
    }
    static IVolumeBackend* CreateOnFake(BackendLibraries& libraries, COutputChangeSignal&) {
        EXPECT_FALSE(libraries.bCoreAudio) << "Windows XP chooses the mixer";
        return CMixerBackend::Attach(new (std::nothrow) CVolumeOutMaster(FakeMixer::api()));
    }
    void attach() {
        controller.Close();
        ASSERT_EQ(CVolumeController::OpenResult::Opened, controller.Open());
    }
    DWORD level() const { return mixer.channelLevels[0]; }
    // The value last written to the line's mute control is "muted".
    bool muted() const {
        for (auto w = mixer.writes.rbegin(); w != mixer.writes.rend(); ++w)
            if (w->controlId == kMuteId)
                return w->values.at(0) == 1;
        return false;
    }
    static constexpr DWORD kMuteId = 20;

    FakeMixer mixer;
    CVolumeController controller{CreateOnFake};
};

TEST_F(MixerController, TheLevelDisplayShowsThePercentOfTheRangeAndTheMixersName) {
    struct Case {
        DWORD min, max, level;
        int percent;
    } const cases[] = {
        {0, 500, 250, 50},
        {0, 500, 0, 0},
        {0, 500, 500, 100},
        {100, 600, 350, 50},
        {0, 500, 3, 1},
        {0, 500, 2, 0},
        {0, 65535, 32767, 50},
        {0, 65535, 65535, 100},
        // Ranges wider than a signed 32-bit value (a level is a signed value: it stays below).
        {0, 0xFFFFFFFE, 0x7FFFFFFF, 50},
        {0, 0xFFFFFFFE, 0x028F5C28, 1},
        {0x10, 0xFFFFFFF0, 0x7FFFFFF0, 50},
    };
    for (const Case& c : cases) {
        mixer.minimum = c.min;
        mixer.maximum = c.max;
        mixer.lineControls = {mixer.volume, {kMuteId, MIXERCONTROL_CONTROLTYPE_MUTE, 1, 0}};
        mixer.channelLevels = {c.level, c.level};
        attach();
        int percent = -1;
        bool muted = true;
        WCHAR name[64] = {};
        ASSERT_TRUE(controller.DescribeLevel(percent, muted, name, 64));
        EXPECT_EQ(c.percent, percent) << c.level << " of " << c.min << ".." << c.max;
        EXPECT_FALSE(muted);
        EXPECT_STREQ(L"Fake speakers", name);
    }
    // A line without a name of its own: the mixer's names the output.
    mixer.lineName = "";
    attach();
    WCHAR name[64] = {};
    int percent = -1;
    bool muted = true;
    ASSERT_TRUE(controller.DescribeLevel(percent, muted, name, 64));
    EXPECT_STREQ(L"Fake mixer", name);
    // The mixer does not say whether it is muted: the plug-in's own mute stands.
    controller.SetAudioOn(FALSE);
    muted = false;
    ASSERT_TRUE(controller.DescribeLevel(percent, muted, name, 64));
    EXPECT_TRUE(muted);
    controller.SetAudioOn(TRUE);
}

TEST_F(MixerController, StepsFollowTheWorkedExample) {
    struct Case {
        DWORD min, max, steps, from;
        int action;
        DWORD to;
    } const cases[] = {
        {0, 500, 1, 495, VOLUME_STEP_UP, 500},
        {0, 500, 1, 7, VOLUME_STEP_DOWN, 0},
        {0, 500, 1, 250, VOLUME_STEP_UP, 260},
        {0, 500, 3, 250, VOLUME_STEP_DOWN, 238},
        {0, 500, 500, 1, VOLUME_STEP_UP, 500},
        {0, 500, 500, 499, VOLUME_STEP_DOWN, 0},
        {0, 49, 1, 30, VOLUME_STEP_UP, 30},
        {0, 500, 0, 250, VOLUME_STEP_UP, 260},
        {0, 500, 1, 250, VOLUME_MAX, 500},
        {0, 500, 1, 250, VOLUME_MIN, 0},
        // A range that does not start at 0: a step of 1290 from 1500 stops at the minimum,
        // never below it (210), and one from the minimum stays there.
        {1000, 65535, 1, 1500, VOLUME_STEP_DOWN, 1000},
        {1000, 65535, 1, 2290, VOLUME_STEP_DOWN, 1000},
        {1000, 65535, 1, 2291, VOLUME_STEP_DOWN, 1001},
        {1000, 65535, 1, 1000, VOLUME_STEP_DOWN, 1000},
        {1000, 65535, 1, 65000, VOLUME_STEP_UP, 65535},
        {1000, 65535, 1, 30000, VOLUME_MIN, 1000},
    };
    for (const Case& c : cases) {
        mixer.minimum = c.min;
        mixer.maximum = c.max;
        mixer.steps = c.steps;
        mixer.channelLevels = {c.from, c.from};
        attach();
        mixer.writes.clear();
        controller.ChangeVolume(c.action);
        EXPECT_EQ(c.to, level()) << c.min << ".." << c.max << " steps " << c.steps << " from "
                                 << c.from << " action " << c.action;
        EXPECT_EQ(1u, mixer.writes.size()); // a step of 0 writes the level back
    }
}

TEST_F(MixerController, OtherActionsAndAFailedReadDoNothing) {
    attach();
    for (int action : {0, 3, -3})
        controller.ChangeVolume(action);
    mixer.getDetailsResult = MMSYSERR_ERROR;
    controller.ChangeVolume(VOLUME_STEP_UP);
    controller.ChangeVolume(VOLUME_STEP_DOWN);
    EXPECT_TRUE(mixer.writes.empty());
    EXPECT_EQ(-1, controller.GetVolume());
}

TEST_F(MixerController, LevelsAreRawUnitsAndOutOfRangeIsRefused) {
    attach();
    EXPECT_EQ(250, controller.GetVolume());
    controller.SetVolume(501);
    controller.SetVolume(-1);
    EXPECT_EQ(250u, level());
    controller.SetVolume(500);
    EXPECT_EQ(500u, level());
}

std::vector<std::string> g_memoryLog;
void RecordMemoryLine(const char* pszFormat, ...) {
    char line[128];
    va_list args;
    va_start(args, pszFormat);
    vsnprintf(line, sizeof line, pszFormat, args);
    va_end(args);
    g_memoryLog.push_back(line);
}

TEST_F(MixerController, WithOneOutputTheStartPutsBackVolumeAsItAlwaysDid) {
    // Windows XP keeps the one mixer it opened: its host level is always "Volume", whether the
    // plug-in stored it (260) or a tool wrote it (300), and one the control cannot take (600)
    // is set and refused as before.
    const char kApp[] = "VelkoraMixerMemoryTest";
    ForgetRememberedLevels(kApp);
    CWinApp app{kApp};
    CVolumeMemory memory(app, RecordMemoryLine);
    attach();
    memory.RememberAtStart(controller, TRUE);
    controller.ChangeVolume(VOLUME_STEP_UP);
    memory.RememberAtStop(controller, TRUE);
    memory.EndRun(controller);
    EXPECT_EQ(250u, level());
    struct Case {
        int handWritten; // -1: as the stop stored it
        DWORD after;
    } const cases[] = {{-1, 260}, {300, 300}, {600, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handWritten);
        if (c.handWritten >= 0)
            WriteRememberedLevel("Volume", c.handWritten, kApp);
        int volume = c.handWritten >= 0 ? c.handWritten : 260;
        g_memoryLog.clear();
        attach();
        memory.RememberAtStart(controller, TRUE);
        EXPECT_EQ(c.after, level());
        EXPECT_EQ((std::vector<std::string>{"Volume Saved: 250",
                                            "Volume Restored: " + std::to_string(volume)}),
                  g_memoryLog);
        controller.SetVolume(250);
        memory.EndRun(controller);
    }
    controller.Close();
    ForgetRememberedLevels(kApp);
}

TEST_F(MixerController, MuteSwitchesTheLineOnlyWithABackEnd) {
    controller.SetAudioOn(FALSE); // nothing attached: the flag stays
    EXPECT_EQ(TRUE, controller.IsAudioOn());
    attach();
    controller.SetAudioOn(FALSE);
    EXPECT_EQ(FALSE, controller.IsAudioOn());
    ASSERT_EQ(1u, mixer.writes.size());
    EXPECT_EQ((std::vector<DWORD>{1}), mixer.writes[0].values);
    controller.SetAudioOn(TRUE);
    EXPECT_EQ((std::vector<DWORD>{0}), mixer.writes[1].values);
    controller.Close();
    EXPECT_FALSE(controller.IsOpen());
    EXPECT_EQ(1, mixer.mixerCloses);
}

TEST_F(MixerController, TheStopTurnsTheSoundBackOnThroughOneRefusedCall) {
    // Muted with the mute key; at the stop one of the calls that turn the sound back on is
    // refused, once.
    struct Case {
        const char* call;
        int FakeMixer::*failures;
    } const cases[] = {
        {"the line's information", &FakeMixer::lineInfoFailures},
        {"the line's controls", &FakeMixer::lineControlsFailures},
        {"the mute control's new value", &FakeMixer::setDetailsFailures},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        attach();
        controller.SetAudioOn(FALSE);
        ASSERT_TRUE(muted());
        mixer.*c.failures = 1;
        controller.SetAudioOn(TRUE); // the stop: the sound on, then the release
        controller.Close();
        EXPECT_EQ(0, mixer.*c.failures) << "the refusal was met";
        EXPECT_FALSE(muted());
    }
}

TEST_F(MixerController, AControlThatKeepsRefusingStillLetsTheStopEnd) {
    attach();
    controller.SetAudioOn(FALSE);
    mixer.setDetailsFailures = 1000;
    controller.SetAudioOn(TRUE);
    controller.Close();
    EXPECT_EQ(998, mixer.setDetailsFailures); // tried twice, then given up
    EXPECT_TRUE(muted());
    EXPECT_FALSE(controller.IsOpen());
    EXPECT_EQ(1, mixer.mixerCloses);
    EXPECT_EQ(mixer.windowsCreated, mixer.windowsDestroyed);
}

TEST(MixerOnWine, AnUnusableMixerStaysAttachedUntilRelease) {
    // The system's back-end opens Wine's real winmm, whose wave mapper has no mixer.
    CVolumeController controller;
    EXPECT_EQ(CVolumeController::OpenResult::Failed, controller.Open());
    ASSERT_TRUE(controller.IsOpen());
    EXPECT_EQ(CVolumeController::OpenResult::AlreadyOpen, controller.Open());
    EXPECT_EQ(-1, controller.GetVolume());
    controller.Close();
    EXPECT_FALSE(controller.IsOpen());
    controller.Close(); // twice: nothing
}

} // namespace
