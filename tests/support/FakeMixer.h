// A mixer device in place of winmm, for the cases no platform produces on demand: missing
// devices and lines, disabled controls, channels that differ, list controls with items. The
// window functions are the real ones, so the notification window really exists.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <vector>

#include "audio/MixerApi.h"

struct FakeControl {
    DWORD id = 0;
    DWORD type = 0;
    DWORD flags = 0;
    DWORD items = 0; // cMultipleItems
};

struct DetailsWrite {
    DWORD controlId;
    DWORD channels;
    DWORD items;
    std::vector<DWORD> values;
};

struct FakeMixer {
    FakeMixer();
    ~FakeMixer();
    FakeMixer(const FakeMixer&) = delete;
    FakeMixer& operator=(const FakeMixer&) = delete;

    static const MixerApi& api();

    // The device.
    UINT devices = 1;
    const char* lineName = "Fake speakers"; // the speakers line's product name; the mixer's own
                                            // is "Fake mixer"
    MMRESULT waveOpenResult = MMSYSERR_NOERROR;
    MMRESULT getIdResult = MMSYSERR_NOERROR;
    bool windowFails = false;
    MMRESULT openResult = MMSYSERR_NOERROR;

    // The speakers line and its controls.
    bool hasSpeakers = true;
    DWORD lineId = 0xFFFF0000;
    DWORD channels = 2;
    bool hasVolume = true;
    FakeControl volume{7, MIXERCONTROL_CONTROLTYPE_VOLUME, 0, 0};
    DWORD minimum = 0;
    DWORD maximum = 65535;
    DWORD steps = 192;
    std::vector<DWORD> channelLevels{1000, 2000}; // one per channel
    std::vector<FakeControl> lineControls;        // what MIXER_GETLINECONTROLSF_ALL answers
    MMRESULT getDetailsResult = MMSYSERR_NOERROR;
    // Calls to refuse from now on, counted down: 1 refuses the next call only.
    int lineInfoFailures = 0;     // mixerGetLineInfoA by line identifier
    int lineControlsFailures = 0; // mixerGetLineControlsA for all of a line's controls
    int setDetailsFailures = 0;   // mixerSetControlDetails

    // What the back-end did.
    UINT openedWaveDevice = 0;
    int waveOpens = 0, waveCloses = 0, mixerOpens = 0, mixerCloses = 0;
    int windowsCreated = 0, windowsDestroyed = 0, classRegistrations = 0;
    int classUnregistrations = 0;
    HWND window = nullptr;
    DWORD_PTR openCallback = 0;
    DWORD openFlags = 0;
    std::vector<DetailsWrite> writes;
};
