// Real key presses from the whole desktop, through a low-level keyboard hook.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Calls onKey with the virtual-key code of every key press until stopKey is pressed or the
// time runs out. False, with the reason in `error`, when the hook cannot be installed.
bool ListenForKeys(int stopKey, DWORD timeoutMs, const std::function<void(int)>& onKey,
                   std::string& error);
