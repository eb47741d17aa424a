// The messages that do work, handed over by the export. They live in a translation unit of
// their own so that the export, which answers the messages that come at any time from state,
// needs no stack frame of its own and passes the rest on with a tail jump.
#pragma once

#include <windows.h>

int WINAPI HandleWorkMessage(UINT nMsg, WPARAM wParam, LPARAM lParam);
