// Where the level display stands: near the bottom of the work area of the monitor the user works
// on, centred (or where the user put it: the top centre, or a corner), inside it whatever its size,
// position (monitors left of or above the primary have negative coordinates) or the side its
// taskbar is on, and the same physical size at any scaling.
#pragma once

#include <windows.h>

// The display's size at 96 dots per inch (100%), in pixels.
constexpr int LEVEL_DISPLAY_WIDTH = 320;
constexpr int LEVEL_DISPLAY_HEIGHT = 64;

// Where in the work area the user wants the display ("LevelPlace"): the values as stored.
enum class LevelPlace : int {
    BottomCentre = 0, // the default, and what any other value counts as
    TopCentre = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
};
LevelPlace LevelPlaceFrom(int nStored);

// The display's rectangle in the work area `rcWork` of a monitor of `uDpi` dots per inch, at
// `place`, with the same gap from the edges it stands by at every scaling. A display whose content
// needs `nContentWidth` pixels grows to it, up to half the work area's width.
RECT PlaceLevelDisplay(const RECT& rcWork, UINT uDpi, int nContentWidth = 0,
                       LevelPlace place = LevelPlace::BottomCentre);
