#include "PluginModule.h"

bool PluginModule::load(const std::string& path, std::string* error) {
    // The ANSI code page's reading of the path, as LoadLibraryA would take it.
    int length = MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, nullptr, 0);
    std::wstring wide(length > 0 ? length - 1 : 0, L'\0');
    if (length > 1)
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, &wide[0], length);
    return load(wide, error);
}

bool PluginModule::load(const std::wstring& path, std::string* error) {
    unload();
    std::string shown(path.begin(), path.end());
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        if (error)
            *error = "no such file: " + shown;
        return false;
    }
    // No error box from the loader if the file is not a loadable module.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    m_module.reset(LoadLibraryW(path.c_str()));
    DWORD loadError = GetLastError();
    SetErrorMode(oldMode);
    if (!m_module) {
        if (error)
            *error = "cannot load " + shown + " (error " + std::to_string(loadError) + ")";
        return false;
    }
    m_handler = reinterpret_cast<PluginMsgHandler>(
        reinterpret_cast<void*>(GetProcAddress(m_module.get(), "hvxPlugInMsgHandler")));
    if (m_handler == nullptr) {
        m_module.reset();
        if (error)
            *error = shown + " is not a plug-in: it has no export hvxPlugInMsgHandler";
        return false;
    }
    m_path = path;
    return true;
}

void PluginModule::unload() {
    m_handler = nullptr;
    if (!m_module)
        return;
    // A plug-in whose level display is up holds itself until the display has gone (about 1.5 s):
    // the module is waited for, so that a load after this one starts afresh.
    m_module.reset();
    for (DWORD start = GetTickCount();
         GetModuleHandleW(m_path.c_str()) != nullptr && GetTickCount() - start < 3000;)
        Sleep(10);
}

bool PluginModule::reload() {
    std::wstring path = m_path;
    unload();
    return load(path);
}
