// The host's settings store: an initialisation file of its own, behind the plug-in's callback.
// Log lines from the plug-in are printed with a time stamp and their tag.
#pragma once

#include <windows.h>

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
    bool write(const char* section, const char* entry, int value);

  private:
    static int CALLBACK Callback(int nRequest, LPARAM lParam1, LPARAM lParam2);
    std::string m_path;
};

// "hh:mm:ss.mmm" of the local time now.
std::string TimeStamp();
