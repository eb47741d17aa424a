#include "PluginLibrary.h"

PluginLibrary::PluginLibrary(const std::string& path) {
    m_module = LoadLibraryA(path.c_str());
    if (m_module)
        m_handler = reinterpret_cast<PluginMsgHandler>(
            reinterpret_cast<void*>(GetProcAddress(m_module, "hvxPlugInMsgHandler")));
}

PluginLibrary::~PluginLibrary() { unload(); }

void PluginLibrary::unload() {
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_handler = nullptr;
}
