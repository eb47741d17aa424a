/*
 * Helpers around a plug-in session. configure first seeds the recording host's store, then hands
 * the plug-in the callback, then has it load its settings; the load reads through that callback,
 * so this order matters. The other functions work on the remembered levels: they read, write, list
 * and delete them under the user's registry key for the application name, and delete its INI file
 * in the Windows directory. They also build run marks in the byte layout the plug-in writes, and
 * repeat the plug-in's single-precision step arithmetic.
 */
#include "PluginSession.h"

void PluginSession::configure(bool enabled, bool save, bool showLevel) {
    host.putSettings(
        {enabled ? 1 : 0, save ? 1 : 0, KEY_UP, KEY_DOWN, KEY_MIN, KEY_MAX, KEY_MUTE, showLevel});
    plugin.send(MSG_SET_CALLBACK, WPARAM(host.callback()));
    plugin.send(MSG_LOAD_SETTINGS);
}

std::string IniPath(const std::string& appName) {
    char windows[MAX_PATH] = {};
    GetWindowsDirectoryA(windows, MAX_PATH);
    return std::string(windows) + "\\" + appName + ".INI";
}

void ForgetRememberedLevels(const std::string& appName) {
    RegDeleteTreeA(HKEY_CURRENT_USER, ("software\\Quorvin\\" + appName).c_str());
    DeleteFileA(IniPath(appName).c_str());
}

bool ReadRememberedLevel(const std::string& value, int* level, DWORD* type, DWORD* size,
                         const std::string& appName) {
    HKEY key = nullptr;
    std::string path = "software\\Quorvin\\" + appName + "\\RntSave";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // Sixteen bytes hold a REG_DWORD. A larger value makes the query fail with ERROR_MORE_DATA,
    // and the read then reports false.
    BYTE data[16] = {};
    DWORD dataType = 0, dataSize = sizeof data;
    LONG rc = RegQueryValueExA(key, value.c_str(), nullptr, &dataType, data, &dataSize);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    if (type)
        *type = dataType;
    if (size)
        *size = dataSize;
    // Copies the first four bytes whatever the type and size, so a value shorter than an int
    // leaves zeroes in the high bytes.
    if (level)
        memcpy(level, data, sizeof(int));
    return true;
}

int Remembered(const char* name) {
    // -2 stands for nothing remembered; the ternary returns it whenever the read fails, whatever
    // the out-parameter holds.
    int level = -2;
    return ReadRememberedLevel(name, &level) ? level : -2;
}

void WriteRemembered(const char* name, DWORD type, const void* data, DWORD size,
                     const std::string& appName) {
    HKEY key = nullptr;
    std::string path = "software\\Quorvin\\" + appName + "\\RntSave";
    // On failure ASSERT_EQ records a fatal failure and returns from this helper only; nothing is
    // written and the calling test carries on.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                             KEY_WRITE, nullptr, &key, nullptr));
    RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(key);
}

void WriteRememberedLevel(const char* name, int level, const std::string& appName) {
    WriteRemembered(name, REG_DWORD, &level, sizeof level, appName);
}

std::vector<std::string> RunMarks(const std::string& appName) {
    std::vector<std::string> marks;
    HKEY key = nullptr;
    std::string path = "software\\Quorvin\\" + appName + "\\RntSave";
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return marks;
    char name[256];
    for (DWORD i = 0;; ++i) {
        // RegEnumValueA overwrites the size with the name's length on each call, so it is reset
        // for every index. The loop ends at ERROR_NO_MORE_ITEMS or at any other error, such as a
        // name too long for the buffer.
        DWORD chars = sizeof name;
        if (RegEnumValueA(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        // rfind from position 0 is a prefix test: "OpenRun2" matches, "XOpenRun" does not.
        if (std::string(name).rfind("OpenRun", 0) == 0)
            marks.push_back(name);
    }
    RegCloseKey(key);
    return marks;
}

RunMarkData DeadRunMark(const wchar_t* output, int ownLevel, bool muted, DWORD processId,
                        ULONGLONG created, ULONGLONG marked) {
    RunMarkData mark;
    mark.processId = processId;
    // The 64-bit count is split across the FILETIME: 0x100000002 gives dwHighDateTime 1 and
    // dwLowDateTime 2.
    mark.processCreated.dwLowDateTime = static_cast<DWORD>(created);
    mark.processCreated.dwHighDateTime = static_cast<DWORD>(created >> 32);
    mark.runToken = 0x1234;
    mark.ownLevel = ownLevel;
    mark.flags = muted ? 1 : 0;
    // lstrcpynW copies at most 127 characters plus a terminating zero into the 128-character
    // field.
    lstrcpynW(mark.output, output, 128);
    mark.marked.dwLowDateTime = static_cast<DWORD>(marked);
    mark.marked.dwHighDateTime = static_cast<DWORD>(marked >> 32);
    return mark;
}

void WriteRunMark(const char* name, const RunMarkData& mark, const std::string& appName) {
    WriteRemembered(name, REG_BINARY, &mark, sizeof mark, appName);
}

float StepUp(float scalar) {
    // volatile forces the sum to be stored as a float, so it is rounded to single precision the
    // way the endpoint's value is, not kept at a higher precision. The result is then clamped to
    // 1.0.
    volatile float r = scalar + 0.02f;
    return r > 1.0f ? 1.0f : r;
}

float StepDown(float scalar) {
    volatile float r = scalar - 0.02f;
    return r < 0.0f ? 0.0f : r;
}

int LevelOf(float scalar) {
    // The cast truncates toward zero: 0.5f gives 5000, and a product a hair under a whole number
    // drops to the one below.
    volatile float product = scalar * 10000.0f;
    return static_cast<int>(product);
}
