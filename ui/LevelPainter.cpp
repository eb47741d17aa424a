#include "LevelPainter.h"

#include "../framework/ScopedWin.h"

namespace {

const COLORREF kBackground = RGB(32, 32, 32);
const COLORREF kText = RGB(255, 255, 255);
const COLORREF kTrack = RGB(85, 85, 85);
const COLORREF kFill = RGB(0, 120, 215);
const COLORREF kFillMuted = RGB(128, 128, 128);
const COLORREF kMuteSign = RGB(232, 17, 35);

using UniqueGdiObject = UniqueAny<HGDIOBJ, CloseWith<HGDIOBJ, ::DeleteObject>>;
using UniqueMemoryDc = UniqueAny<HDC, CloseWith<HDC, ::DeleteDC>>;

// An object selected into a DC for the life of this, then the one before put back.
class Selected {
  public:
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
    Painter(HDC dc, UINT uDpi) : m_dc(dc), m_uDpi(uDpi) {}
    int S(int pixels) const { return MulDiv(pixels, static_cast<int>(m_uDpi), 96); }

    void Fill(int left, int top, int right, int bottom, COLORREF color) {
        RECT rc = {left, top, right, bottom};
        UniqueGdiObject brush(CreateSolidBrush(color));
        if (brush)
            FillRect(m_dc, &rc, static_cast<HBRUSH>(brush.get()));
    }

    // A speaker facing right in the box at (x, y) of side `size`; crossed out when muted, with
    // sound waves when not.
    void Speaker(int x, int y, int size, bool muted) {
        UniqueGdiObject brush(CreateSolidBrush(kText));
        UniqueGdiObject outline(CreatePen(PS_SOLID, 1, kText));
        int mid = y + size / 2;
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
        int strokeWidth = S(2) > 1 ? S(2) : 1;
        UniqueGdiObject stroke(CreatePen(PS_SOLID, strokeWidth, muted ? kMuteSign : kText));
        Selected p(m_dc, stroke.get());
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
            int r = size * wave / 5;
            int cx = x + size / 2;
            Arc(m_dc, cx - r, mid - r, cx + r, mid + r, cx + r, mid + r, cx + r, mid - r);
        }
    }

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
        SetTextColor(m_dc, kText);
        DrawTextW(m_dc, text, -1, &rc,
                  format | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }

  private:
    HDC m_dc;
    UINT m_uDpi;
};

int ClampedPercent(const LevelView& view) {
    return view.nPercent < 0 ? 0 : view.nPercent > 100 ? 100 : view.nPercent;
}

void PaintLevel(HDC dc, int width, int height, const LevelView& view, UINT uDpi) {
    Painter p(dc, uDpi);
    int percent = ClampedPercent(view);
    p.Fill(0, 0, width, height, kBackground);

    int pad = p.S(14);
    int icon = p.S(22);
    int lineTop = pad - p.S(2);
    p.Speaker(pad, lineTop, icon, view.bMuted);

    // The level in full, and the name in what is left of the line.
    WCHAR right[24];
    FormatLevelValue(view, right);
    UniqueGdiObject valueFont = Painter::Font(p.S(15), FW_SEMIBOLD);
    UniqueGdiObject nameFont = Painter::Font(p.S(14), FW_NORMAL);
    int valueWidth = p.TextWidth(right, valueFont.get()) + p.S(2);
    RECT valueBox = {width - pad - valueWidth, lineTop, width - pad, lineTop + icon};
    p.Text(right, valueBox, valueFont.get(), DT_RIGHT);
    RECT nameBox = {pad + icon + p.S(10), lineTop, valueBox.left - p.S(10), lineTop + icon};
    p.Text(view.szName[0] ? view.szName : L"Volume", nameBox, nameFont.get(), DT_LEFT);

    int barHeight = p.S(6);
    int barTop = height - pad - barHeight;
    int barLeft = pad;
    int barRight = width - pad;
    p.Fill(barLeft, barTop, barRight, barTop + barHeight, kTrack);
    int filled = barLeft + MulDiv(barRight - barLeft, percent, 100);
    if (filled > barLeft)
        p.Fill(barLeft, barTop, filled, barTop + barHeight, view.bMuted ? kFillMuted : kFill);
}

} // namespace

void FormatLevelValue(const LevelView& view, WCHAR (&text)[24]) {
    wsprintfW(text, view.bMuted ? L"Muted  %d%%" : L"%d%%", ClampedPercent(view));
}

void PaintLevelBuffered(HDC dc, int width, int height, const LevelView& view, UINT uDpi) {
    if (width <= 0 || height <= 0)
        return;
    UniqueMemoryDc memory(CreateCompatibleDC(dc));
    UniqueGdiObject bitmap(memory ? CreateCompatibleBitmap(dc, width, height) : nullptr);
    if (!bitmap) {
        PaintLevel(dc, width, height, view, uDpi); // without the buffer, rather than nothing
        return;
    }
    {
        Selected b(memory.get(), bitmap.get());
        PaintLevel(memory.get(), width, height, view, uDpi);
        BitBlt(dc, 0, 0, width, height, memory.get(), 0, 0, SRCCOPY);
    }
}
