// The module's one export and the dispatch of the host's messages.
#include <windows.h>

#include "../ui/Configure.h"
#include "../version/Description.h"
#include "PluginMessages.h"
#include "VelkoraApp.h"

namespace {

// Runs the action of the first hot key whose virtual-key byte equals the key code.
// Modifier flags take no part; a key code above 255 matches nothing.
int HandleHotKey(DWORD dwKeyCode) {
    CVelkoraApp& app = theApp;
    if (dwKeyCode == (app.m_dwHKVolUp & 0xFF))
        app.ChangeVolume(VOLUME_STEP_UP);
    else if (dwKeyCode == (app.m_dwHKVolDown & 0xFF))
        app.ChangeVolume(VOLUME_STEP_DOWN);
    else if (dwKeyCode == (app.m_dwHKVolMin & 0xFF))
        app.ChangeVolume(VOLUME_MIN);
    else if (dwKeyCode == (app.m_dwHKVolMax & 0xFF))
        app.ChangeVolume(VOLUME_MAX);
    else if (dwKeyCode == (app.m_dwHKVolMute & 0xFF))
        app.SetAudioOn(!app.m_bAudioOn);
    else
        return 0;
    return 1;
}

// The messages that do work. Out of line, so that the messages answered from state need no
// stack frame of their own: they come at any time, and a host may poll them.
__attribute__((noinline)) int WINAPI HandleWorkMessage(UINT nMsg, WPARAM wParam, LPARAM) {
    CVelkoraApp& app = theApp;
    switch (nMsg) {
    case PLUGIN_MSG_GET_DESCRIPTION:
        if (wParam == 0)
            return 0; // nowhere to write
        WriteDescription(reinterpret_cast<char*>(wParam));
        return 1;

    case PLUGIN_MSG_SET_CALLBACK:
        app.m_pfnHostCallback = reinterpret_cast<HostCallbackProc>(wParam);
        return 1;

    case PLUGIN_MSG_STOP:
        if (app.m_bEnabled) {
            app.SetAudioOn(TRUE);
            app.RememberVolumeAtStop();
            app.ReleaseVolumeControl();
        }
        return 0;

    case PLUGIN_MSG_CONFIGURE:
        return ConfigureSettings(reinterpret_cast<HWND>(wParam));

    case PLUGIN_MSG_SAVE_SETTINGS:
        app.SaveSettings();
        return 1;

    case PLUGIN_MSG_LOAD_SETTINGS:
        app.LoadSettings();
        return 1;

    case PLUGIN_MSG_START:
        if (app.m_bEnabled)
            app.InitVolumeControl();
        return 0;

    case PLUGIN_MSG_HOTKEY:
        return HandleHotKey(static_cast<DWORD>(wParam));

    default:
        return 0;
    }
}

} // namespace

extern "C" int WINAPI hvxPlugInMsgHandler(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CVelkoraApp& app = theApp;
    switch (nMsg) {
    case PLUGIN_MSG_QUERY:
        return PLUGIN_QUERY_ANSWER;

    case PLUGIN_MSG_SETTINGS_CHANGED:
        return app.m_bSettingsChanged;

    case PLUGIN_MSG_QUERY_ITEM:
        if (wParam == 0)
            return 0;
        return wParam == 2 ? 0x10002 : -1;

    case PLUGIN_MSG_ENABLE:
        if (wParam != 0)
            app.m_bEnabled = static_cast<BOOL>(lParam);
        // Unsigned addition: the answer wraps around for a switch of INT_MAX.
        return static_cast<int>(static_cast<DWORD>(app.m_bEnabled) + 1u);

    default:
        return HandleWorkMessage(nMsg, wParam, lParam);
    }
}
