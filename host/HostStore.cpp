#include "HostStore.h"

#include <cstdio>

namespace {
HostStore* g_store = nullptr; // the callback carries no context of its own
}

HostStore::HostStore(const std::string& path) : m_path(path) {
    g_store = this;
}

HostStore::~HostStore() {
    if (g_store == this)
        g_store = nullptr;
}

host_protocol::Callback HostStore::callback() {
    return &HostStore::Callback;
}

int HostStore::read(const char* section, const char* entry, int defaultValue) const {
    return static_cast<int>(GetPrivateProfileIntA(section, entry, defaultValue, m_path.c_str()));
}

bool HostStore::holds(const char* section, const char* entry) const {
    char text[2];
    const char absent[] = "\x01";
    GetPrivateProfileStringA(section, entry, absent, text, sizeof text, m_path.c_str());
    return lstrcmpA(text, absent) != 0;
}

bool HostStore::write(const char* section, const char* entry, int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return WritePrivateProfileStringA(section, entry, text, m_path.c_str()) != FALSE;
}

std::string TimeStamp() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u.%03u", now.wHour, now.wMinute, now.wSecond,
                  now.wMilliseconds);
    return text;
}

int CALLBACK HostStore::Callback(int nRequest, LPARAM lParam1, LPARAM lParam2) {
    HostStore* store = g_store;
    if (store == nullptr)
        return 0;
    switch (nRequest) {
    case host_protocol::kWriteSetting: {
        auto* request = reinterpret_cast<host_protocol::SettingRequest*>(lParam1);
        if (request && request->section && request->entry)
            store->write(request->section, request->entry, request->value);
        return 1;
    }
    case host_protocol::kReadSetting: {
        auto* request = reinterpret_cast<host_protocol::SettingRequest*>(lParam1);
        if (request && request->section && request->entry)
            request->value = store->read(request->section, request->entry, request->defaultValue);
        return 1;
    }
    case host_protocol::kLog: {
        const char* tag = reinterpret_cast<const char*>(lParam1);
        const char* line = reinterpret_cast<const char*>(lParam2);
        if (store->m_logSink) {
            store->m_logSink(std::string(tag ? tag : "") + " " + (line ? line : ""));
            return 1;
        }
        std::printf("[%s] %s %s\n", TimeStamp().c_str(), tag ? tag : "", line ? line : "");
        std::fflush(stdout);
        return 1;
    }
    default:
        return 0;
    }
}
