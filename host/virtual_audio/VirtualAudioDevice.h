// A virtual audio output device at the COM boundary. Registered as the class object of the
// MMDeviceEnumerator on the calling thread, it serves every later CoCreateInstance of that class
// in the process (a plug-in's included) with one enumerator and the default render device, whose
// endpoint volumes hold a shared level and mute state. A second output device can become the
// default, and the first can vanish (unplugged or disabled: its objects then answer
// AUDCLNT_E_DEVICE_INVALIDATED) and come back. As the system does, the enumerator takes
// notification clients and tells them of such changes from a thread of its own. Failures can be
// asked for; calls and references are counted so that tests can check what a client did and that it
// let go.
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
    int defaultDevice = 0; // 0 the first, 1 the second
    // The outputs' names, as their friendly name property tells them.
    std::wstring firstName = L"Virtual output 1";
    std::wstring secondName = L"Virtual output 2";
    bool firstInvalidated = false; // the first device is gone
    int firstPlugs = 0;            // times the first device came back: older objects stay dead

    // Failures on demand.
    bool failCreate = false;         // the class factory refuses
    bool noDefaultEndpoint = false;  // GetDefaultAudioEndpoint answers "not found"
    bool failActivate = false;       // IMMDevice::Activate refuses
    bool failGetLevel = false;       // GetMasterVolumeLevelScalar fails
    bool failActivateSecond = false; // the second device's Activate refuses
    bool failRegister = false;       // RegisterEndpointNotificationCallback refuses

    long registrations = 0; // notification clients registered now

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

    // The default output moves to the device given (0 or 1); registered clients are told, from
    // a thread of the device's own, before this returns.
    void moveDefault(int device);
    // The first device is unplugged: its objects stop working and the second becomes default.
    // Clients are told of the state change and of the new default.
    void unplugFirst();
    // The first device is plugged in again and becomes the default. Objects made before it went
    // stay dead, as the system's do: only fresh ones work. Clients are told.
    void replugFirst();
    // Tells the clients once more that the default is the device it is now.
    void notifyDefault();
    // Tells the clients that the default is the device it is now, again and again from a
    // thread of its own, until stopNotifying; that answers how many times they were told.
    void startNotifying();
    long stopNotifying();

    // The identifier of device 0 or 1, as the device's GetId answers it.
    static const wchar_t* deviceId(int device);

  private:
    DWORD m_cookie = 0;
    HRESULT m_hr = E_FAIL;
    void* m_notifier = nullptr; // the thread of startNotifying
};
