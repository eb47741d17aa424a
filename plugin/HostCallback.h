// The host's callback: its signature, its request codes and the setting request record.
#pragma once

#include <stddef.h>
#include <windows.h>

typedef int(CALLBACK* HostCallbackProc)(int nRequest, LPARAM lParam1, LPARAM lParam2);

enum : int {
    HOST_CB_WRITE_SETTING = 5, // lParam1: HostSettingRequest*, lParam2: 0
    HOST_CB_READ_SETTING = 6,  // lParam1: HostSettingRequest*, lParam2: 0
    HOST_CB_LOG = 7,           // lParam1: the tag, lParam2: the line
};

enum : int { HOST_SETTING_INT = 1 };

// One setting request, 40 bytes. Hosts read and write it by offset, so its layout is fixed.
struct HostSettingRequest {
    const char* lpszSection;
    const char* lpszEntry;
    int nType;
    DWORD dwReserved1;
    int nValue;
    DWORD dwReserved2;
    int nDefault;
    DWORD dwReserved3[3];
};

static_assert(sizeof(HostSettingRequest) == 40, "the host reads a 40-byte record");
static_assert(offsetof(HostSettingRequest, lpszSection) == 0, "");
static_assert(offsetof(HostSettingRequest, lpszEntry) == 4, "");
static_assert(offsetof(HostSettingRequest, nType) == 8, "");
static_assert(offsetof(HostSettingRequest, nValue) == 16, "");
static_assert(offsetof(HostSettingRequest, nDefault) == 24, "");

// The tag that accompanies every log line, as a separate argument.
constexpr char HOST_LOG_TAG[] = "[Velkora Plugin]";

// Formats a line (printf conversions, cut to 2047 characters) and sends it to the host's log.
void HostLog(const char* pszFormat, ...);
