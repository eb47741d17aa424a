#include "OutputProbe.h"

#include <mmdeviceapi.h>
#include <endpointvolume.h>
#include <propidl.h>

#include <cstdio>

#include "audio/CoreAudioEndpoint.h"

namespace {

// PKEY_Device_FriendlyName: "Speakers (High Definition Audio Device)".
const PROPERTYKEY kFriendlyName = {
    {0xa45c254e, 0xdf1c, 0x4efd, {0x80, 0x20, 0x67, 0xd1, 0x46, 0xa8, 0x50, 0xe0}}, 14};

std::string Narrow(const wchar_t* text) {
    if (!text)
        return std::string();
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return std::string();
    std::string result(static_cast<size_t>(size - 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &result[0], size, nullptr, nullptr);
    return result;
}

// The plug-in's own reading of a scalar as a level: times 10000 in single precision, truncated.
int LevelOf(float scalar) {
    volatile float product = scalar * 10000.0f;
    return static_cast<int>(product);
}

} // namespace

std::string HresultText(HRESULT hr) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
    return text;
}

std::string OutputProbe::idText() const {
    return Narrow(m_id.c_str());
}

OutputProbe::OutputProbe(bool coreAudio) : m_coreAudio(coreAudio) {
    if (!coreAudio)
        m_max = 0;
}

OutputProbe::~OutputProbe() {
    close();
}

void OutputProbe::close() {
    m_endpoint.Reset();
    m_enumerator.Reset();
    if (m_mixer) {
        mixerClose(m_mixer);
        m_mixer = nullptr;
    }
}

bool OutputProbe::open(std::string& error) {
    close();
    if (!m_coreAudio)
        return openMixer(error);
    HRESULT hr = CreateDeviceEnumerator(m_enumerator);
    if (FAILED(hr)) {
        error = "the device enumerator cannot be created (" + HresultText(hr) + ")";
        return false;
    }
    ComPtr<IMMDevice> device;
    hr = GetDefaultDevice(m_enumerator.Get(), device, nullptr);
    if (FAILED(hr)) {
        error = "there is no default output device (" + HresultText(hr) + ")";
        return false;
    }
    return openEndpoint(device.Get(), error);
}

bool OutputProbe::openById(const std::wstring& id, std::string& error) {
    close();
    HRESULT hr = CreateDeviceEnumerator(m_enumerator);
    ComPtr<IMMDevice> device;
    if (SUCCEEDED(hr))
        hr = m_enumerator->GetDevice(id.c_str(), device.ReleaseAndGetAddressOf());
    if (FAILED(hr) || !device) {
        error = "the output " + Narrow(id.c_str()) + " cannot be found (" + HresultText(hr) + ")";
        return false;
    }
    return openEndpoint(device.Get(), error);
}

bool OutputProbe::openEndpoint(IMMDevice* device, std::string& error) {
    m_id.clear();
    m_name = "(no name)";
    LPWSTR id = nullptr;
    if (SUCCEEDED(device->GetId(&id)) && id)
        m_id = id;
    CoTaskMemFree(id);
    ComPtr<IPropertyStore> properties;
    if (SUCCEEDED(device->OpenPropertyStore(STGM_READ, properties.ReleaseAndGetAddressOf())) &&
        properties) {
        PROPVARIANT value;
        PropVariantInit(&value);
        if (SUCCEEDED(properties->GetValue(kFriendlyName, &value)) && value.vt == VT_LPWSTR)
            m_name = Narrow(value.pwszVal);
        PropVariantClear(&value);
    }
    HRESULT hr = ActivateEndpointVolume(device, m_endpoint);
    if (FAILED(hr)) {
        error = "the output's volume cannot be opened (" + HresultText(hr) + ")";
        return false;
    }
    m_min = 0;
    m_max = 10000;
    m_steps = 0;
    return true;
}

std::wstring OutputProbe::defaultId() {
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> device;
    UniqueCoTaskString id;
    if (!m_coreAudio || FAILED(CreateDeviceEnumerator(enumerator)) ||
        FAILED(GetDefaultDevice(enumerator.Get(), device, &id)) || !id)
        return std::wstring();
    return id.get();
}

bool OutputProbe::openMixer(std::string& error) {
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 44100 * 4;
    HWAVEOUT wave = nullptr;
    UINT mixerId = 0;
    MMRESULT result = waveOutOpen(&wave, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result != MMSYSERR_NOERROR) {
        error = "the default wave output cannot be opened (" + std::to_string(result) + ")";
        return false;
    }
    result = mixerGetID(reinterpret_cast<HMIXEROBJ>(wave), &mixerId, MIXER_OBJECTF_HWAVEOUT);
    waveOutClose(wave);
    if (result != MMSYSERR_NOERROR) {
        error = "no mixer belongs to the default wave output (" + std::to_string(result) + ")";
        return false;
    }
    if (mixerOpen(&m_mixer, mixerId, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) {
        m_mixer = nullptr;
        error = "mixer " + std::to_string(mixerId) + " cannot be opened";
        return false;
    }
    MIXERCAPSA caps = {};
    mixerGetDevCapsA(mixerId, &caps, sizeof caps);
    m_name = caps.szPname;
    m_id = L"mixer " + std::to_wstring(mixerId);

    MIXERLINEA line = {};
    line.cbStruct = sizeof line;
    line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
    if (mixerGetLineInfoA(reinterpret_cast<HMIXEROBJ>(m_mixer), &line,
                          MIXER_GETLINEINFOF_COMPONENTTYPE) != MMSYSERR_NOERROR) {
        error = "the mixer has no speakers line";
        return false;
    }
    m_channels = line.cChannels ? line.cChannels : 1;
    auto findControl = [&](DWORD type, MIXERCONTROLA& control) {
        MIXERLINECONTROLSA controls = {};
        controls.cbStruct = sizeof controls;
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = type;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof control;
        controls.pamxctrl = &control;
        control.cbStruct = sizeof control;
        return mixerGetLineControlsA(reinterpret_cast<HMIXEROBJ>(m_mixer), &controls,
                                     MIXER_GETLINECONTROLSF_ONEBYTYPE) == MMSYSERR_NOERROR;
    };
    MIXERCONTROLA volume = {};
    if (!findControl(MIXERCONTROL_CONTROLTYPE_VOLUME, volume)) {
        error = "the speakers line has no volume control";
        return false;
    }
    m_volumeControl = volume.dwControlID;
    m_min = volume.Bounds.dwMinimum;
    m_max = volume.Bounds.dwMaximum;
    m_steps = volume.Metrics.cSteps;
    MIXERCONTROLA mute = {};
    m_hasMute = findControl(MIXERCONTROL_CONTROLTYPE_MUTE, mute);
    m_muteControl = mute.dwControlID;
    return true;
}

bool OutputProbe::mixerDetails(DWORD controlId, DWORD& value) {
    MIXERCONTROLDETAILS_UNSIGNED detail = {};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = controlId;
    details.cChannels = 1; // as a uniform control: the first channel
    details.cbDetails = sizeof detail;
    details.paDetails = &detail;
    if (mixerGetControlDetailsA(reinterpret_cast<HMIXEROBJ>(m_mixer), &details,
                                MIXER_GETCONTROLDETAILSF_VALUE) != MMSYSERR_NOERROR)
        return false;
    value = detail.dwValue;
    return true;
}

bool OutputProbe::setMixerDetails(DWORD controlId, DWORD value) {
    MIXERCONTROLDETAILS_UNSIGNED detail = {value};
    MIXERCONTROLDETAILS details = {};
    details.cbStruct = sizeof details;
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cbDetails = sizeof detail;
    details.paDetails = &detail;
    return mixerSetControlDetails(reinterpret_cast<HMIXEROBJ>(m_mixer), &details,
                                  MIXER_SETCONTROLDETAILSF_VALUE) == MMSYSERR_NOERROR;
}

OutputReading OutputProbe::read() {
    OutputReading reading;
    if (m_endpoint) {
        float scalar = 0.0f;
        BOOL muted = FALSE;
        if (FAILED(m_endpoint->GetMasterVolumeLevelScalar(&scalar)) ||
            FAILED(m_endpoint->GetMute(&muted)))
            return reading;
        reading.level = LevelOf(scalar);
        reading.muted = muted != FALSE;
        reading.ok = true;
    } else if (m_mixer) {
        DWORD level = 0, muted = 0;
        if (!mixerDetails(m_volumeControl, level) ||
            (m_hasMute && !mixerDetails(m_muteControl, muted)))
            return reading;
        reading.level = static_cast<int>(level);
        reading.muted = muted != 0;
        reading.ok = true;
    }
    return reading;
}

HRESULT OutputProbe::setLevel(int level) {
    if (m_endpoint) {
        volatile double quotient = static_cast<double>(level) / 10000.0;
        return m_endpoint->SetMasterVolumeLevelScalar(static_cast<float>(quotient), nullptr);
    }
    if (m_mixer)
        return setMixerDetails(m_volumeControl, static_cast<DWORD>(level)) ? S_OK : E_FAIL;
    return E_POINTER;
}

HRESULT OutputProbe::setMute(bool muted) {
    if (m_endpoint)
        return m_endpoint->SetMute(muted ? TRUE : FALSE, nullptr);
    if (m_mixer && m_hasMute)
        return setMixerDetails(m_muteControl, muted ? 1 : 0) ? S_OK : E_FAIL;
    return E_POINTER;
}

HRESULT OutputProbe::tryLevelChange() {
    if (m_endpoint) {
        float scalar = 0.0f;
        HRESULT hr = m_endpoint->GetMasterVolumeLevelScalar(&scalar);
        if (SUCCEEDED(hr))
            hr = m_endpoint->SetMasterVolumeLevelScalar(scalar, nullptr);
        return hr;
    }
    OutputReading reading = read();
    return reading.ok ? setLevel(reading.level) : E_FAIL;
}

std::string DescribeReading(const OutputReading& reading, DWORD min, DWORD max) {
    if (!reading.ok)
        return "cannot be read";
    double span = max > min ? static_cast<double>(max - min) : 1.0;
    int percent = static_cast<int>((reading.level - static_cast<double>(min)) * 100.0 / span + 0.5);
    return std::to_string(percent) + "% (level " + std::to_string(reading.level) + "), " +
           (reading.muted ? "muted" : "sound on");
}
