// The configure message: runs the settings dialog over the host's window.
#pragma once

#include <windows.h>

// Answers 1 after OK (the settings were copied back and marked changed), 0 otherwise.
int ConfigureSettings(HWND hwndOwner);
