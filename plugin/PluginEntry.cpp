// The module's one export and the dispatch of the host's messages.
#include <windows.h>

#include "PluginMessages.h"
#include "VelkoraApp.h"
#include "WorkMessages.h"

extern "C" int WINAPI hvxPlugInMsgHandler(UINT nMsg, WPARAM wParam, LPARAM lParam) {
    CVelkoraApp& app = theApp;
    switch (nMsg) {
    case PLUGIN_MSG_QUERY:
        return PLUGIN_QUERY_ANSWER;

    case PLUGIN_MSG_SETTINGS_CHANGED:
        return app.IsSettingsChanged();

    case PLUGIN_MSG_QUERY_ITEM:
        if (wParam == 0)
            return 0;
        return wParam == 2 ? 0x10002 : -1;

    case PLUGIN_MSG_ENABLE:
        if (wParam != 0)
            app.SetEnabled(static_cast<BOOL>(lParam));
        // Unsigned addition: the answer wraps around for a switch of INT_MAX.
        return static_cast<int>(static_cast<DWORD>(app.IsEnabled()) + 1u);

    default:
        return HandleWorkMessage(nMsg, wParam, lParam);
    }
}
