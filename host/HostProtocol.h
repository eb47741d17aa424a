// The plug-in protocol as this host was built against it: the numbers and the record layout
// are the host's own, written out from the protocol, not taken from the plug-in's headers.
#pragma once

#include <windows.h>

#include <stddef.h>

namespace host_protocol {

// Messages to the plug-in's export.
enum : UINT {
    kQuery = 1,
    kGetDescription = 2,
    kSetCallback = 3,
    kStop = 4,
    kConfigure = 5,
    kSaveSettings = 6,
    kLoadSettings = 7,
    kSettingsChanged = 8,
    kStart = 9,
    kHotKey = 22,
    kQueryItem = 28,
    kEnable = 40,
};

// Requests to the host's callback.
enum : int { kWriteSetting = 5, kReadSetting = 6, kLog = 7 };

// The 40-byte setting request of a read or write.
struct SettingRequest {
    const char* section;
    const char* entry;
    int type;
    DWORD reserved1;
    int value;
    DWORD reserved2;
    int defaultValue;
    DWORD reserved3[3];
};
static_assert(sizeof(SettingRequest) == 40, "the plug-in sends a 40-byte record");
static_assert(offsetof(SettingRequest, value) == 16, "");
static_assert(offsetof(SettingRequest, defaultValue) == 24, "");

using Callback = int(CALLBACK*)(int request, LPARAM lParam1, LPARAM lParam2);

} // namespace host_protocol
