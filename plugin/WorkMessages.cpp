/*
 * Answers the plug-in's work messages for the one application object: hot keys are tested before
 * the switch, and each other known message calls one CVelkoraApp method. Start and stop answer 0,
 * the settings and callback messages 1, configure passes on the application's answer, and unknown
 * messages answer 0.
 */
#include "WorkMessages.h"

#include "../version/Description.h"
#include "PluginMessages.h"
#include "VelkoraApp.h"

int WINAPI HandleWorkMessage(UINT nMsg, WPARAM wParam, LPARAM) {
    CVelkoraApp& app = theApp;
    // The message that comes most often, first.
    if (nMsg == PLUGIN_MSG_HOTKEY)
        return app.OnHotKey(static_cast<DWORD>(wParam));
    switch (nMsg) {
    case PLUGIN_MSG_GET_DESCRIPTION:
        if (wParam == 0)
            return 0; // nowhere to write
        // wParam carries the host's buffer, and no size comes with it.
        WriteDescription(reinterpret_cast<char*>(wParam));
        return 1;

    case PLUGIN_MSG_SET_CALLBACK:
        app.SetHostCallback(reinterpret_cast<HostCallbackProc>(wParam));
        return 1;

    case PLUGIN_MSG_STOP:
        app.Stop();
        return 0;

    case PLUGIN_MSG_CONFIGURE:
        return app.Configure(reinterpret_cast<HWND>(wParam));

    case PLUGIN_MSG_SAVE_SETTINGS:
        app.SaveSettings();
        return 1;

    case PLUGIN_MSG_LOAD_SETTINGS:
        app.LoadSettings();
        return 1;

    case PLUGIN_MSG_START:
        app.Start();
        return 0;

    default:
        return 0;
    }
}
