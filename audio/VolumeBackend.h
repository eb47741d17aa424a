// What the plug-in does to the system's master output, whichever back-end serves the running
// Windows: read and set the level, the four level actions and the output switch.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"

// Action codes of ChangeVolume.
enum : int {
    VOLUME_STEP_UP = 1,
    VOLUME_STEP_DOWN = -1,
    VOLUME_MAX = 2,
    VOLUME_MIN = -2,
};

// The level of a back-end that could not read one.
constexpr int VOLUME_LEVEL_UNKNOWN = -1;

class IVolumeBackend : public ProcessHeapObject {
  public:
    virtual ~IVolumeBackend() = default;

    // False for a back-end that opened without finding a usable volume control; it stays
    // attached all the same, and its output switch may still act.
    virtual bool IsUsable() = 0;
    // The level in the back-end's own units, or VOLUME_LEVEL_UNKNOWN.
    virtual int GetVolume() = 0;
    // A level the back-end cannot take is refused without a change.
    virtual void SetVolume(int nLevel) = 0;
    // One of the action codes above; any other code does nothing.
    virtual void ChangeVolume(int nAction) = 0;
    virtual void SetAudioOn(BOOL bOn) = 0;
    // The module is being unloaded inside the loader lock, without a stop: let go of what may
    // not be closed there. The object is deleted right after.
    virtual void LetGoAtUnload() {}

    // A back-end that follows the system's default output (Core Audio) replaces the output it
    // holds when the default moves or the held device is gone; it raises the signal it was made
    // with when either happens. The mixer keeps its device.
    //
    // Opens the output that is to take the held one's place; false when there is none.
    virtual bool PrepareOutputChange() { return false; }
    // The prepared output takes the held one's place.
    virtual void CompleteOutputChange() {}
    // True when a call found the held output's device gone.
    virtual bool IsOutputGone() { return false; }
    // The last level read or set on the held output, or VOLUME_LEVEL_UNKNOWN.
    virtual int LastLevelSeen() { return VOLUME_LEVEL_UNKNOWN; }
};
