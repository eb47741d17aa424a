// Where the level display stands: centred near the bottom of the work area of the monitor the
// user works on, inside it whatever its size, position (monitors left of or above the primary
// have negative coordinates) or the side its taskbar is on, and the same physical size at any
// scaling.
#pragma once

#include <windows.h>

// The display's size at 96 dots per inch (100%), in pixels.
constexpr int LEVEL_DISPLAY_WIDTH = 320;
constexpr int LEVEL_DISPLAY_HEIGHT = 64;

// The display's rectangle in the work area `rcWork` of a monitor of `uDpi` dots per inch. A
// display whose content needs `nContentWidth` pixels grows to it, up to half the work area's
// width.
RECT PlaceLevelDisplay(const RECT& rcWork, UINT uDpi, int nContentWidth = 0);
