#include "SystemLibrary.h"

UniqueModule LoadSystemLibrary(const char* pszName) {
    HMODULE loaded = nullptr;
    if (GetModuleHandleExA(0, pszName, &loaded))
        return UniqueModule(loaded);

    // Windows XP has none of LoadLibraryEx's search flags: the whole path names the one file,
    // and LOAD_WITH_ALTERED_SEARCH_PATH makes its imports be looked for in its own folder first.
    char path[MAX_PATH];
    UINT folderLen = GetSystemDirectoryA(path, MAX_PATH);
    UINT nameLen = static_cast<UINT>(lstrlenA(pszName));
    if (folderLen == 0 || folderLen + 1 + nameLen >= MAX_PATH)
        return UniqueModule();
    path[folderLen] = '\\';
    CopyMemory(path + folderLen + 1, pszName, nameLen + 1);
    return UniqueModule(LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
}
