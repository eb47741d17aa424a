#include "HostCallback.h"

#include <stdio.h>

namespace {

// Sends one setting request; the record lives only for the call. Returns the value field as
// the host left it.
int SendSettingRequest(HostCallbackProc pfnCallback, int nRequest, const char* lpszSection,
                       const char* lpszEntry, int nValue, int nDefault) {
    HostSettingRequest request;
    ZeroMemory(&request, sizeof request);
    request.lpszSection = lpszSection;
    request.lpszEntry = lpszEntry;
    request.nType = HOST_SETTING_INT;
    request.nValue = nValue;
    request.nDefault = nDefault;
    if (pfnCallback != nullptr)
        pfnCallback(nRequest, reinterpret_cast<LPARAM>(&request), 0);
    return request.nValue;
}

} // namespace

int ReadHostSetting(HostCallbackProc pfnCallback, const char* lpszSection, const char* lpszEntry,
                    int nDefault) {
    return SendSettingRequest(pfnCallback, HOST_CB_READ_SETTING, lpszSection, lpszEntry, 0,
                              nDefault);
}

void WriteHostSetting(HostCallbackProc pfnCallback, const char* lpszSection, const char* lpszEntry,
                      int nValue) {
    SendSettingRequest(pfnCallback, HOST_CB_WRITE_SETTING, lpszSection, lpszEntry, nValue, 0);
}

void SendHostLogLine(HostCallbackProc pfnCallback, const char* pszFormat, va_list args) {
    if (pfnCallback == nullptr)
        return;
    char line[2048];
    // The system C runtime's bounded formatter: it stops at the buffer's end (leaving the
    // terminator to us) and keeps the plug-in free of a printf implementation of its own.
    _vsnprintf(line, sizeof line - 1, pszFormat, args);
    line[sizeof line - 1] = '\0';
    pfnCallback(HOST_CB_LOG, reinterpret_cast<LPARAM>(HOST_LOG_TAG),
                reinterpret_cast<LPARAM>(line));
}
