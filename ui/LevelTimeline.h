// The level display's life after a showing, as a function of the time since it: up at full
// opacity for the hold, then faded out in steps, or gone at once when the user turned the system's
// animations off. The display's thread looks at the clock and draws what this answers, so the
// display goes whatever its waits answer.
#pragma once

#include <windows.h>

constexpr DWORD LEVEL_HOLD_MS = 1200;
constexpr DWORD LEVEL_FADE_STEP_MS = 30;
constexpr int LEVEL_FADE_STEPS = 10;
// How long a text stays unchanged before screen readers are told of it: a quick series of keys is
// announced once, as the level it settles on.
constexpr DWORD LEVEL_SETTLE_MS = 250;

struct LevelFrame {
    BYTE alpha = 0;
    bool bOver = false; // the display is to go
    DWORD dwNextMs = 0; // until the frame changes; 0 once over
};

LevelFrame LevelFrameAt(DWORD dwElapsedMs, BYTE opaque, bool bAnimate);

// Whether the tick count has come to `deadline` (tick counts wrap after 49 days).
inline bool TickReached(DWORD now, DWORD deadline) {
    return static_cast<LONG>(now - deadline) >= 0;
}
