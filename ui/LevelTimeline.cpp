#include "LevelTimeline.h"

LevelFrame LevelFrameAt(DWORD dwElapsedMs, BYTE opaque, bool bAnimate) {
    LevelFrame frame;
    if (dwElapsedMs < LEVEL_HOLD_MS) {
        frame.alpha = opaque;
        frame.dwNextMs = LEVEL_HOLD_MS - dwElapsedMs;
        return frame;
    }
    DWORD step = (dwElapsedMs - LEVEL_HOLD_MS) / LEVEL_FADE_STEP_MS;
    // Each step takes an even share off, rounded up, so that the last one reaches 0.
    int share = opaque / LEVEL_FADE_STEPS + 1;
    int alpha =
        step < static_cast<DWORD>(LEVEL_FADE_STEPS) ? opaque - static_cast<int>(step) * share : 0;
    if (!bAnimate || alpha <= 0) {
        frame.bOver = true;
        return frame;
    }
    frame.alpha = static_cast<BYTE>(alpha);
    frame.dwNextMs = LEVEL_HOLD_MS + (step + 1) * LEVEL_FADE_STEP_MS - dwElapsedMs;
    return frame;
}
