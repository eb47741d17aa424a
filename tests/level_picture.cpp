// Draws the level display's picture into a bitmap file, for the README's picture of high
// contrast: Wine cannot switch high contrast on, so the picture is the painter's, in the colours
// of the system's "High Contrast Black" set here first.
//   level_picture OUT.bmp PERCENT MUTED(0|1) NAME
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/LevelLook.h"
#include "ui/LevelPainter.h"
#include "ui/LevelPlacement.h"

int main(int argc, char** argv) {
    if (argc < 5)
        return 2;
    const int elements[] = {COLOR_WINDOW, COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_GRAYTEXT};
    const COLORREF black[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(26, 235, 255),
                              RGB(63, 242, 63)};
    SetSysColors(4, elements, black);
    LevelView view;
    view.nPercent = std::atoi(argv[2]);
    view.bMuted = std::atoi(argv[3]) != 0;
    MultiByteToWideChar(CP_UTF8, 0, argv[4], -1, view.szName, LEVEL_NAME_CHARS);
    HDC screen = GetDC(nullptr);
    RECT place = PlaceLevelDisplay(RECT{0, 0, 1024, 768}, 96, LevelContentWidth(screen, view, 96));
    int width = place.right - place.left, height = place.bottom - place.top;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height; // bottom-up, as a bitmap file holds it
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    PaintLevelBuffered(dc, width, height, view, 96, LevelColorsFor(LevelScheme::HighContrast));
    GdiFlush();
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + width * height * 4;
    FILE* out = std::fopen(argv[1], "wb");
    if (!out)
        return 3;
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    std::fwrite(bits, 4, static_cast<size_t>(width) * height, out);
    std::fclose(out);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return 0;
}
