// The mixer back-end on the fake mixer, in a module of its own: the test program loads it as a
// host loads the plug-in, so that what the back-end registers can be told apart from what
// belongs to the program.
#include <windows.h>

#include "audio/VolumeOutMaster.h"
#include "tests/support/FakeMixer.h"

namespace {
FakeMixer* g_mixer = nullptr;
CVolumeOutMaster* g_volume = nullptr;
} // namespace

// Opens the back-end as a start does; TRUE when it found its volume control.
extern "C" __declspec(dllexport) BOOL OpenMixerBackEnd() {
    if (g_mixer == nullptr)
        g_mixer = new FakeMixer();
    if (g_volume == nullptr)
        g_volume = new (std::nothrow) CVolumeOutMaster(FakeMixer::api());
    return g_volume != nullptr && g_volume->IsUsable();
}

// Releases it as a stop does.
extern "C" __declspec(dllexport) void CloseMixerBackEnd() {
    delete g_volume;
    g_volume = nullptr;
    delete g_mixer;
    g_mixer = nullptr;
}
