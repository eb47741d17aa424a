// The plug-in's interface to its host: the one export and the messages it takes.
//
// A host loads Velkora.kpl, looks up the stdcall export
//
//     int WINAPI hvxPlugInMsgHandler(UINT nMsg, WPARAM wParam, LPARAM lParam);
//
// (decorated _hvxPlugInMsgHandler@12, ordinal 1; the module exports nothing else) and drives
// everything through it. Every message is handled to its end inside the call.
//
// The host's call order:
//   1. PLUGIN_MSG_SET_CALLBACK with the host's callback (see HostCallback.h), before any
//      message that calls it: 6 and 7 always, 9 and 4 when they log.
//   2. PLUGIN_MSG_LOAD_SETTINGS: the plug-in reads its eight settings through the callback.
//      The enable switch, the hot keys and the level display's switch come from them.
//   3. PLUGIN_MSG_START when the host starts: opens the master volume (COM must already be
//      initialised on the calling thread; the libraries it needs are loaded at the first start
//      and pinned for the rest of the process) and, with the remember option on, stores the
//      system's level and puts back the host's level for that output (an output the host never
//      played on keeps its level; see audio/HostLevels.h). A run that never stopped (its host
//      died, or unloaded the plug-in without a stop) left a mark of its own in the registry: the
//      start first finishes the stops of such runs that held the default output (its sound on, its
//      own level back, "Exit Volume Restored"); those of another output wait until it is the
//      default at a start, or a key moves to it.
//   4. PLUGIN_MSG_HOTKEY for each key press the host reports; PLUGIN_MSG_CONFIGURE when the
//      user asks for the settings, then PLUGIN_MSG_SETTINGS_CHANGED and, if it answers 1,
//      PLUGIN_MSG_SAVE_SETTINGS. On Windows Vista and later the keys act on the output the
//      user hears: when the default output moved or the one in use went away since the last
//      key, the key first leaves the old output as a stop does (with the remember option on,
//      the stop's log lines and the new output's "Volume Saved") and takes up the new one, at the
//      host's level for it when it has one ("Volume Restored"), as a start would. An
//      output that went and came back is the same output: no move. A key that acts while
//      started shows the level on screen ("ShowLevel" on): a window of class "VelkoraLevel"
//      on a thread of the plug-in's own, made at the key, gone 1.5 s after the last one; the
//      key never waits for it. Screen readers are told of each level it settles on, once.
//   5. PLUGIN_MSG_STOP when the host stops: hides the level display and ends its thread
//      (waiting at most 2 s), ends what the start began, on the output held, and removes the
//      run's mark. It may be sent from the host's own DllMain, inside the loader lock, while
//      other host threads send keys: the plug-in calls the loader and waits for threads only
//      without its own lock, and there waits for the display's window, not for its thread,
//      which can end only once the loader lock is free.
//   6. Unload. A module unloaded without a stop stops listening for output changes and
//      releases the device, but neither unmutes nor stores a level: its mark stays, for the
//      next start to finish. While the level display is up, its thread holds the module: the
//      module goes, and the device is released, when the display has faded.
// Messages 1, 2, 28 and 40 may come at any time. Key presses may come from another thread
// than the start and stop (a hook or hot key thread): the plug-in serialises them.
#pragma once

enum : unsigned int {
    // Answers 0x100.
    PLUGIN_MSG_QUERY = 1,
    // wParam: the host's buffer for the description ("Velkora v1.3.0"), at least 27 bytes.
    // Answers 1 (0 when wParam is null).
    PLUGIN_MSG_GET_DESCRIPTION = 2,
    // wParam: the host's HostCallbackProc, or 0 for none. Answers 1.
    PLUGIN_MSG_SET_CALLBACK = 3,
    // Turns the sound back on, stores the level in use and puts back the system's level
    // (remember option on), and releases the device. Answers 0.
    PLUGIN_MSG_STOP = 4,
    // wParam: the host window that owns the modal settings dialog (may be null). Answers 1
    // after OK (the settings changed), 0 after Cancel or when the dialog cannot be shown.
    PLUGIN_MSG_CONFIGURE = 5,
    // Writes the eight settings through the callback. Answers 1.
    PLUGIN_MSG_SAVE_SETTINGS = 6,
    // Reads the eight settings through the callback. Answers 1.
    PLUGIN_MSG_LOAD_SETTINGS = 7,
    // Answers 1 when the dialog changed the settings since the last load or save, else 0.
    PLUGIN_MSG_SETTINGS_CHANGED = 8,
    // Opens the master volume when the plug-in is enabled (see the call order). Answers 0.
    PLUGIN_MSG_START = 9,
    // wParam: the virtual-key code of a key press. Answers 1 when it is one of the five hot
    // keys (the first of up, down, lowest, highest, mute whose key byte matches), else 0.
    PLUGIN_MSG_HOTKEY = 22,
    // wParam: an item number. Answers 0 for 0, 0x10002 for 2, -1 otherwise.
    PLUGIN_MSG_QUERY_ITEM = 28,
    // wParam: 0 to query, non-zero to set the enable switch to lParam. Answers the switch + 1.
    PLUGIN_MSG_ENABLE = 40,
};
// Every other code is answered 0 without effect.

// The answer to PLUGIN_MSG_QUERY.
constexpr int PLUGIN_QUERY_ANSWER = 0x100;
