#include "HostCallback.h"

#include <stdarg.h>
#include <stdio.h>

#include "VelkoraApp.h"

// A callback that was never set (or was set to 0) cannot be called: the request is skipped,
// and a read then yields the zero fill of its record.

int CVelkoraApp::GetHostProfileInt(const char* lpszSection, const char* lpszEntry, int nDefault) {
    HostSettingRequest request;
    ZeroMemory(&request, sizeof request);
    request.lpszSection = lpszSection;
    request.lpszEntry = lpszEntry;
    request.nType = HOST_SETTING_INT;
    request.nDefault = nDefault;
    if (m_pfnHostCallback != nullptr)
        m_pfnHostCallback(HOST_CB_READ_SETTING, reinterpret_cast<LPARAM>(&request), 0);
    return request.nValue;
}

void CVelkoraApp::WriteHostProfileInt(const char* lpszSection, const char* lpszEntry, int nValue) {
    HostSettingRequest request;
    ZeroMemory(&request, sizeof request);
    request.lpszSection = lpszSection;
    request.lpszEntry = lpszEntry;
    request.nType = HOST_SETTING_INT;
    request.nValue = nValue;
    if (m_pfnHostCallback != nullptr)
        m_pfnHostCallback(HOST_CB_WRITE_SETTING, reinterpret_cast<LPARAM>(&request), 0);
}

void HostLog(const char* pszFormat, ...) {
    HostCallbackProc callback = theApp.HostCallback();
    if (callback == nullptr)
        return;
    char line[2048];
    va_list args;
    va_start(args, pszFormat);
    // The system C runtime's bounded formatter: it stops at the buffer's end (leaving the
    // terminator to us) and keeps the plug-in free of a printf implementation of its own.
    _vsnprintf(line, sizeof line - 1, pszFormat, args);
    va_end(args);
    line[sizeof line - 1] = '\0';
    callback(HOST_CB_LOG, reinterpret_cast<LPARAM>(HOST_LOG_TAG), reinterpret_cast<LPARAM>(line));
}
