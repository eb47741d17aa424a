#include "KeyNames.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

struct NamedKey {
    const char* name;
    int vk;
};

const NamedKey kKeys[] = {
    {"Backspace", VK_BACK},
    {"Tab", VK_TAB},
    {"Enter", VK_RETURN},
    {"Pause", VK_PAUSE},
    {"Escape", VK_ESCAPE},
    {"Space", VK_SPACE},
    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},
    {"End", VK_END},
    {"Home", VK_HOME},
    {"Left", VK_LEFT},
    {"Up", VK_UP},
    {"Right", VK_RIGHT},
    {"Down", VK_DOWN},
    {"Insert", VK_INSERT},
    {"Delete", VK_DELETE},
    {"Multiply", VK_MULTIPLY},
    {"Add", VK_ADD},
    {"Subtract", VK_SUBTRACT},
    {"Decimal", VK_DECIMAL},
    {"Divide", VK_DIVIDE},
    {"VolumeMute", VK_VOLUME_MUTE},
    {"VolumeDown", VK_VOLUME_DOWN},
    {"VolumeUp", VK_VOLUME_UP},
    {"ScrollLock", VK_SCROLL},
    {"NumLock", VK_NUMLOCK},
};

bool SameName(const std::string& a, const char* b) {
    return lstrcmpiA(a.c_str(), b) == 0;
}

} // namespace

int ParseKey(const std::string& text) {
    if (text.empty())
        return -1;
    // A code: decimal or 0x hexadecimal, one byte.
    if (text[0] >= '0' && text[0] <= '9' && text.size() > 1) {
        char* end = nullptr;
        long code = std::strtol(text.c_str(), &end, 0);
        return (*end == '\0' && code >= 0 && code <= 0xFF) ? static_cast<int>(code) : -1;
    }
    // A letter or a digit.
    if (text.size() == 1) {
        char c = text[0];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            return c;
        return -1;
    }
    // F1 to F24.
    if ((text[0] == 'F' || text[0] == 'f') && text.size() <= 3) {
        int n = std::atoi(text.c_str() + 1);
        if (n >= 1 && n <= 24 && std::to_string(n) == text.substr(1))
            return VK_F1 + n - 1;
    }
    // NumPad0 to NumPad9.
    if (text.size() == 7 && SameName(text.substr(0, 6), "NumPad") && text[6] >= '0' &&
        text[6] <= '9')
        return VK_NUMPAD0 + (text[6] - '0');
    for (const NamedKey& key : kKeys)
        if (SameName(text, key.name))
            return key.vk;
    return -1;
}

std::string KeyName(int vk) {
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= VK_F1 && vk <= VK_F24)
        return "F" + std::to_string(vk - VK_F1 + 1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return "NumPad" + std::to_string(vk - VK_NUMPAD0);
    for (const NamedKey& key : kKeys)
        if (key.vk == vk)
            return key.name;
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", vk & 0xFF);
    return text;
}
