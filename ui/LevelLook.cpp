/*
 * Reads the user's high-contrast, light-theme and client-area animation settings into a
 * LevelSystemAnswers, and decides the look from those answers alone in LevelLookFrom, so the
 * decision can be checked without the system. Each answer carries its own read flag, and an unread
 * answer falls back to the defaults: the dark scheme and animation on. LevelColorsFor then turns
 * the chosen scheme into the display's colours.
 */
#include "LevelLook.h"

#include "../framework/ScopedWin.h"

namespace {

// SPI_GETCLIENTAREAANIMATION, of Windows Vista's headers (the plug-in builds for XP's).
const UINT kGetClientAreaAnimation = 0x1042;

// "SystemUsesLightTheme", when there is one.
bool ReadLightTheme(DWORD& value) {
    UniqueRegKey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER,
                      L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", 0,
                      KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS) {
        (void)key.release();
        return false;
    }
    // Only a REG_DWORD of exactly four bytes counts. A value of any other type or size is no
    // answer, so `value` is to be read only when this returns true.
    DWORD type = 0, size = sizeof value;
    return RegQueryValueExW(key.get(), L"SystemUsesLightTheme", nullptr, &type,
                            reinterpret_cast<BYTE*>(&value), &size) == ERROR_SUCCESS &&
           type == REG_DWORD && size == sizeof value;
}

} // namespace

LevelColors LevelColorsFor(LevelScheme scheme) {
    switch (scheme) {
    case LevelScheme::Light:
        return {RGB(243, 243, 243),
                RGB(0, 0, 0),
                RGB(196, 196, 196),
                RGB(0, 95, 184),
                RGB(138, 138, 138),
                RGB(196, 43, 28),
                false,
                235};
    case LevelScheme::HighContrast: {
        // Read at each call, so they follow the system's current high-contrast colours. The track
        // is the window colour, the same as the background, so the bar's empty part shows only
        // through the frame that bBorder draws.
        COLORREF window = GetSysColor(COLOR_WINDOW);
        COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
        return {window, text, window, GetSysColor(COLOR_HIGHLIGHT), GetSysColor(COLOR_GRAYTEXT),
                text,   true, 255};
    }
    case LevelScheme::Dark:
    default:
        return {RGB(32, 32, 32),    RGB(255, 255, 255), RGB(85, 85, 85), RGB(0, 120, 215),
                RGB(128, 128, 128), RGB(232, 17, 35),   false,           235};
    }
}

LevelLook LevelLookFrom(const LevelSystemAnswers& answers) {
    LevelLook look;
    // High contrast wins over the theme: with it on and a theme value of 1, the scheme is
    // HighContrast. A theme value of 2 stays Dark.
    if (answers.bContrastRead && (answers.dwContrastFlags & HCF_HIGHCONTRASTON))
        look.scheme = LevelScheme::HighContrast;
    else if (answers.bThemeRead && answers.dwLightTheme == 1)
        look.scheme = LevelScheme::Light;
    // Windows XP does not know the animation setting: windows animate there.
    look.bAnimate = !answers.bAnimationRead || answers.bAnimation != FALSE;
    return look;
}

LevelLook ReadLevelLook() {
    LevelSystemAnswers answers;
    HIGHCONTRASTW contrast = {};
    contrast.cbSize = sizeof contrast;
    answers.bContrastRead =
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) != FALSE;
    answers.dwContrastFlags = contrast.dwFlags;
    answers.bThemeRead = ReadLightTheme(answers.dwLightTheme);
    // On failure `bAnimation` keeps its TRUE default, and the read flag is false, so the display
    // animates.
    answers.bAnimationRead =
        SystemParametersInfoW(kGetClientAreaAnimation, 0, &answers.bAnimation, 0) != FALSE;
    return LevelLookFrom(answers);
}
