// The numbered messages that the host sends through hvxPlugInMsgHandler.
#pragma once

enum : unsigned int {
    PLUGIN_MSG_QUERY = 1,
    PLUGIN_MSG_GET_DESCRIPTION = 2,
    PLUGIN_MSG_SET_CALLBACK = 3,
    PLUGIN_MSG_STOP = 4,
    PLUGIN_MSG_CONFIGURE = 5,
    PLUGIN_MSG_SAVE_SETTINGS = 6,
    PLUGIN_MSG_LOAD_SETTINGS = 7,
    PLUGIN_MSG_SETTINGS_CHANGED = 8,
    PLUGIN_MSG_START = 9,
    PLUGIN_MSG_HOTKEY = 22,
    PLUGIN_MSG_QUERY_ITEM = 28,
    PLUGIN_MSG_ENABLE = 40,
};

// The answer to PLUGIN_MSG_QUERY.
constexpr int PLUGIN_QUERY_ANSWER = 0x100;
