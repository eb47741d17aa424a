// Loads a plug-in of the message protocol as a host does and unloads it when it goes.
#pragma once

#include <windows.h>

#include <string>

#include "TestPaths.h"

using PluginMsgHandler = int(WINAPI*)(UINT nMsg, WPARAM wParam, LPARAM lParam);

class PluginLibrary {
  public:
    explicit PluginLibrary(const std::string& path = PluginPath());
    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    bool loaded() const { return m_handler != nullptr; }
    HMODULE module() const { return m_module; }
    int send(UINT nMsg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return m_handler(nMsg, wParam, lParam);
    }
    // Unloads now (FreeLibrary); the destructor then has nothing left to do.
    void unload();
    // Unloads and loads the same file again: a fresh module state.
    void reload();

  private:
    void load();

    std::string m_path;
    HMODULE m_module = nullptr;
    PluginMsgHandler m_handler = nullptr;
};
