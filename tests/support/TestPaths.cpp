#include "TestPaths.h"

#include <windows.h>

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

std::string PluginPath() {
    if (const char* path = getenv("VELKORA_PLUGIN"))
        return path;
    return ProgramFolder() + "..\\Velkora.kpl";
}
