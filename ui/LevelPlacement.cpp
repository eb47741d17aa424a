#include "LevelPlacement.h"

namespace {

// The gap between the display and the edges it stands by, at 96 dots per inch.
const int kGap = 64;

int Scaled(int pixels, UINT uDpi) {
    return MulDiv(pixels, static_cast<int>(uDpi), 96);
}

// The gap that fits beside `size` in `room`: the whole gap, or half of what is left.
int Gap(int gap, int room, int size) {
    if (gap > room - size)
        gap = room - size > 0 ? (room - size) / 2 : 0;
    return gap;
}

} // namespace

LevelPlace LevelPlaceFrom(int nStored) {
    return nStored >= 0 && nStored <= static_cast<int>(LevelPlace::BottomRight)
               ? static_cast<LevelPlace>(nStored)
               : LevelPlace::BottomCentre;
}

RECT PlaceLevelDisplay(const RECT& rcWork, UINT uDpi, int nContentWidth, LevelPlace place) {
    if (uDpi == 0)
        uDpi = 96;
    int workWidth = rcWork.right - rcWork.left;
    int workHeight = rcWork.bottom - rcWork.top;
    // Never larger than the work area: a tiny or very scaled monitor gets a smaller display.
    int width = Scaled(LEVEL_DISPLAY_WIDTH, uDpi);
    int height = Scaled(LEVEL_DISPLAY_HEIGHT, uDpi);
    if (nContentWidth > width) {
        int widest = workWidth / 2 > width ? workWidth / 2 : width;
        width = nContentWidth < widest ? nContentWidth : widest;
    }
    if (width > workWidth)
        width = workWidth > 0 ? workWidth : 0;
    if (height > workHeight)
        height = workHeight > 0 ? workHeight : 0;
    int vertical = Gap(Scaled(kGap, uDpi), workHeight, height);
    int horizontal = Gap(Scaled(kGap, uDpi), workWidth, width);
    bool top = place == LevelPlace::TopCentre || place == LevelPlace::TopLeft ||
               place == LevelPlace::TopRight;
    RECT rc;
    switch (place) {
    case LevelPlace::TopLeft:
    case LevelPlace::BottomLeft:
        rc.left = rcWork.left + horizontal;
        break;
    case LevelPlace::TopRight:
    case LevelPlace::BottomRight:
        rc.left = rcWork.right - horizontal - width;
        break;
    default:
        rc.left = rcWork.left + (workWidth - width) / 2;
        break;
    }
    rc.top = top ? rcWork.top + vertical : rcWork.bottom - vertical - height;
    rc.right = rc.left + width;
    rc.bottom = rc.top + height;
    return rc;
}
