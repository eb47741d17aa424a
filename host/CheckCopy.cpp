/*
 * Names and clears away the per-process copy that a check works on. The constructor derives its
 * folder, name, module path and settings file from a process id. remove deletes the copy's
 * registry tree, initialisation file, files and folder, then reports whether anything of it
 * remains. The other helpers write and scan the copy's remembered-level key.
 */
#include "CheckCopy.h"

#include <cstring>

namespace {
const char kCopyPrefix[] = "VelkoraCheck";
} // namespace

std::string TempFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    return temp;
}

bool ProcessRuns(DWORD pid) {
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    // OpenProcess fails with ERROR_INVALID_PARAMETER for a process id that does not exist. Any
    // other failure, such as access denied, counts as running.
    if (!process)
        return GetLastError() != ERROR_INVALID_PARAMETER;
    bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

// For pid 1234 the folder is the temporary folder's velkora-check-1234\, which holds the module
// (appName plus .kpl) and settings.ini. appName is the prefix followed by 1234.
CheckCopy::CheckCopy(DWORD pid)
    : folder(TempFolder() + CHECK_FOLDER_PREFIX + std::to_string(pid) + "\\"),
      appName(kCopyPrefix + std::to_string(pid)), path(folder + appName + ".kpl"),
      settings(folder + "settings.ini") {}

std::string CheckCopy::iniFile() const {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\" + appName + ".INI";
}

bool CheckCopy::remove() const {
    RegDeleteTreeA(HKEY_CURRENT_USER, registryKey().c_str());
    DeleteFileA(iniFile().c_str());
    DeleteFileA(path.c_str());
    DeleteFileA(settings.c_str());
    // RemoveDirectory removes only an empty folder, so it comes after the files.
    RemoveDirectoryA(folder.c_str());
    HKEY key = nullptr;
    bool keyLeft =
        RegOpenKeyExA(HKEY_CURRENT_USER, registryKey().c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS;
    if (keyLeft)
        RegCloseKey(key);
    // Success is judged by what is left, not by the delete calls' results, since those fail for
    // parts that were never created.
    return !keyLeft && GetFileAttributesA(folder.c_str()) == INVALID_FILE_ATTRIBUTES &&
           GetFileAttributesA(iniFile().c_str()) == INVALID_FILE_ATTRIBUTES;
}

void WriteHostLevel(const CheckCopy& copy, int level) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, (copy.registryKey() + "\\RntSave").c_str(), 0, nullptr,
                        0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    DWORD value = static_cast<DWORD>(level);
    RegSetValueExA(key, "Volume", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                   sizeof value);
    RegCloseKey(key);
}

// Any value whose name begins with "OpenRun" is the mark of a run.
bool MarkLeft(const CheckCopy& copy) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (copy.registryKey() + "\\RntSave").c_str(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
        return false;
    bool left = false;
    char name[256];
    // RegEnumValue takes the buffer size and returns the name's length in the same variable, so it
    // is reset before every call.
    DWORD chars = sizeof name;
    for (DWORD index = 0; !left && RegEnumValueA(key, index, name, &chars, nullptr, nullptr,
                                                 nullptr, nullptr) == ERROR_SUCCESS;
         ++index, chars = sizeof name)
        left = strncmp(name, "OpenRun", 7) == 0;
    RegCloseKey(key);
    return left;
}
