// How the level display looks for what the user set for every window: the system's light or dark
// theme, high contrast, and whether windows animate. Read afresh at each showing.
#pragma once

#include <windows.h>

enum class LevelScheme {
    Dark,         // the system's dark theme, or no theme setting (before Windows 10)
    Light,        // "SystemUsesLightTheme" 1
    HighContrast, // high contrast on: the system's own colours
};

struct LevelColors {
    COLORREF background;
    COLORREF text;
    COLORREF track;     // the bar's empty part
    COLORREF fill;      // the bar's level
    COLORREF fillMuted; // the bar's level while muted
    COLORREF muteSign;  // the speaker's cross
    bool bBorder;       // a frame in the text colour around the display and the bar
    BYTE alpha;         // the display's opacity: fully opaque in high contrast
};

// The colours of `scheme`; high contrast's are the system's own (window, window text, highlight).
LevelColors LevelColorsFor(LevelScheme scheme);

struct LevelLook {
    LevelScheme scheme = LevelScheme::Dark;
    bool bAnimate = true; // false: no fade, the display goes at once when its hold ends
};

// What the system answered of the user's settings; a `b...Read` that is false: it gave no answer
// (no such setting on this Windows, no theme value).
struct LevelSystemAnswers {
    bool bContrastRead = false;
    DWORD dwContrastFlags = 0; // HIGHCONTRAST's flags
    bool bThemeRead = false;
    DWORD dwLightTheme = 0; // "SystemUsesLightTheme"
    bool bAnimationRead = false;
    BOOL bAnimation = TRUE; // SPI_GETCLIENTAREAANIMATION
};

// The look those answers ask for: high contrast only when it is on (not when it is merely
// available), the light theme only for a light theme value of 1, animations unless the system
// says they are off.
LevelLook LevelLookFrom(const LevelSystemAnswers& answers);

// The user's settings as they are now.
LevelLook ReadLevelLook();
