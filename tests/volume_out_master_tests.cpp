// The mixer back-end against a fake mixer (the cases no platform produces on demand), and once
// against Wine's real winmm mixer.
#include <gtest/gtest.h>

#include <thread>

#include "audio/VolumeOutMaster.h"
#include "host/support/ProgramFolder.h"
#include "tests/support/FakeMixer.h"

namespace {

// A mute control with id 20. The uniform flag means one value covers every channel, so switching
// it sends a single value. The last field is its item count, 0 here, as the table in the switching
// test shows.
const FakeControl kMute{20, MIXERCONTROL_CONTROLTYPE_MUTE, MIXERCONTROL_CONTROLF_UNIFORM, 0};

class MixerBackEnd : public ::testing::Test {
  protected:
    // Every fixture test starts with a line that has the fake's volume control and this mute.
    // Tests that need other controls replace the list before calling make().
    void SetUp() override { mixer.lineControls = {mixer.volume, kMute}; }
    CVolumeOutMaster* make() {
        // reset() builds the new object before it deletes the old one, so tests that care about
        // order call object.reset() first. With nothrow, a failed allocation gives null instead of
        // throwing.
        object.reset(new (std::nothrow) CVolumeOutMaster(FakeMixer::api()));
        return object.get();
    }
    FakeMixer mixer;
    // Declared after mixer, so it is destroyed first. The object's destructor can then still call
    // into a live fake mixer.
    std::unique_ptr<CVolumeOutMaster> object;
};

// A closed object answers VOLUME_NO_LEVEL to every query. Its set and switch calls reach no mixer
// write, and it has not made itself the notification target.
void ExpectClosed(CVolumeOutMaster& v, FakeMixer& m) {
    EXPECT_FALSE(v.IsUsable());
    EXPECT_EQ(VOLUME_NO_LEVEL, v.GetLevel());
    EXPECT_EQ(VOLUME_NO_LEVEL, v.GetMinLevel());
    EXPECT_EQ(VOLUME_NO_LEVEL, v.GetMaxLevel());
    EXPECT_EQ(VOLUME_NO_LEVEL, v.GetLevelSteps());
    v.SetLevel(5);
    v.SwitchOutputOff();
    v.SwitchOutputOn();
    EXPECT_TRUE(m.writes.empty());
    EXPECT_EQ(nullptr, g_pNotifyTarget);
}

// Each case makes one opening step fail. Only "no speakers line" expects a mixer close, because
// the mixer was already open when the line lookup failed, so the constructor itself must close it.
TEST_F(MixerBackEnd, EveryOpeningFailureLeavesItClosedWithNothingOpen) {
    struct Case {
        const char* name;
        void (*arrange)(FakeMixer&);
        int mixerCloses;
    } const cases[] = {
        {"no mixer device", [](FakeMixer& m) { m.devices = 0; }, 0},
        {"wave output refused", [](FakeMixer& m) { m.waveOpenResult = WAVERR_BADFORMAT; }, 0},
        {"wave output without mixer", [](FakeMixer& m) { m.getIdResult = MMSYSERR_NODRIVER; }, 0},
        {"window not created", [](FakeMixer& m) { m.windowFails = true; }, 0},
        {"mixer not opened", [](FakeMixer& m) { m.openResult = MMSYSERR_ALLOCATED; }, 0},
        {"no speakers line", [](FakeMixer& m) { m.hasSpeakers = false; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case, so every counter starts at zero.
        FakeMixer m;
        c.arrange(m);
        {
            CVolumeOutMaster v(FakeMixer::api());
            ExpectClosed(v, m);
            // Every probe wave open is matched by a close, and every window created is destroyed,
            // whichever later step fails.
            EXPECT_EQ(m.waveOpens, m.waveCloses);
            EXPECT_EQ(m.windowsCreated, m.windowsDestroyed);
            EXPECT_EQ(c.mixerCloses, m.mixerCloses);
        }
        // Destroying a closed object closes nothing again.
        EXPECT_EQ(c.mixerCloses, m.mixerCloses);
        // Destroying the object leaves the window counts balanced as well.
        EXPECT_EQ(m.windowsCreated, m.windowsDestroyed);
    }
}

// Opening probes the wave mapper and closes the probe at once. It then opens that device's mixer
// with a callback to a hidden window and registers the object as the process-wide notification
// target. The fake reports bounds 0 to 65535 in 192 steps.
TEST_F(MixerBackEnd, OpensTheMixerOfTheWaveMapperWithAWindowCallback) {
    CVolumeOutMaster* v = make();
    ASSERT_TRUE(v->IsUsable());
    EXPECT_EQ(WAVE_MAPPER, mixer.openedWaveDevice);
    EXPECT_EQ(1, mixer.waveCloses); // the probe is closed straight away
    EXPECT_EQ(static_cast<DWORD>(CALLBACK_WINDOW), mixer.openFlags);
    ASSERT_NE(nullptr, mixer.window);
    EXPECT_EQ(reinterpret_cast<DWORD_PTR>(mixer.window), mixer.openCallback);
    EXPECT_FALSE(IsWindowVisible(mixer.window));
    char title[64] = {};
    GetWindowTextA(mixer.window, title, sizeof title);
    EXPECT_STREQ("Master Output Volume Msg Wnd", title);
    EXPECT_EQ(v, g_pNotifyTarget);
    EXPECT_EQ(0u, v->GetMinLevel());
    EXPECT_EQ(65535u, v->GetMaxLevel());
    EXPECT_EQ(192u, v->GetLevelSteps());
    // Destroying the object closes the mixer and destroys the window exactly once each, and clears
    // the target.
    object.reset();
    EXPECT_EQ(1, mixer.mixerCloses);
    EXPECT_EQ(1, mixer.windowsDestroyed);
    EXPECT_EQ(nullptr, g_pNotifyTarget);
}

// The level is read from the first channel only: with channels at 1000 and 2000, GetLevel gives
// 1000. SetLevel(65535) writes both channels in one call, with no items.
TEST_F(MixerBackEnd, LevelsReadTheFirstChannelAndSetEveryChannelWithinTheBounds) {
    mixer.channelLevels = {1000, 2000};
    CVolumeOutMaster* v = make();
    EXPECT_EQ(1000u, v->GetLevel());
    v->SetLevel(65535);
    EXPECT_EQ((std::vector<DWORD>{65535, 65535}), mixer.channelLevels);
    ASSERT_EQ(1u, mixer.writes.size());
    EXPECT_EQ(2u, mixer.writes[0].channels);
    EXPECT_EQ(0u, mixer.writes[0].items);
    // Refused, not clamped.
    for (DWORD level : {65536u, 0xFFFFFFFFu})
        v->SetLevel(level);
    // Levels above the maximum, 65536 and 0xFFFFFFFF, were refused without a write, so the count
    // is still the single earlier write.
    EXPECT_EQ(1u, mixer.writes.size());
    mixer.getDetailsResult = MMSYSERR_ERROR;
    EXPECT_EQ(VOLUME_NO_LEVEL, v->GetLevel());
}

// The bounds are inclusive. With a range of 100 to 200, of the levels 99, 100, 200, 201 and 0 only
// 100 and 200 are written, in that order.
TEST_F(MixerBackEnd, BothBoundsAreAllowedAndNothingOutside) {
    mixer.minimum = 100;
    mixer.maximum = 200;
    CVolumeOutMaster* v = make();
    for (DWORD level : {99u, 100u, 200u, 201u, 0u})
        v->SetLevel(level);
    ASSERT_EQ(2u, mixer.writes.size());
    EXPECT_EQ(100u, mixer.writes[0].values[0]);
    EXPECT_EQ(200u, mixer.writes[1].values[0]);
}

// Without a usable volume control the object reports no level and ignores SetLevel. The mixer
// stays open, it stays the notification target, and the mute can still be switched.
TEST_F(MixerBackEnd, ADisabledOrMissingVolumeControlLeavesTheLineSwitchable) {
    for (bool disabled : {true, false}) {
        SCOPED_TRACE(disabled ? "disabled volume control" : "no volume control");
        FakeMixer m;
        m.lineControls = {kMute};
        if (disabled)
            m.volume.flags = MIXERCONTROL_CONTROLF_DISABLED;
        else
            m.hasVolume = false;
        CVolumeOutMaster v(FakeMixer::api());
        EXPECT_FALSE(v.IsUsable());
        EXPECT_EQ(VOLUME_NO_LEVEL, v.GetLevel());
        EXPECT_EQ(VOLUME_NO_LEVEL, v.GetMaxLevel());
        v.SetLevel(10);
        EXPECT_TRUE(m.writes.empty());
        EXPECT_EQ(&v, g_pNotifyTarget);
        v.SwitchOutputOff();
        ASSERT_EQ(1u, m.writes.size());
        EXPECT_EQ(kMute.id, m.writes[0].controlId);
        EXPECT_EQ((std::vector<DWORD>{1}), m.writes[0].values);
    }
}

// The number of values per write is the channel count (1 when uniform) times the item count (1
// when 0). The mixer list gives 2 × 3 = 6 values, and the uniform mux gives 1 × 4 = 4. Off writes
// 1 to a mute and 0 to list items.
TEST_F(MixerBackEnd, SwitchingSendsOneValuePerChannelAndItem) {
    const FakeControl muteTwoChannels{21, MIXERCONTROL_CONTROLTYPE_MUTE, 0, 0};
    const FakeControl mixerList{22, MIXERCONTROL_CONTROLTYPE_MIXER, MIXERCONTROL_CONTROLF_MULTIPLE,
                                3};
    const FakeControl mux{23, MIXERCONTROL_CONTROLTYPE_MUX,
                          MIXERCONTROL_CONTROLF_UNIFORM | MIXERCONTROL_CONTROLF_MULTIPLE, 4};
    const FakeControl bass{24, MIXERCONTROL_CONTROLTYPE_BASS, 0, 0};
    mixer.lineControls = {mixer.volume, kMute, muteTwoChannels, mixerList, bass, mux};
    CVolumeOutMaster* v = make();
    struct Expected {
        DWORD id;
        DWORD channels;
        DWORD items;
        std::vector<DWORD> off;
    } const expected[] = {
        {kMute.id, 1, 0, {1}},
        {muteTwoChannels.id, 2, 0, {1, 1}},
        {mixerList.id, 2, 3, {0, 0, 0, 0, 0, 0}},
        {mux.id, 1, 4, {0, 0, 0, 0}},
    };
    for (bool on : {false, true}) {
        mixer.writes.clear();
        on ? v->SwitchOutputOn() : v->SwitchOutputOff();
        ASSERT_EQ(4u, mixer.writes.size()); // the volume and bass controls are left alone
        for (size_t i = 0; i < 4; ++i) {
            const Expected& e = expected[i];
            EXPECT_EQ(e.id, mixer.writes[i].controlId);
            EXPECT_EQ(e.channels, mixer.writes[i].channels);
            EXPECT_EQ(e.items, mixer.writes[i].items);
            // Switching on inverts each off value: a mute goes from 1 to 0, and a list item from 0
            // to 1.
            std::vector<DWORD> values = e.off;
            if (on)
                for (DWORD& value : values)
                    value = value ? 0 : 1;
            EXPECT_EQ(values, mixer.writes[i].values)
                << "control " << e.id << (on ? " on" : " off");
        }
    }
}

// A line reporting zero channels gives nothing to read and nothing to write.
TEST_F(MixerBackEnd, ALineWithoutChannelsReadsNothingAndWritesNothing) {
    mixer.channels = 0;
    CVolumeOutMaster* v = make();
    EXPECT_EQ(VOLUME_NO_LEVEL, v->GetLevel());
    v->SetLevel(10);
    EXPECT_TRUE(mixer.writes.empty());
}

// Global because Sink is a plain function pointer with no captured state. The test clears it
// before use.
std::vector<std::pair<DWORD, DWORD>> g_sinkCalls;
void Sink(DWORD level, DWORD user) {
    g_sinkCalls.emplace_back(level, user);
}

// Only a control-change notice for the volume control's id reaches the sink, and only once a sink
// is set. The sink gets the first channel's level, 4242, and the user value, 0xABCD. Notices about
// the mute control or the line are ignored.
TEST_F(MixerBackEnd, ControlChangeNotificationsReachTheSink) {
    mixer.channelLevels = {4242, 1};
    CVolumeOutMaster* v = make();
    g_sinkCalls.clear();
    // No sink yet: nothing happens.
    SendMessageA(mixer.window, MM_MIXM_CONTROL_CHANGE, 0, mixer.volume.id);
    v->SetChangeSink(Sink, 0xABCD);
    SendMessageA(mixer.window, MM_MIXM_CONTROL_CHANGE, 0, kMute.id); // another control
    SendMessageA(mixer.window, MM_MIXM_LINE_CHANGE, 0, mixer.lineId);
    SendMessageA(mixer.window, MM_MIXM_CONTROL_CHANGE, 0, mixer.volume.id);
    ASSERT_EQ(1u, g_sinkCalls.size());
    EXPECT_EQ(4242u, g_sinkCalls[0].first);
    EXPECT_EQ(0xABCDu, g_sinkCalls[0].second);
    // A level that cannot be read is not passed on.
    mixer.getDetailsResult = MMSYSERR_ERROR;
    SendMessageA(mixer.window, MM_MIXM_CONTROL_CHANGE, 0, mixer.volume.id);
    EXPECT_EQ(1u, g_sinkCalls.size());
}

// The class exists only while an opened object's window does. When the mixer fails to open, no
// class is left. A class that someone else registered beforehand is reused and not removed by the
// object.
TEST_F(MixerBackEnd, TheWindowClassGoesWithItsWindow) {
    // The class names a procedure in the plug-in's module; a host may unload that module and
    // load it again elsewhere, so no class may outlive the object's window.
    WNDCLASSEXA info = {};
    // GetClassInfoExA needs cbSize filled in before the call.
    info.cbSize = sizeof info;
    for (bool mixerOpens : {true, false}) {
        mixer.openResult = mixerOpens ? MMSYSERR_NOERROR : MMSYSERR_ALLOCATED;
        make();
        EXPECT_EQ(mixerOpens,
                  GetClassInfoExA(GetModuleHandleA(nullptr), MIXER_NOTIFY_CLASS, &info) != FALSE);
        object.reset();
        EXPECT_FALSE(GetClassInfoExA(GetModuleHandleA(nullptr), MIXER_NOTIFY_CLASS, &info));
    }
    // A class left behind by someone else is used as it is.
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MixerNotifyWndProc;
    wc.lpszClassName = MIXER_NOTIFY_CLASS;
    ASSERT_NE(0, RegisterClassExA(&wc));
    mixer.openResult = MMSYSERR_NOERROR;
    EXPECT_TRUE(make()->IsUsable());
    object.reset();
    UnregisterClassA(MIXER_NOTIFY_CLASS, GetModuleHandleA(nullptr)); // not the object's to remove
}

// Each round registers the class, creates a window and later closes the mixer again. Three rounds
// leave each counter at 3 and the target back at null.
TEST_F(MixerBackEnd, ObjectsCanBeMadeAgainInOneProcess) {
    for (int round = 1; round <= 3; ++round) {
        CVolumeOutMaster* v = make();
        EXPECT_TRUE(v->IsUsable()) << round;
        EXPECT_EQ(v, g_pNotifyTarget);
        object.reset();
        EXPECT_EQ(nullptr, g_pNotifyTarget);
    }
    EXPECT_EQ(3, mixer.classRegistrations);
    EXPECT_EQ(3, mixer.windowsCreated);
    EXPECT_EQ(3, mixer.windowsDestroyed);
    EXPECT_EQ(3, mixer.mixerCloses);
}

TEST_F(MixerBackEnd, NothingOfTheModuleIsLeftBehindByAStopOnAnotherThread) {
    // The host's window thread starts; another of its threads stops. The notification window
    // belongs to the first and cannot be destroyed from the second: neither it nor its class
    // may point into the plug-in's module, which the host may unload right after.
    CVolumeOutMaster* v = nullptr;
    // A manual-reset event lets the main thread wait until the starter thread has built the object
    // and stored it in v.
    HANDLE made = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD windowThread = 0;
    std::thread starter([&] {
        windowThread = GetCurrentThreadId();
        v = new (std::nothrow) CVolumeOutMaster(FakeMixer::api());
        SetEvent(made);
        MSG msg;
        // The starter thread pumps messages, so its window can handle whatever the stop on the
        // other thread leaves for it.
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
    });
    WaitForSingleObject(made, INFINITE);
    CloseHandle(made);
    ASSERT_TRUE(v != nullptr && v->IsUsable());
    HWND window = mixer.window;
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), MIXER_NOTIFY_CLASS, &info));
    EXPECT_NE(reinterpret_cast<WNDPROC>(&MixerNotifyWndProc), info.lpfnWndProc);

    delete v; // the stop
    EXPECT_EQ(1, mixer.mixerCloses);
    EXPECT_EQ(nullptr, g_pNotifyTarget);
    // The window may already be gone. If it is still alive, its procedure must no longer be
    // MixerNotifyWndProc.
    if (IsWindow(window)) {
        EXPECT_NE(reinterpret_cast<LONG_PTR>(&MixerNotifyWndProc),
                  GetWindowLongPtrA(window, GWLP_WNDPROC));
    }
    // Its own thread closes it at its next dispatch.
    DWORD start = GetTickCount();
    // Polls for up to 3000 ms. The unsigned subtraction of tick counts stays correct across a
    // wrap.
    while (IsWindow(window) && GetTickCount() - start < 3000)
        Sleep(10);
    EXPECT_FALSE(IsWindow(window));

    // WM_QUIT makes GetMessageA return 0, which ends the starter's loop so join can return.
    PostThreadMessageA(windowThread, WM_QUIT, 0, 0);
    starter.join();
    // Removes any class still registered, so later tests in this process start without one.
    UnregisterClassA(MIXER_NOTIFY_CLASS, GetModuleHandleA(nullptr));
}

// Each round loads the module, opens and closes the back-end through its exports, and unloads it.
// The class must be registered under the module's handle, never the program's, and be gone after
// close.
TEST(MixerBackEndInAModule, TheNotificationClassIsTheModulesOwnAndGoesBeforeItIsUnloaded) {
    // A host process that loads a plug-in keeps its own classes; the back-end's class belongs to
    // the module that holds the back-end, and none is left once it is stopped and unloaded.
    const char kClass[] = "Master Output Volume Msg Wnd Class";
    HINSTANCE program = GetModuleHandleA(nullptr);
    WNDCLASSEXA info = {};
    info.cbSize = sizeof info;
    for (int round = 1; round <= 2; ++round) { // and again after a reload
        SCOPED_TRACE(round);
        HMODULE module = LoadLibraryA((ProgramFolder() + "mixer_module.dll").c_str());
        ASSERT_NE(nullptr, module);
        auto open = reinterpret_cast<BOOL (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, "OpenMixerBackEnd")));
        auto close = reinterpret_cast<void (*)()>(
            reinterpret_cast<void*>(GetProcAddress(module, "CloseMixerBackEnd")));
        // Both exports must be present, or the round stops here.
        ASSERT_TRUE(open && close);
        EXPECT_TRUE(open());
        EXPECT_TRUE(GetClassInfoExA(module, kClass, &info));
        EXPECT_FALSE(GetClassInfoExA(program, kClass, &info));
        close();
        EXPECT_FALSE(GetClassInfoExA(module, kClass, &info));
        FreeLibrary(module);
        // The handle is stale after FreeLibrary. The query only checks that nothing is registered
        // under it.
        EXPECT_FALSE(GetClassInfoExA(module, kClass, &info));
        EXPECT_FALSE(GetClassInfoExA(program, kClass, &info));
    }
}

// Wine cannot resolve the wave mapper's handle to its mixer; the real device 0 can. Only the
// probe's open is redirected; every other call is Wine's winmm.
MMRESULT WINAPI OpenDeviceZero(LPHWAVEOUT out, UINT, LPCWAVEFORMATEX format, DWORD_PTR cb,
                               DWORD_PTR data, DWORD flags) {
    // The requested device id is ignored, and device 0 is opened with the caller's format,
    // callback and flags.
    return waveOutOpen(out, 0, format, cb, data, flags);
}

const MixerApi& WineMixer() {
    // Built once per process. If the system mixer functions cannot be loaded, the non-fatal
    // expectation reports it and the table keeps NoMixerApi's entries.
    static MixerApi api = [] {
        MixerApi a = NoMixerApi();
        EXPECT_TRUE(LoadSystemMixerApi(a));
        a.waveOutOpen = OpenDeviceZero;
        return a;
    }();
    return api;
}

// Returns the line's mute value, 0 or 1. It returns 99 when no mute control is found and 98 when
// its value cannot be read, so failures never look like either state.
DWORD ReadMute(HMIXER mixer, DWORD lineId) {
    MIXERCONTROLA control = {};
    control.cbStruct = sizeof control;
    MIXERLINECONTROLSA query = {};
    query.cbStruct = sizeof query;
    query.dwLineID = lineId;
    query.dwControlType = MIXERCONTROL_CONTROLTYPE_MUTE;
    query.cControls = 1;
    query.cbmxctrl = sizeof control;
    query.pamxctrl = &control;
    if (mixerGetLineControlsA(reinterpret_cast<HMIXEROBJ>(mixer), &query,
                              MIXER_GETLINECONTROLSF_ONEBYTYPE) != MMSYSERR_NOERROR)
        return 99;
    MIXERCONTROLDETAILS_BOOLEAN value = {};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = control.dwControlID;
    details.cChannels = 1;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    if (mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(mixer), &details, 0) !=
        MMSYSERR_NOERROR)
        return 98;
    return static_cast<DWORD>(value.fValue);
}

TEST(WineMixer, LevelsAndTheMuteSwitchOnTheRealMixer) {
    // Without a mixer device there is nothing real to test, so the test is skipped rather than
    // failed.
    if (mixerGetNumDevs() == 0)
        GTEST_SKIP() << "no mixer device: the bench has no sound server";
    CVolumeOutMaster v(WineMixer());
    ASSERT_TRUE(v.IsUsable());
    EXPECT_EQ(0u, v.GetMinLevel());
    EXPECT_EQ(65535u, v.GetMaxLevel());
    EXPECT_EQ(192u, v.GetLevelSteps());
    // On the real mixer each level written within the bounds reads back exactly.
    for (DWORD level : {0u, 12345u, 65535u}) {
        v.SetLevel(level);
        EXPECT_EQ(level, v.GetLevel());
    }
    // 65536 is refused, so the level read back is still the 65535 set by the loop's last pass.
    v.SetLevel(65536);
    EXPECT_EQ(65535u, v.GetLevel());

    // Read the mute control through a handle of our own.
    HWAVEOUT wave = nullptr;
    WAVEFORMATEX format;
    FillProbeFormat(&format);
    // Finds the mixer through wave device 0, as OpenDeviceZero does, so the test reads the same
    // mixer the object controls.
    ASSERT_EQ(MMSYSERR_NOERROR, waveOutOpen(&wave, 0, &format, 0, 0, 0));
    UINT id = 0;
    mixerGetID(reinterpret_cast<HMIXEROBJ>(wave), &id, MIXER_OBJECTF_HWAVEOUT);
    waveOutClose(wave);
    HMIXER mixer = nullptr;
    ASSERT_EQ(MMSYSERR_NOERROR, mixerOpen(&mixer, id, 0, 0, 0));
    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    ASSERT_EQ(MMSYSERR_NOERROR, mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(mixer), &line,
                                                  MIXER_GETLINEINFOF_COMPONENTTYPE));
    // The output's name for the display: the line's, or the mixer's own where the line has none
    // (as Wine's).
    MIXERCAPSA caps = {};
    ASSERT_EQ(MMSYSERR_NOERROR, mixerGetDevCapsA(id, &caps, sizeof caps));
    EXPECT_STRNE("", v.GetName());
    // The expected name is the line's target name when it is not empty, or else the mixer's
    // capability name.
    EXPECT_STREQ(line.Target.szPname[0] ? line.Target.szPname : caps.szPname, v.GetName());
    v.SwitchOutputOff();
    // Switching off sets the real mute control to 1, and switching on sets it back to 0.
    EXPECT_EQ(1u, ReadMute(mixer, line.dwLineID));
    v.SwitchOutputOn();
    EXPECT_EQ(0u, ReadMute(mixer, line.dwLineID));
    mixerClose(mixer);
}

} // namespace
