/*
 * Reads the default output's master level and mute through the endpoint volume interface, and
 * turns them into one line of text.
 */
#include "AudioView.h"

#include <windows.h>
#include <mmdeviceapi.h>
#include <endpointvolume.h>

#include <cstdio>

#include "audio/CoreAudioEndpoint.h"

MasterVolume ReadMasterVolume() {
    MasterVolume volume;
    ComPtr<IAudioEndpointVolume> endpoint;
    if (FAILED(OpenDefaultEndpointVolume(endpoint)))
        return volume;
    BOOL muted = FALSE;
    if (FAILED(endpoint->GetMasterVolumeLevelScalar(&volume.scalar)) ||
        FAILED(endpoint->GetMute(&muted)))
        return volume;
    volume.muted = muted != FALSE;
    volume.available = true;
    return volume;
}

std::string DescribeMasterVolume() {
    MasterVolume volume = ReadMasterVolume();
    if (!volume.available)
        return "master volume: no output device";
    // The volatile store makes the product a float before it is truncated, as the check's step
    // arithmetic does. A rounded percentage is printed beside it: 0.526 gives 53%.
    volatile float product = volume.scalar * 10000.0f;
    int level = static_cast<int>(product);
    char text[96];
    std::snprintf(text, sizeof text, "master volume: %d%% (level %d), %s",
                  static_cast<int>(volume.scalar * 100.0f + 0.5f), level,
                  volume.muted ? "muted" : "sound on");
    return text;
}
