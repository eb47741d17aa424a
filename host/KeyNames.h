// Names of virtual keys, for commands and for printing.
#pragma once

#include <string>

// A key by name ("F9", "A", "Space", "NumPad5", "VolumeUp") or by code ("0x78", "120").
// Returns -1 for a name that is not known.
int ParseKey(const std::string& text);

// The name of a virtual-key code, or its code in hexadecimal.
std::string KeyName(int vk);
