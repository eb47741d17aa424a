/*
 * Paints the level display: the background, a frame in high contrast, a speaker, the value
 * right-aligned on the first line with the name in the space before it, and a bar along the
 * bottom. Every size is given in 96-DPI pixels and scaled by Painter::S. Line holds the first
 * line's sizes and fonts, and both painting and LevelContentWidth use it, so the width that is
 * measured is the width that is drawn. PaintLevelBuffered draws into a memory bitmap and copies it
 * in one blit, and paints directly when that bitmap cannot be made.
 */
#include "LevelPainter.h"

#include "../framework/ScopedWin.h"

namespace {

using UniqueGdiObject = UniqueAny<HGDIOBJ, CloseWith<HGDIOBJ, ::DeleteObject>>;
using UniqueMemoryDc = UniqueAny<HDC, CloseWith<HDC, ::DeleteDC>>;

// An object selected into a DC for the life of this, then the one before put back.
class Selected {
  public:
    // A null object, such as from a failed Create call, selects nothing, and the destructor then
    // restores nothing. The same holds when SelectObject itself returns null.
    Selected(HDC dc, HGDIOBJ object)
        : m_dc(dc), m_old(object ? SelectObject(dc, object) : nullptr) {}
    ~Selected() {
        if (m_old)
            SelectObject(m_dc, m_old);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_old;
};

class Painter {
  public:
    Painter(HDC dc, UINT uDpi, const LevelColors& colors)
        : m_dc(dc), m_uDpi(uDpi), m_colors(colors) {}
    // MulDiv rounds to the nearest pixel. At 144 DPI, S(2) is 3, S(14) is 21 and S(22) is 33. At
    // 96 DPI S returns its argument unchanged.
    int S(int pixels) const { return MulDiv(pixels, static_cast<int>(m_uDpi), 96); }

    void Fill(int left, int top, int right, int bottom, COLORREF color) {
        RECT rc = {left, top, right, bottom};
        // If the brush cannot be made, the rectangle is left unpainted.
        UniqueGdiObject brush(CreateSolidBrush(color));
        if (brush)
            FillRect(m_dc, &rc, static_cast<HBRUSH>(brush.get()));
    }

    // A speaker facing right in the box at (x, y) of side `size`; crossed out when muted, with
    // sound waves when not.
    void Speaker(int x, int y, int size, bool muted) {
        UniqueGdiObject brush(CreateSolidBrush(m_colors.text));
        UniqueGdiObject outline(CreatePen(PS_SOLID, 1, m_colors.text));
        int mid = y + size / 2;
        // At size 22 the points are (x,mid-3), (x+5,mid-3), (x+11,mid-11), (x+11,mid+11),
        // (x+5,mid+3) and (x,mid+3): a box that flares out to the full height at half the width.
        POINT body[] = {{x, mid - size / 6},
                        {x + size / 4, mid - size / 6},
                        {x + size / 2, mid - size / 2},
                        {x + size / 2, mid + size / 2},
                        {x + size / 4, mid + size / 6},
                        {x, mid + size / 6}};
        {
            Selected b(m_dc, brush.get());
            Selected p(m_dc, outline.get());
            Polygon(m_dc, body, ARRAYSIZE(body));
        }
        // The stroke is never thinner than one pixel.
        int strokeWidth = S(2) > 1 ? S(2) : 1;
        UniqueGdiObject stroke(
            CreatePen(PS_SOLID, strokeWidth, muted ? m_colors.muteSign : m_colors.text));
        Selected p(m_dc, stroke.get());
        // At size 22, left is x+13, just right of the body, which ends at x+11. The cross then
        // spans x+13 to x+22, going 5 pixels above and below mid.
        int left = x + size * 5 / 8;
        if (muted) {
            int right = x + size;
            int half = size / 4;
            MoveToEx(m_dc, left, mid - half, nullptr);
            LineTo(m_dc, right, mid + half);
            MoveToEx(m_dc, left, mid + half, nullptr);
            LineTo(m_dc, right, mid - half);
            return;
        }
        Selected hollow(m_dc, GetStockObject(NULL_BRUSH));
        for (int wave = 1; wave <= 2; ++wave) {
            // The radii are 4 and 8 at size 22, centred on the body's right edge. Drawn in the
            // DC's default counterclockwise direction, from the lower-right point to the
            // upper-right point, each arc is the circle's right-hand quarter.
            int r = size * wave / 5;
            int cx = x + size / 2;
            Arc(m_dc, cx - r, mid - r, cx + r, mid + r, cx + r, mid + r, cx + r, mid - r);
        }
    }

    // A negative height asks GDI for the character height rather than the cell height. A failed
    // font is null, and selecting it leaves the DC's own font in place.
    static UniqueGdiObject Font(int height, int weight) {
        return UniqueGdiObject(CreateFontW(
            -height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
            CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, DEFAULT_PITCH | FF_SWISS, L"Segoe UI"));
    }

    int TextWidth(LPCWSTR text, HGDIOBJ font) {
        Selected f(m_dc, font);
        SIZE size = {};
        GetTextExtentPoint32W(m_dc, text, lstrlenW(text), &size);
        return size.cx;
    }

    void Text(LPCWSTR text, RECT rc, HGDIOBJ font, UINT format) {
        Selected f(m_dc, font);
        SetBkMode(m_dc, TRANSPARENT);
        SetTextColor(m_dc, m_colors.text);
        // DT_VCENTER works only with DT_SINGLELINE. DT_END_ELLIPSIS cuts a name that is too long,
        // and DT_NOPREFIX shows '&' as it is.
        DrawTextW(m_dc, text, -1, &rc,
                  format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

    // A frame of `thickness` pixels in the text colour.
    void Frame(int left, int top, int right, int bottom, int thickness) {
        // Four strips drawn inside the rectangle, overlapping at the corners.
        Fill(left, top, right, top + thickness, m_colors.text);
        Fill(left, bottom - thickness, right, bottom, m_colors.text);
        Fill(left, top, left + thickness, bottom, m_colors.text);
        Fill(right - thickness, top, right, bottom, m_colors.text);
    }

    const LevelColors& Colors() const { return m_colors; }

  private:
    HDC m_dc;
    UINT m_uDpi;
    const LevelColors& m_colors;
};

// The sizes of the first line, at the display's scaling.
struct Line {
    // The icon's box starts S(2) above the padding.
    explicit Line(const Painter& p)
        : pad(p.S(14)), icon(p.S(22)), gap(p.S(10)), top(pad - p.S(2)),
          valueFont(Painter::Font(p.S(15), FW_SEMIBOLD)),
          nameFont(Painter::Font(p.S(14), FW_NORMAL)) {}
    int pad, icon, gap, top;
    UniqueGdiObject valueFont, nameFont;
};

int ClampedPercent(const LevelView& view) {
    // For example, 130 is drawn as 100 and -5 as 0.
    return view.nPercent < 0 ? 0 : view.nPercent > 100 ? 100 : view.nPercent;
}

LPCWSTR ShownName(const LevelView& view) {
    return view.szName[0] ? view.szName : L"Volume";
}

void PaintLevel(HDC dc, int width, int height, const LevelView& view, UINT uDpi,
                const LevelColors& colors) {
    Painter p(dc, uDpi, colors);
    int percent = ClampedPercent(view);
    p.Fill(0, 0, width, height, colors.background);
    if (colors.bBorder)
        p.Frame(0, 0, width, height, p.S(2) > 1 ? p.S(2) : 1);

    Line line(p);
    p.Speaker(line.pad, line.top, line.icon, view.bMuted);

    // The level in full, and the name in what is left of the line: cut only when the display
    // could not grow enough for it.
    WCHAR right[24];
    FormatLevelValue(view, right);
    // S(2) of slack keeps the value from being cut by rounding, and the box ends at the right
    // padding.
    int valueWidth = p.TextWidth(right, line.valueFont.get()) + p.S(2);
    RECT valueBox = {width - line.pad - valueWidth, line.top, width - line.pad,
                     line.top + line.icon};
    p.Text(right, valueBox, line.valueFont.get(), DT_RIGHT);
    // The name ends one gap before the value. If the box has no width left, the name does not
    // show.
    RECT nameBox = {line.pad + line.icon + line.gap, line.top, valueBox.left - line.gap,
                    line.top + line.icon};
    p.Text(ShownName(view), nameBox, line.nameFont.get(), DT_LEFT);

    int barHeight = p.S(6);
    int barTop = height - line.pad - barHeight;
    int barLeft = line.pad;
    int barRight = width - line.pad;
    p.Fill(barLeft, barTop, barRight, barTop + barHeight, colors.track);
    // At 96 DPI and a width of 280, the bar runs from 14 to 266. At 50% the fill ends at
    // 14+126=140. At 0% the fill would end at barLeft, so it is skipped.
    int filled = barLeft + MulDiv(barRight - barLeft, percent, 100);
    if (filled > barLeft)
        p.Fill(barLeft, barTop, filled, barTop + barHeight,
               view.bMuted ? colors.fillMuted : colors.fill);
    // Drawn after the fill, so the one-pixel outline lies over both the track and the level.
    if (colors.bBorder)
        p.Frame(barLeft, barTop, barRight, barTop + barHeight, 1);
}

} // namespace

void FormatLevelValue(const LevelView& view, WCHAR (&text)[24]) {
    // The longest text, "Muted  100%", is 11 characters plus the terminator, well inside 24.
    wsprintfW(text, view.bMuted ? L"Muted  %d%%" : L"%d%%", ClampedPercent(view));
}

int LevelContentWidth(HDC dc, const LevelView& view, UINT uDpi) {
    // Measuring does not depend on colours. These are here only because Painter needs some.
    const LevelColors colors = LevelColorsFor(LevelScheme::Dark);
    Painter p(dc, uDpi, colors);
    Line line(p);
    // The widest level the line can say, so that the box keeps its width as the level changes.
    int valueWidth = p.TextWidth(L"Muted  100%", line.valueFont.get()) + p.S(2);
    int nameWidth = p.TextWidth(ShownName(view), line.nameFont.get());
    // At 96 DPI this is 14+22+10+name+10+value+14.
    return line.pad + line.icon + line.gap + nameWidth + line.gap + valueWidth + line.pad;
}

void PaintLevelBuffered(HDC dc, int width, int height, const LevelView& view, UINT uDpi,
                        const LevelColors& colors) {
    // An empty size has nothing to draw and no bitmap to make.
    if (width <= 0 || height <= 0)
        return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    // The bitmap is made compatible with `dc`, not with the memory DC, whose own default bitmap is
    // a monochrome 1×1.
    UniqueGdiObject bitmap(memory ? CreateCompatibleBitmap(dc, width, height) : nullptr);
    if (!bitmap) {
        PaintLevel(dc, width, height, view, uDpi, colors); // without the buffer, not nothing
        return;
    }
    {
        // The block ends before `bitmap` and `memory` are destroyed, so the bitmap is deselected
        // before it is deleted.
        Selected b(memory.get(), bitmap.get());
        PaintLevel(memory.get(), width, height, view, uDpi, colors);
        BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
    }
}
