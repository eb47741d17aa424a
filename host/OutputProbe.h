// The host's own look at the output the plug-in drives, independent of the plug-in: the default
// render endpoint through an enumerator of its own (Core Audio), or the speakers line of the
// mixer of the default wave output on Windows without Core Audio. Levels are in the units the
// plug-in uses there: the scalar times 10000, or the mixer control's raw units.
#pragma once

#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "framework/ScopedWin.h"

struct IAudioEndpointVolume;
struct IMMDeviceEnumerator;

struct OutputReading {
    bool ok = false;
    int level = -1;
    bool muted = false;
};

class OutputProbe {
  public:
    // Core Audio when `coreAudio`, else the mixer.
    explicit OutputProbe(bool coreAudio);
    ~OutputProbe();
    OutputProbe(const OutputProbe&) = delete;
    OutputProbe& operator=(const OutputProbe&) = delete;

    // Opens the default output as it is now; false, and why in `error`, when there is none.
    bool open(std::string& error);
    // Opens one Core Audio output by its identifier, wherever the default is.
    bool openById(const std::wstring& id, std::string& error);
    void close();

    bool coreAudio() const { return m_coreAudio; }
    const std::string& name() const { return m_name; }
    const std::wstring& id() const { return m_id; }
    // The identifier as UTF-8 text; empty when the device did not tell it.
    std::string idText() const;
    // The identifier of the default output now (Core Audio), or empty.
    std::wstring defaultId();

    OutputReading read();
    // Sets the level and the mute state; the platform's answer.
    HRESULT setLevel(int level);
    HRESULT setMute(bool muted);
    // Whether the output takes a level change at all: its own level set again, unchanged.
    HRESULT tryLevelChange();

    // The level's bounds and, on the mixer, the control's step count (Core Audio: 0 to 10000).
    DWORD minLevel() const { return m_min; }
    DWORD maxLevel() const { return m_max; }
    DWORD steps() const { return m_steps; }

  private:
    bool openMixer(std::string& error);
    bool openEndpoint(struct IMMDevice* device, std::string& error);
    bool mixerDetails(DWORD controlId, DWORD& value);
    bool setMixerDetails(DWORD controlId, DWORD value);

    bool m_coreAudio;
    std::string m_name;
    std::wstring m_id;
    ComPtr<IMMDeviceEnumerator> m_enumerator;
    ComPtr<IAudioEndpointVolume> m_endpoint;
    HMIXER m_mixer = nullptr;
    DWORD m_channels = 1;
    DWORD m_volumeControl = 0;
    DWORD m_muteControl = 0;
    bool m_hasMute = false;
    DWORD m_min = 0, m_max = 10000, m_steps = 0;
};

// "0x80004001": a platform's answer as the report shows it.
std::string HresultText(HRESULT hr);

// "50% (level 5000), sound on" of a reading on a scale that ends at `max`.
std::string DescribeReading(const OutputReading& reading, DWORD min, DWORD max);
