// The host contract as the tests hold the plug-in to it: message and callback request codes and
// the setting record, written out here rather than taken from the plug-in's headers, so that a
// renumbered message or a moved field fails the tests.
#pragma once

#include <windows.h>

#include <stddef.h>

// Messages to hvxPlugInMsgHandler.
enum : UINT {
    MSG_QUERY = 1,
    MSG_GET_DESCRIPTION = 2,
    MSG_SET_CALLBACK = 3,
    MSG_STOP = 4,
    MSG_CONFIGURE = 5,
    MSG_SAVE_SETTINGS = 6,
    MSG_LOAD_SETTINGS = 7,
    MSG_SETTINGS_CHANGED = 8,
    MSG_START = 9,
    MSG_HOTKEY = 22,
    MSG_QUERY_ITEM = 28,
    MSG_ENABLE = 40,
};

// Requests to the host's callback, and the one value type of a setting.
enum : int { CB_WRITE_SETTING = 5, CB_READ_SETTING = 6, CB_LOG = 7 };
enum : int { SETTING_INT = 1 };

using HostCallback = int(CALLBACK*)(int nRequest, LPARAM lParam1, LPARAM lParam2);

// The 40-byte record of a setting request, by offset.
struct SettingRecord {
    const char* lpszSection; // 0
    const char* lpszEntry;   // 4
    int nType;               // 8
    DWORD dwReserved1;       // 12
    int nValue;              // 16
    DWORD dwReserved2;       // 20
    int nDefault;            // 24
    DWORD dwReserved3[3];    // 28
};
static_assert(sizeof(SettingRecord) == 40, "");
static_assert(offsetof(SettingRecord, nValue) == 16, "");
static_assert(offsetof(SettingRecord, nDefault) == 24, "");
