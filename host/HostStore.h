// The host's settings store: an initialisation file of its own, behind the plug-in's callback.
// Log lines from the plug-in are printed with a time stamp and their tag.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "HostProtocol.h"

class HostStore {
  public:
    explicit HostStore(const std::string& path);
    ~HostStore();
    HostStore(const HostStore&) = delete;
    HostStore& operator=(const HostStore&) = delete;

    // The callback handed to the plug-in; it serves the one live store.
    static host_protocol::Callback callback();

    const std::string& path() const { return m_path; }
    int read(const char* section, const char* entry, int defaultValue) const;
    // Whether the store holds a value for the entry.
    bool holds(const char* section, const char* entry) const;
    bool write(const char* section, const char* entry, int value);
    // Where the plug-in's log lines go instead of standard output (tag and line), or none.
    void setLogSink(std::function<void(const std::string&)> sink) { m_logSink = std::move(sink); }

  private:
    static int CALLBACK Callback(int nRequest, LPARAM lParam1, LPARAM lParam2);
    std::string m_path;
    std::function<void(const std::string&)> m_logSink;
};

// "hh:mm:ss.mmm" of the local time now.
std::string TimeStamp();
