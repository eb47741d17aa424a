/*
 * Writes a view's window text: the level clamped to 0 to 100 percent, then ", muted" when muted,
 * then ", " and the name when one is known.
 */
#include "LevelView.h"

void FormatLevelText(const LevelView& view, WCHAR (&text)[LEVEL_TEXT_CHARS]) {
    int percent = view.nPercent < 0 ? 0 : view.nPercent > 100 ? 100 : view.nPercent;
    int used = wsprintfW(text, L"Volume %d%%%s", percent, view.bMuted ? L", muted" : L"");
    if (view.szName[0] != L'\0' && used + 3 < static_cast<int>(ARRAYSIZE(text))) {
        lstrcpynW(text + used, L", ", 3);
        lstrcpynW(text + used + 2, view.szName, ARRAYSIZE(text) - used - 2);
    }
}
