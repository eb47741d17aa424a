/*
 * Plays the system's audio device enumerator inside this process. The constructor registers a
 * class factory for CLSID_VelkoraMMDeviceEnumerator, so COM requests in this process for that
 * class get Enumerator objects. These hand out Device objects, and Devices hand out Endpoint and
 * Properties objects. Every object reads and writes the one global state, which also counts
 * references and logs calls when recording is on. The VirtualAudioDevice methods change the
 * default or the plug state of output 1 first, then notify the registered clients from a separate
 * thread.
 */
#include "VirtualAudioDevice.h"

#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <mutex>
#include <new>
#include <thread>

#include "audio/CoreAudioIds.h"

namespace {

// Reset by every VirtualAudioDevice constructor. VirtualOutputs loads its saved values into it
// after that reset.
VirtualAudioState g_state; // one device per process, as a real one is

// The registered notification clients. A delivery holds the lock while it tells them, and a
// client's removal waits for it, as the system's does: once the removal returns, the client is
// told nothing more.
std::mutex g_clientsLock;
// Raw pointers, with no reference taken. A client registered twice appears twice.
std::vector<IMMNotificationClient*> g_clients;

// Returned by GetId, matched exactly by GetDevice, and passed in every notification.
const wchar_t* const kDeviceIds[] = {L"{0.0.0.00000000}.{velkora-virtual-output-1}",
                                     L"{0.0.0.00000000}.{velkora-virtual-output-2}"};

// AUDCLNT_E_DEVICE_INVALIDATED: the answer of every object of a device that is gone.
const HRESULT kDeviceInvalidated = static_cast<HRESULT>(0x88890004);

// The level and mute state of one of the two devices.
struct DeviceSide {
    // References into g_state, so a write through them changes the shared state.
    float& level;
    BOOL& mute;
};
// Any device index other than 0 is treated as the second output.
DeviceSide Side(int device) {
    if (device == 0)
        return {g_state.level, g_state.mute};
    return {g_state.secondLevel, g_state.secondMute};
}
// An object of a device answers as gone while the device is, and for ever once it came back
// after the object was made.
bool Gone(int device, int plugs) {
    // Example: an Endpoint is made while firstPlugs is 0. After an unplug, firstInvalidated makes
    // it gone. After the replug, firstPlugs is 1, which differs from its 0, so it stays gone.
    // Device 1 is never gone.
    return device == 0 && (g_state.firstInvalidated || plugs != g_state.firstPlugs);
}

void Log(const char* call) {
    if (g_state.record)
        g_state.calls.emplace_back(call);
}

// Reference counting shared by the three objects; every outstanding reference shows in state.
template <typename Interface> class Counted : public Interface {
  public:
    // The creator's first reference is counted in g_state.references. objectsCreated only ever
    // grows.
    Counted() {
        ++g_state.references;
        ++g_state.objectsCreated;
    }
    virtual ~Counted() = default;

    ULONG STDMETHODCALLTYPE AddRef() override {
        ++g_state.references;
        return static_cast<ULONG>(++m_refs);
    }
    // g_state.references adds up every object's references, so it returns to its earlier value
    // only when all of them are released.
    ULONG STDMETHODCALLTYPE Release() override {
        --g_state.references;
        long refs = --m_refs;
        if (refs == 0)
            delete this;
        return static_cast<ULONG>(refs);
    }

  protected:
    // Answers IUnknown and the one interface of the object, and takes a reference only on success.
    HRESULT Query(REFIID riid, const IID& own, void** ppv) {
        if (ppv == nullptr)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, own)) {
            *ppv = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }

  private:
    long m_refs = 1;
};

class Endpoint final : public Counted<IAudioEndpointVolume> {
  public:
    // Records the plug generation of output 1 so that Gone can compare it later.
    explicit Endpoint(int device) : m_device(device), m_plugs(g_state.firstPlugs) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return Query(riid, IID_VelkoraIAudioEndpointVolume, ppv);
    }
    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterControlChangeNotify(IAudioEndpointVolumeCallback*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 2;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, LPCGUID) override { return E_NOTIMPL; }
    // The call is logged before any check, so refused values show in calls too. levelsSet holds
    // only the levels that were accepted.
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, LPCGUID) override {
        if (g_state.record) {
            char call[64];
            std::snprintf(call, sizeof call, "SetMasterVolumeLevelScalar(%.7g)", level);
            Log(call);
        }
        if (Gone(m_device, m_plugs))
            return kDeviceInvalidated;
        // As on Windows: a scalar outside 0..1 is refused and the level stays.
        if (!(level >= 0.0f && level <= 1.0f))
            return E_INVALIDARG;
        Side(m_device).level = level;
        if (g_state.record)
            g_state.levelsSet.push_back(level);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    // The simulated failure applies only after the pointer and plug checks have passed.
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override {
        Log("GetMasterVolumeLevelScalar");
        if (!level)
            return E_POINTER;
        if (Gone(m_device, m_plugs))
            return kDeviceInvalidated;
        if (g_state.failGetLevel)
            return E_FAIL;
        *level = Side(m_device).level;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, LPCGUID) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, LPCGUID) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetMute(BOOL mute, LPCGUID) override {
        Log(mute ? "SetMute(1)" : "SetMute(0)");
        if (Gone(m_device, m_plugs))
            return kDeviceInvalidated;
        // Any non-zero BOOL is stored as TRUE.
        Side(m_device).mute = mute ? TRUE : FALSE;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetMute(BOOL* mute) override {
        Log("GetMute");
        if (!mute)
            return E_POINTER;
        if (Gone(m_device, m_plugs))
            return kDeviceInvalidated;
        *mute = Side(m_device).mute;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetVolumeStepInfo(UINT*, UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepUp(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE VolumeStepDown(LPCGUID) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryHardwareSupport(DWORD*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetVolumeRange(float*, float*, float*) override { return E_NOTIMPL; }

  private:
    int m_device;
    int m_plugs;
};

// PKEY_Device_FriendlyName.
const PROPERTYKEY kFriendlyName = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

// A device's properties: its friendly name only.
class Properties final : public Counted<IPropertyStore> {
  public:
    // Properties records no plug generation, so a gone device still answers its name.
    explicit Properties(int device) : m_device(device) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return Query(riid, IID_IPropertyStore, ppv);
    }
    HRESULT STDMETHODCALLTYPE GetCount(DWORD* count) override {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetAt(DWORD index, PROPERTYKEY* key) override {
        if (!key)
            return E_POINTER;
        if (index != 0)
            return E_INVALIDARG;
        *key = kFriendlyName;
        return S_OK;
    }
    // Any other key returns S_OK with VT_EMPTY. For the name, the caller owns the CoTaskMemAlloc
    // copy. "Speakers" is 8 characters plus a terminator, which is 18 bytes.
    HRESULT STDMETHODCALLTYPE GetValue(REFPROPERTYKEY key, PROPVARIANT* value) override {
        if (!value)
            return E_POINTER;
        PropVariantInit(value);
        if (!IsEqualGUID(key.fmtid, kFriendlyName.fmtid) || key.pid != kFriendlyName.pid)
            return S_OK; // VT_EMPTY, as for any property a device lacks
        const wchar_t* name = (m_device == 0 ? g_state.firstName : g_state.secondName).c_str();
        size_t bytes = (std::wcslen(name) + 1) * sizeof(wchar_t);
        value->pwszVal = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (!value->pwszVal)
            return E_OUTOFMEMORY;
        std::memcpy(value->pwszVal, name, bytes);
        value->vt = VT_LPWSTR;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE SetValue(REFPROPERTYKEY, REFPROPVARIANT) override {
        return STG_E_ACCESSDENIED;
    }
    HRESULT STDMETHODCALLTYPE Commit() override { return STG_E_ACCESSDENIED; }

  private:
    int m_device;
};

class Device final : public Counted<IMMDevice> {
  public:
    explicit Device(int device) : m_device(device), m_plugs(g_state.firstPlugs) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return Query(riid, IID_VelkoraIMMDevice, ppv);
    }
    // The checks run in a fixed order: pointer, plug state, injected failures, then interface.
    // failActivateSecond affects only device 1. The new Endpoint's initial reference passes to the
    // caller.
    HRESULT STDMETHODCALLTYPE Activate(REFIID iid, DWORD, PROPVARIANT*, void** ppv) override {
        Log("Activate");
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (Gone(m_device, m_plugs))
            return kDeviceInvalidated;
        if (g_state.failActivate || (m_device == 1 && g_state.failActivateSecond))
            return E_ACCESSDENIED;
        if (!IsEqualIID(iid, IID_VelkoraIAudioEndpointVolume))
            return E_NOINTERFACE;
        Endpoint* endpoint = new (std::nothrow) Endpoint(m_device);
        if (!endpoint)
            return E_OUTOFMEMORY;
        *ppv = static_cast<IAudioEndpointVolume*>(endpoint);
        return S_OK;
    }
    // This succeeds even for an unplugged device.
    HRESULT STDMETHODCALLTYPE OpenPropertyStore(DWORD, IPropertyStore** store) override {
        if (!store)
            return E_POINTER;
        Properties* properties = new (std::nothrow) Properties(m_device);
        *store = properties;
        return properties ? S_OK : E_OUTOFMEMORY;
    }
    // The caller frees the id with CoTaskMemFree.
    HRESULT STDMETHODCALLTYPE GetId(LPWSTR* id) override {
        if (!id)
            return E_POINTER;
        const wchar_t* own = kDeviceIds[m_device];
        size_t bytes = (std::wcslen(own) + 1) * sizeof(wchar_t);
        *id = static_cast<LPWSTR>(CoTaskMemAlloc(bytes));
        if (!*id)
            return E_OUTOFMEMORY;
        std::memcpy(*id, own, bytes);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetState(DWORD* state) override {
        if (!state)
            return E_POINTER;
        *state = Gone(m_device, m_plugs) ? DEVICE_STATE_UNPLUGGED : DEVICE_STATE_ACTIVE;
        return S_OK;
    }

  private:
    int m_device;
    int m_plugs;
};

class Enumerator final : public Counted<IMMDeviceEnumerator> {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        return Query(riid, IID_VelkoraIMMDeviceEnumerator, ppv);
    }
    HRESULT STDMETHODCALLTYPE EnumAudioEndpoints(EDataFlow, DWORD, IMMDeviceCollection**) override {
        return E_NOTIMPL;
    }
    // Role is ignored and only eRender is answered. The Device made here is bound to the default
    // at the moment of the call; a later move does not change it.
    HRESULT STDMETHODCALLTYPE GetDefaultAudioEndpoint(EDataFlow flow, ERole role,
                                                      IMMDevice** device) override {
        if (g_state.record) {
            char call[64];
            std::snprintf(call, sizeof call, "GetDefaultAudioEndpoint(%d,%d)", flow, role);
            Log(call);
        }
        if (!device)
            return E_POINTER;
        *device = nullptr;
        if (g_state.noDefaultEndpoint || flow != eRender)
            return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
        Device* d = new (std::nothrow) Device(g_state.defaultDevice);
        if (!d)
            return E_OUTOFMEMORY;
        *device = d;
        return S_OK;
    }
    // Finds unplugged devices too; Activate on them then returns the invalidated error.
    HRESULT STDMETHODCALLTYPE GetDevice(LPCWSTR id, IMMDevice** device) override {
        Log("GetDevice");
        if (!id || !device)
            return E_POINTER;
        *device = nullptr;
        for (int i = 0; i < 2; ++i) {
            if (std::wcscmp(id, kDeviceIds[i]) != 0)
                continue;
            // As the system's: a device that is unplugged is found; its activation fails.
            Device* d = new (std::nothrow) Device(i);
            if (!d)
                return E_OUTOFMEMORY;
            *device = d;
            return S_OK;
        }
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
    // As the system's: no reference is taken on the client, which its owner keeps alive.
    HRESULT STDMETHODCALLTYPE
    RegisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        Log("RegisterEndpointNotificationCallback");
        if (!client)
            return E_POINTER;
        if (g_state.failRegister)
            return E_OUTOFMEMORY;
        std::lock_guard<std::mutex> lock(g_clientsLock);
        g_clients.push_back(client);
        ++g_state.registrations;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE
    UnregisterEndpointNotificationCallback(IMMNotificationClient* client) override {
        Log("UnregisterEndpointNotificationCallback");
        std::lock_guard<std::mutex> lock(g_clientsLock);
        for (auto it = g_clients.begin(); it != g_clients.end(); ++it) {
            if (*it == client) {
                g_clients.erase(it);
                --g_state.registrations;
                return S_OK;
            }
        }
        return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
    }
};

// A static object whose reference counts are fixed.
class Factory final : public IClassFactory {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; } // static object
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    // After QueryInterface, the Release drops the construction reference. On success the caller
    // holds the only reference; on failure the Enumerator is deleted.
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        Log("Create");
        if (!ppv)
            return E_POINTER;
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (g_state.failCreate)
            return REGDB_E_CLASSNOTREG;
        Enumerator* e = new (std::nothrow) Enumerator();
        if (!e)
            return E_OUTOFMEMORY;
        HRESULT hr = e->QueryInterface(riid, ppv);
        e->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

// Tells every registered client, holding the clients' lock.
template <typename Call> void TellClients(Call call) {
    std::lock_guard<std::mutex> lock(g_clientsLock);
    for (IMMNotificationClient* client : g_clients)
        call(client);
}

// Tells them from a thread of the device's own, as the system does, and waits for it.
template <typename Call> void TellClientsFromAnotherThread(Call call) {
    // join makes the caller wait until every client has been told. That join is also why capturing
    // call by reference is sound.
    std::thread([&] { TellClients(call); }).join();
}

// Sends one notification for each of the three roles, all naming the current default.
void TellDefault(IMMNotificationClient* client) {
    const wchar_t* id = kDeviceIds[g_state.defaultDevice];
    for (ERole role : {eConsole, eMultimedia, eCommunications})
        client->OnDefaultDeviceChanged(eRender, role, id);
}

// Shared between startNotifying, its thread and stopNotifying. running stops the loop, and told
// counts rounds of delivery.
struct Notifier {
    std::atomic<bool> running{true};
    std::atomic<long> told{0};
    std::thread thread;
};

} // namespace

// Reset the state and the client list before registering the factory, so each instance starts
// fresh. On failure the cookie is 0, so the destructor revokes nothing.
VirtualAudioDevice::VirtualAudioDevice() {
    g_state = VirtualAudioState();
    {
        std::lock_guard<std::mutex> lock(g_clientsLock);
        g_clients.clear();
    }
    m_hr = CoRegisterClassObject(CLSID_VelkoraMMDeviceEnumerator, &g_factory, CLSCTX_INPROC_SERVER,
                                 REGCLS_MULTIPLEUSE, &m_cookie);
    if (FAILED(m_hr))
        m_cookie = 0;
}

// Stops the notifier before revoking, so no thread is still telling clients once the device is
// gone.
VirtualAudioDevice::~VirtualAudioDevice() {
    stopNotifying();
    if (m_cookie)
        CoRevokeClassObject(m_cookie);
}

VirtualAudioState& VirtualAudioDevice::state() {
    return g_state;
}

// Counts by prefix, so "SetMute" counts both "SetMute(1)" and "SetMute(0)".
size_t VirtualAudioDevice::count(const std::string& call) const {
    size_t n = 0;
    for (const std::string& c : g_state.calls)
        if (c.compare(0, call.size(), call) == 0)
            ++n;
    return n;
}

// Any non-zero index means device 1. Clients are told even when the default did not change.
void VirtualAudioDevice::moveDefault(int device) {
    g_state.defaultDevice = device == 0 ? 0 : 1;
    TellClientsFromAnotherThread(TellDefault);
}

// The state is changed before clients are told, so queries made from their callbacks already see
// output 1 as gone.
void VirtualAudioDevice::unplugFirst() {
    g_state.firstInvalidated = true;
    g_state.defaultDevice = 1;
    TellClientsFromAnotherThread([](IMMNotificationClient* client) {
        client->OnDeviceStateChanged(kDeviceIds[0], DEVICE_STATE_UNPLUGGED);
        TellDefault(client);
    });
}

void VirtualAudioDevice::replugFirst() {
    g_state.firstInvalidated = false;
    // Increasing the generation makes every object made before the unplug stay gone.
    ++g_state.firstPlugs;
    g_state.defaultDevice = 0;
    TellClientsFromAnotherThread([](IMMNotificationClient* client) {
        client->OnDeviceStateChanged(kDeviceIds[0], DEVICE_STATE_ACTIVE);
        TellDefault(client);
    });
}

// Repeats the current default to the clients without changing it.
void VirtualAudioDevice::notifyDefault() {
    TellClientsFromAnotherThread(TellDefault);
}

// Does nothing when a notifier is already running. The thread repeatedly tells every client about
// the eConsole role only, until stopNotifying clears running.
void VirtualAudioDevice::startNotifying() {
    if (m_notifier)
        return;
    auto* notifier = new Notifier;
    notifier->thread = std::thread([notifier] {
        while (notifier->running) {
            TellClients([](IMMNotificationClient* client) {
                client->OnDefaultDeviceChanged(eRender, eConsole,
                                               kDeviceIds[g_state.defaultDevice]);
            });
            ++notifier->told;
            std::this_thread::yield();
        }
    });
    m_notifier = notifier;
}

// Returns the number of completed rounds, not the number of clients told, and 0 when no notifier
// runs.
long VirtualAudioDevice::stopNotifying() {
    auto* notifier = static_cast<Notifier*>(m_notifier);
    if (!notifier)
        return 0;
    notifier->running = false;
    notifier->thread.join();
    long told = notifier->told;
    delete notifier;
    m_notifier = nullptr;
    return told;
}

// Any index other than 0 gives the second output's id.
const wchar_t* VirtualAudioDevice::deviceId(int device) {
    return kDeviceIds[device == 0 ? 0 : 1];
}
