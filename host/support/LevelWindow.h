// A host's look at the plug-in's level display: the window of class "VelkoraLevel" that the
// plug-in shows in the host's own process at a hot key, and the text it shows.
#pragma once

#include <windows.h>

#include <string>

// The display's window in this process while it is visible, or null.
HWND FindLevelDisplay();

// The display's window text ("Volume 48%, muted, Speakers").
std::string LevelDisplayText(HWND hWnd);

// What the display shows after a key: waits up to `timeoutMs` for a visible display whose text
// is not `before` (what it showed before the key), and then gives its text; a text that stays
// as it was is given at the end of the wait. Empty when no display is up.
std::string AwaitLevelDisplay(const std::string& before, DWORD timeoutMs = 250);

// Waits up to `timeoutMs` until no display of this process is visible any more.
bool AwaitLevelDisplayGone(DWORD timeoutMs);
