#include "PluginModule.h"

bool PluginModule::load(const std::string& path, std::string& error) {
    unload();
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        error = "no such file: " + path;
        return false;
    }
    // No error box from the loader if the file is not a loadable module.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_module = LoadLibraryA(path.c_str());
    SetErrorMode(oldMode);
    if (m_module == nullptr) {
        error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    m_handler = reinterpret_cast<Handler>(
        reinterpret_cast<void*>(GetProcAddress(m_module, "hvxPlugInMsgHandler")));
    if (m_handler == nullptr) {
        FreeLibrary(m_module);
        m_module = nullptr;
        error = path + " is not a plug-in: it has no export hvxPlugInMsgHandler";
        return false;
    }
    m_path = path;
    return true;
}

void PluginModule::unload() {
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_handler = nullptr;
    m_path.clear();
}

int PluginModule::send(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
    return m_handler ? m_handler(nMsg, wParam, lParam) : 0;
}
