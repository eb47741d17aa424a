/*
 * Loads the plug-in from its path, finds its message handler and frees it again; unload clears
 * both handles, so a later unload or the destructor does nothing.
 */
#include "PluginLibrary.h"

PluginLibrary::PluginLibrary(const std::string& path) : m_path(path) {
    load();
}

void PluginLibrary::reload() {
    unload();
    load();
}

void PluginLibrary::load() {
    m_module = LoadLibraryA(m_path.c_str());
    if (m_module)
        m_handler = reinterpret_cast<PluginMsgHandler>(
            reinterpret_cast<void*>(GetProcAddress(m_module, "hvxPlugInMsgHandler")));
}

PluginLibrary::~PluginLibrary() {
    unload();
}

void PluginLibrary::unload() {
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_handler = nullptr;
}
