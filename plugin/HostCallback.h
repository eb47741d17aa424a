// The host's callback: its signature, its request codes and the setting request record.
#pragma once

#include <stdarg.h>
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

// The requests, each sent through the callback given. A callback that was never set (or was set
// to 0) cannot be called: the request is skipped, and a read then yields the zero fill of its
// record.
int ReadHostSetting(HostCallbackProc pfnCallback, const char* lpszSection, const char* lpszEntry,
                    int nDefault);
void WriteHostSetting(HostCallbackProc pfnCallback, const char* lpszSection, const char* lpszEntry,
                      int nValue);
// Formats a line (printf conversions, cut to 2047 characters) and sends it to the host's log.
void SendHostLogLine(HostCallbackProc pfnCallback, const char* pszFormat, va_list args);

// The log line of the plug-in, through the application object's callback.
void HostLog(const char* pszFormat, ...);
