// Runs as velkora_xp_tests.exe, which the Wine bench reports as Windows XP: the plug-in then
// chooses the mixer back-end. The controller's mixer arithmetic is tested on the application
// object linked into this program, with a fake mixer behind the back-end.
#include <gtest/gtest.h>

#include "audio/MixerStep.h"
#include "plugin/VelkoraApp.h"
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
    // Wine cannot find the mixer of the wave mapper: the back-end is unusable. The start half
    // never ran, so the stop half writes to the initialisation file, and a second start returns
    // at once without switching to the registry either.
    ForgetRememberedLevels();
    PluginSession s;
    s.configure(true, true);
    s.start();
    s.start();
    EXPECT_TRUE(s.host.logLines.empty());
    s.stop();
    EXPECT_EQ((std::vector<std::string>{"Exit Volume Saved: -1"}), s.host.logLines);
    EXPECT_FALSE(ReadRememberedLevel("Volume", nullptr));
    EXPECT_EQ(-1,
              static_cast<int>(GetPrivateProfileIntA("RntSave", "Volume", 7, IniPath().c_str())));
    ForgetRememberedLevels();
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

// The application object of this program, on the mixer branch with a fake mixer.
class MixerController : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { AfxModuleStartup(GetModuleHandleA(nullptr)); }
    void SetUp() override {
        ASSERT_FALSE(CVelkoraApp::IsVistaOrLater());
        mixer.minimum = 0;
        mixer.maximum = 500;
        mixer.steps = 1;
        mixer.channelLevels = {250, 250};
        mixer.lineControls = {mixer.volume, {20, MIXERCONTROL_CONTROLTYPE_MUTE, 1, 0}};
        theApp.m_bAudioOn = TRUE;
    }
    void attach() {
        theApp.m_pVolumeOutMaster.reset(new (std::nothrow) CVolumeOutMaster(FakeMixer::api()));
        ASSERT_TRUE(theApp.m_pVolumeOutMaster->IsUsable());
    }
    void TearDown() override { theApp.ReleaseVolumeControl(); }
    DWORD level() const { return mixer.channelLevels[0]; }

    FakeMixer mixer;
};

TEST_F(MixerController, StepsFollowTheWorkedExample) {
    struct Case {
        DWORD max, steps, from;
        int action;
        DWORD to;
    } const cases[] = {
        {500, 1, 495, VOLUME_STEP_UP, 500}, {500, 1, 7, VOLUME_STEP_DOWN, 0},
        {500, 1, 250, VOLUME_STEP_UP, 260}, {500, 3, 250, VOLUME_STEP_DOWN, 238},
        {500, 500, 1, VOLUME_STEP_UP, 500}, {500, 500, 499, VOLUME_STEP_DOWN, 0},
        {49, 1, 30, VOLUME_STEP_UP, 30},    {500, 0, 250, VOLUME_STEP_UP, 260},
        {500, 1, 250, VOLUME_MAX, 500},     {500, 1, 250, VOLUME_MIN, 0},
    };
    for (const Case& c : cases) {
        mixer.maximum = c.max;
        mixer.steps = c.steps;
        mixer.channelLevels = {c.from, c.from};
        attach();
        mixer.writes.clear();
        theApp.ChangeVolume(c.action);
        EXPECT_EQ(c.to, level()) << "max " << c.max << " steps " << c.steps << " from " << c.from
                                 << " action " << c.action;
        EXPECT_EQ(1u, mixer.writes.size()); // a step of 0 writes the level back
    }
}

TEST_F(MixerController, OtherActionsAndAFailedReadDoNothing) {
    attach();
    for (int action : {0, 3, -3})
        theApp.ChangeVolume(action);
    mixer.getDetailsResult = MMSYSERR_ERROR;
    theApp.ChangeVolume(VOLUME_STEP_UP);
    theApp.ChangeVolume(VOLUME_STEP_DOWN);
    EXPECT_TRUE(mixer.writes.empty());
    EXPECT_EQ(-1, theApp.GetVolume());
}

TEST_F(MixerController, LevelsAreRawUnitsAndOutOfRangeIsRefused) {
    attach();
    EXPECT_EQ(250, theApp.GetVolume());
    theApp.SetVolume(501);
    theApp.SetVolume(-1);
    EXPECT_EQ(250u, level());
    theApp.SetVolume(500);
    EXPECT_EQ(500u, level());
}

TEST_F(MixerController, MuteSwitchesTheLineOnlyWithABackEnd) {
    theApp.SetAudioOn(FALSE); // nothing attached: the flag stays
    EXPECT_EQ(TRUE, theApp.m_bAudioOn);
    attach();
    theApp.SetAudioOn(FALSE);
    EXPECT_EQ(FALSE, theApp.m_bAudioOn);
    ASSERT_EQ(1u, mixer.writes.size());
    EXPECT_EQ((std::vector<DWORD>{1}), mixer.writes[0].values);
    theApp.SetAudioOn(TRUE);
    EXPECT_EQ((std::vector<DWORD>{0}), mixer.writes[1].values);
    theApp.ReleaseVolumeControl();
    EXPECT_EQ(nullptr, theApp.m_pVolumeOutMaster.get());
    EXPECT_EQ(1, mixer.mixerCloses);
}

TEST_F(MixerController, StartOnAnUnusableMixerKeepsTheObjectUntilRelease) {
    // This program's start opens Wine's real winmm, whose wave mapper has no mixer.
    EXPECT_FALSE(theApp.InitVolumeControl());
    ASSERT_NE(nullptr, theApp.m_pVolumeOutMaster.get());
    EXPECT_TRUE(theApp.InitVolumeControl());
    EXPECT_EQ(nullptr, theApp.m_pszRegistryKey); // the start half never ran
    EXPECT_EQ(-1, theApp.GetVolume());
    theApp.ReleaseVolumeControl();
    EXPECT_EQ(nullptr, theApp.m_pVolumeOutMaster.get());
    theApp.ReleaseVolumeControl(); // twice: nothing
}

} // namespace
