#include "ProgramFolder.h"

#include <windows.h>

#include <vector>

std::string ProgramFolder() {
    // Grows until the whole path fits: a build folder may lie deeper than MAX_PATH.
    std::vector<char> path(MAX_PATH);
    for (;;) {
        DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return std::string();
        if (length < path.size())
            break;
        path.resize(path.size() * 2);
    }
    std::string folder(path.data());
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}
