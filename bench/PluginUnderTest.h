// The plug-in loaded for a benchmark or soak, with a host callback that serves fixed settings.
#pragma once

#include <windows.h>

#include <string>

#include "plugin/HostCallback.h"
#include "plugin/PluginMessages.h"
#include "host/support/PluginModule.h"

// Settings the callback answers: enabled, F1 up, F2 down, F3 min, F4 max, F5 mute, the remember
// option and the level display as set here.
struct BenchSettings {
    static int save;
    static int showLevel;
    static int CALLBACK Callback(int request, LPARAM lParam1, LPARAM) {
        if (request != HOST_CB_READ_SETTING)
            return 0;
        auto* r = reinterpret_cast<HostSettingRequest*>(lParam1);
        const std::string key = r->lpszEntry;
        r->nValue = key == "Enabled"     ? 1
                    : key == "Save"      ? save
                    : key == "HKVolUp"   ? 0x70
                    : key == "HKVolDown" ? 0x71
                    : key == "HKVolMin"  ? 0x72
                    : key == "HKVolMax"  ? 0x73
                    : key == "HKVolMute" ? 0x74
                    : key == "ShowLevel" ? showLevel
                                         : 0;
        return 1;
    }
};
inline int BenchSettings::save = 0;
inline int BenchSettings::showLevel = 0;

// Hands over the callback and loads the settings, as a host does.
inline void ConfigureForBench(const PluginModule& plugin) {
    plugin.send(PLUGIN_MSG_SET_CALLBACK, reinterpret_cast<WPARAM>(&BenchSettings::Callback), 0);
    plugin.send(PLUGIN_MSG_LOAD_SETTINGS, 0, 0);
}
