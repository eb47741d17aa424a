// The virtual audio device as velkora-host plays it: two outputs whose levels and mute states
// are kept in a small file between runs. Output 1 is the default at every start, and both are
// plugged in; the user can move the default and unplug output 1.
#pragma once

#include <string>

#include "virtual_audio/VirtualAudioDevice.h"

class VirtualOutputs {
  public:
    explicit VirtualOutputs(const std::string& statePath);
    // Keeps the two outputs' levels and mute states in the file.
    ~VirtualOutputs() { save(); }
    VirtualOutputs(const VirtualOutputs&) = delete;
    VirtualOutputs& operator=(const VirtualOutputs&) = delete;

    bool ok() const { return m_device.registered(); }
    const std::string& path() const { return m_path; }

    // "output 1 (default): 50% (level 5000), sound on", then the same of output 2.
    std::string describe();
    // Makes output 1 or 2 the default; false when it is unplugged.
    bool moveDefault(int output);
    // Output 1 is unplugged, and output 2 becomes the default; false when it is already.
    bool unplugFirst();
    // Output 1 is plugged in again and becomes the default; false when it is plugged in.
    bool replugFirst();
    // Writes both outputs' levels and mute states to the file, as they are now.
    void save();
    // The output that is the default now, 1 or 2.
    int defaultOutput();
    // What clients hold and did: notification registrations, references, calls.
    VirtualAudioState& state() { return m_device.state(); }

  private:
    std::string m_path;
    VirtualAudioDevice m_device;
};
