// What the level display shows after a hot key: the held output's level, whether it is muted
// and its name. Its window text says the same for accessibility tools and hosts:
// "Volume 48%", then ", muted" when muted, then ", " and the output's name when known.
#pragma once

#include <windows.h>

// The longest output name kept, with its end: device names are far shorter.
constexpr int LEVEL_NAME_CHARS = 256;

struct LevelView {
    int nPercent = 0; // the level, rounded to a whole percent
    bool bMuted = false;
    int nPlace = 0; // where it stands: the "LevelPlace" setting (LevelPlacement.h)
    WCHAR szName[LEVEL_NAME_CHARS] = {}; // the output's name; empty when unknown
};

// The window text of `view`: "Volume 48%, muted, Speakers", the name always whole.
constexpr int LEVEL_TEXT_CHARS = 24 + LEVEL_NAME_CHARS;
void FormatLevelText(const LevelView& view, WCHAR (&text)[LEVEL_TEXT_CHARS]);
