// A virtual audio output device at the COM boundary. Registered as the class object of the
// MMDeviceEnumerator on the calling thread, it serves every later CoCreateInstance of that class
// in the process (a plug-in's included) with one enumerator and the default render device, whose
// endpoint volumes hold a shared level and mute state. A second output device can become the
// default, and the first can vanish (unplugged or disabled: its objects then answer
// AUDCLNT_E_DEVICE_INVALIDATED). Failures can be asked for; calls and references are counted so
// that tests can check what a client did and that it let go.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct VirtualAudioState {
    // The first output device, the default one unless moved.
    float level = 1.0f;
    BOOL mute = FALSE;
    // The second output device.
    float secondLevel = 1.0f;
    BOOL secondMute = FALSE;
    int defaultDevice = 0;         // 0 the first, 1 the second
    bool firstInvalidated = false; // the first device is gone

    // Failures on demand.
    bool failCreate = false;        // the class factory refuses
    bool noDefaultEndpoint = false; // GetDefaultAudioEndpoint answers "not found"
    bool failActivate = false;      // IMMDevice::Activate refuses
    bool failGetLevel = false;      // GetMasterVolumeLevelScalar fails

    // What clients did; recorded only while `record` is on (benchmarks and soaks turn it off).
    bool record = true;
    std::vector<std::string> calls; // e.g. "Create", "GetDefaultAudioEndpoint", "SetMute(1)"
    std::vector<float> levelsSet;   // every accepted SetMasterVolumeLevelScalar
    long references = 0;            // outstanding references on enumerators, devices, endpoints
    long objectsCreated = 0;
};

class VirtualAudioDevice {
  public:
    // Registers the device for this thread (COM must be initialised on it).
    VirtualAudioDevice();
    // Revokes the registration.
    ~VirtualAudioDevice();
    VirtualAudioDevice(const VirtualAudioDevice&) = delete;
    VirtualAudioDevice& operator=(const VirtualAudioDevice&) = delete;

    bool registered() const { return m_cookie != 0; }
    HRESULT registrationResult() const { return m_hr; }
    VirtualAudioState& state();

    // Counts of one kind of call in the log.
    size_t count(const std::string& call) const;

    // The first device is unplugged: its objects stop working and the second becomes default.
    void unplugFirst();

  private:
    DWORD m_cookie = 0;
    HRESULT m_hr = E_FAIL;
};
