// The level display's picture: the output's name, a speaker (crossed out when muted), the level
// in percent (and "Muted"), and a bar, drawn for the display's scaling.
#pragma once

#include <windows.h>

#include "LevelLook.h"
#include "LevelView.h"

// The level as the picture says it, on the right of its first line: "48%", or "Muted  48%".
void FormatLevelValue(const LevelView& view, WCHAR (&text)[24]);

// The width the picture of `view` needs at `uDpi` dots per inch to say the output's name in full
// beside any level, measured on `dc`.
int LevelContentWidth(HDC dc, const LevelView& view, UINT uDpi);

// Draws `view` in `colors` over a width x height area of `dc` at `uDpi` dots per inch, through a
// bitmap of its own so that a display updated in place never flickers. Every object it makes goes
// before it returns.
void PaintLevelBuffered(HDC dc, int width, int height, const LevelView& view, UINT uDpi,
                        const LevelColors& colors);
