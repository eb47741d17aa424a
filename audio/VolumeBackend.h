// What the plug-in does to the system's master output, whichever back-end serves the running
// Windows: read and set the level, the four level actions and the output switch.
#pragma once

#include <windows.h>

#include "../framework/ScopedWin.h"
#include "OutputId.h"

// Action codes of ChangeVolume.
enum : int {
    VOLUME_STEP_UP = 1,
    VOLUME_STEP_DOWN = -1,
    VOLUME_MAX = 2,
    VOLUME_MIN = -2,
};

// The step of the up and down keys, in percent of the range, unless the user chose another.
constexpr int VOLUME_DEFAULT_STEP = 2;

// The level of a back-end that could not read one.
constexpr int VOLUME_LEVEL_UNKNOWN = -1;

// What a look at the system's default output found, at a hot key.
enum class OutputChange {
    None,     // nothing to carry out
    HeldBack, // the held output was gone and is back: the keys drive it again, nothing else
    Prepared, // another output is opened, ready to take the held one's place
};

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
    // Whether nLevel lies within the back-end's range of levels.
    virtual bool TakesLevel(int nLevel) = 0;
    // One of the action codes above; any other code does nothing.
    virtual void ChangeVolume(int nAction) = 0;
    // The step of the up and down actions from now on, in percent of the range (1 to 25).
    virtual void SetStep(int nStep) = 0;
    virtual void SetAudioOn(BOOL bOn) = 0;
    // The module is being unloaded inside the loader lock, without a stop: let go of what may
    // not be closed there. The object is deleted right after.
    virtual void LetGoAtUnload() {}

    // A back-end that follows the system's default output (Core Audio) replaces the output it
    // holds when the default moves or the held device is gone; it raises the signal it was made
    // with when either happens. The mixer keeps its device.
    //
    // True for a back-end that follows the default output; the mixer keeps its one output.
    virtual bool FollowsDefaultOutput() { return false; }
    // Looks at the default output, and opens the one that is to take the held one's place.
    virtual OutputChange PrepareOutputChange() { return OutputChange::None; }
    // The prepared output takes the held one's place.
    virtual void CompleteOutputChange() {}
    // True when a call found the held output's device gone.
    virtual bool IsOutputGone() { return false; }
    // The held output, found gone, opened afresh if it is back; true when it works again.
    virtual bool ReopenHeldOutput() { return false; }
    // Which output is held; empty when the platform does not tell.
    virtual OutputId HeldOutput() = 0;
    // The last level read or set on the held output, or VOLUME_LEVEL_UNKNOWN.
    virtual int LastLevelSeen() { return VOLUME_LEVEL_UNKNOWN; }

    // What the level display shows. A level (not VOLUME_LEVEL_UNKNOWN) as a whole percent of the
    // back-end's range, rounded.
    virtual int PercentOf(int nLevel) = 0;
    // Whether the held output is muted, as the output itself tells; false when it cannot (the
    // plug-in's own sound-on flag then stands).
    virtual bool ReadMute(bool& /*bMuted*/) { return false; }
    // The held output's name for the user into pszName (cchName characters with the end); empty
    // when it has none.
    virtual void OutputName(LPWSTR pszName, int cchName) = 0;
};
