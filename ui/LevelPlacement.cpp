#include "LevelPlacement.h"

namespace {

// The gap between the display and the work area's bottom, at 96 dots per inch.
const int kBottomGap = 64;

int Scaled(int pixels, UINT uDpi) {
    return MulDiv(pixels, static_cast<int>(uDpi), 96);
}

} // namespace

RECT PlaceLevelDisplay(const RECT& rcWork, UINT uDpi, int nContentWidth) {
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
    int gap = Scaled(kBottomGap, uDpi);
    if (gap > workHeight - height)
        gap = workHeight - height > 0 ? (workHeight - height) / 2 : 0;
    RECT rc;
    rc.left = rcWork.left + (workWidth - width) / 2;
    rc.top = rcWork.bottom - gap - height;
    rc.right = rc.left + width;
    rc.bottom = rc.top + height;
    return rc;
}
