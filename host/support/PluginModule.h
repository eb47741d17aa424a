// A plug-in module of the message protocol, loaded as a host loads it and unloaded when the
// object goes. The host, the tests and the benchmarks all load plug-ins through it.
#pragma once

#include <windows.h>

#include <string>

#include "framework/ScopedWin.h"

using PluginMsgHandler = int(WINAPI*)(UINT nMsg, WPARAM wParam, LPARAM lParam);

class PluginModule {
  public:
    PluginModule() = default;
    // Loads at once; loaded() tells whether it worked.
    explicit PluginModule(const std::string& path) { load(path); }
    explicit PluginModule(const std::wstring& path) { load(path); }
    ~PluginModule() { unload(); }
    PluginModule(const PluginModule&) = delete;
    PluginModule& operator=(const PluginModule&) = delete;

    // Loads the file and finds its export; on failure says why in `error`, when given.
    bool load(const std::string& path, std::string* error = nullptr);
    bool load(const std::wstring& path, std::string* error = nullptr);
    // Unloads now (FreeLibrary), and waits for a plug-in whose level display is up to go with it;
    // the destructor then has nothing left to do.
    void unload();
    // Unloads and loads the same file again: a fresh module state.
    bool reload();

    bool loaded() const { return m_handler != nullptr; }
    HMODULE module() const { return m_module.get(); }
    PluginMsgHandler handler() const { return m_handler; }
    // Sends one message; 0 while nothing is loaded.
    int send(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return m_handler ? m_handler(nMsg, wParam, lParam) : 0;
    }

  private:
    UniqueModule m_module;
    PluginMsgHandler m_handler = nullptr;
    std::wstring m_path;
};
