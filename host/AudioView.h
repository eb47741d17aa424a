// The host's own view of the default output device's master level and mute, through Core Audio.
#pragma once

#include <string>

struct MasterVolume {
    bool available = false;
    float scalar = 0.0f;
    bool muted = false;
};

MasterVolume ReadMasterVolume();

// "52% (level 5200), sound on", or why nothing could be read.
std::string DescribeMasterVolume();
