// A plug-in module of the message protocol, loaded as a host loads it.
#pragma once

#include <windows.h>

#include <string>

class PluginModule {
  public:
    PluginModule() = default;
    ~PluginModule() { unload(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Loads the file and finds its export; on failure says why in `error`.
    bool load(const std::string& path, std::string& error);
    void unload();
    bool loaded() const { return m_handler != nullptr; }
    const std::string& path() const { return m_path; }

    int send(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const;

  private:
    using Handler = int(WINAPI*)(UINT, WPARAM, LPARAM);
    HMODULE m_module = nullptr;
    Handler m_handler = nullptr;
    std::string m_path;
};
