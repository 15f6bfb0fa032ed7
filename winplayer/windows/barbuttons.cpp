/*
 * Draws a bar button in software. A pixel buffer is filled with the bar's gradient rows, using the
 * same barRowColour as the bar itself so the button's face matches the bar. The glyph's rectangles
 * and triangles are sampled 4 x 4 per pixel at the DPI's scale, and each covered pixel is blended
 * toward the ink by its coverage. The buffer is then copied to the device context, and a sunken
 * frame is drawn over it.
 */
#include "barbuttons.h"
#include "dib.h"

#include <new>
#include <stdint.h>

namespace {

// The pictures are 20 x 16 units, as in the Linux player: rectangles and triangles.
constexpr int kGlyphWidth = 20;
// Glyph units: at 96 DPI one unit is one pixel.
constexpr int kGlyphHeight = 16;
constexpr COLORREF kInk = RGB(40, 60, 110);
constexpr int kSamples = 4; // per side of a pixel, for the edges' coverage

struct Shape {
    bool triangle;
    float x0, y0, x1, y1, x2, y2; // a triangle's corners, or a rectangle's left, top, w, h
};

// Writes at most two shapes, so out needs room for two. left(at) is a triangle with its tip at
// (at, 8) and its base at x = at + 8 from y 2 to 14; right(at) is the mirror image.
int shapesOf(BarGlyph glyph, Shape* out) {
    auto rect = [](float x, float y, float w, float h) { return Shape{false, x, y, w, h, 0, 0}; };
    auto left = [](float at) { return Shape{true, at + 8, 2, at, 8, at + 8, 14}; };
    auto right = [](float at) { return Shape{true, at, 2, at + 8, 8, at, 14}; };
    switch (glyph) {
    case BarGlyph::First:
        out[0] = rect(4, 2, 2, 12);
        out[1] = left(7);
        return 2;
    case BarGlyph::Previous:
        out[0] = left(2);
        out[1] = left(10);
        return 2;
    case BarGlyph::Pause:
        out[0] = rect(6, 2, 3, 12);
        out[1] = rect(11, 2, 3, 12);
        return 2;
    case BarGlyph::Next:
        out[0] = right(2);
        out[1] = right(10);
        return 2;
    case BarGlyph::Last:
        out[0] = right(5);
        out[1] = rect(14, 2, 2, 12);
        return 2;
    case BarGlyph::Stop:
        out[0] = rect(5, 3, 10, 10);
        return 1;
    }
    return 0;
}

// The sign of this cross product tells which side of the edge a-b the point lies on.
float side(float ax, float ay, float bx, float by, float px, float py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

bool inside(const Shape& s, float x, float y) {
    if (!s.triangle)
        return x >= s.x0 && x < s.x0 + s.x1 && y >= s.y0 && y < s.y0 + s.y1;
    const float a = side(s.x0, s.y0, s.x1, s.y1, x, y);
    const float b = side(s.x1, s.y1, s.x2, s.y2, x, y);
    const float c = side(s.x2, s.y2, s.x0, s.y0, x, y);
    // Either sign pattern is accepted, so the corners may wind either way; points on an edge count
    // as inside.
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Integer interpolation from `from` to `to` by part/whole: mix(255, 100, 1, 2) gives 255 +
// (-155)/2 = 178.
int mix(int from, int to, int part, int whole) {
    return from + (to - from) * part / whole;
}

} // namespace

COLORREF barRowColour(int row, int height) {
    // White at the top to the button face darkened to 85 % at the bottom.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // Keeps the divisor at 1 or more for heights of 0 or 1. Row 0 is white.
    const int last = height > 1 ? height - 1 : 1;
    return RGB(mix(255, GetRValue(face) * 85 / 100, row, last),
               mix(255, GetGValue(face) * 85 / 100, row, last),
               mix(255, GetBValue(face) * 85 / 100, row, last));
}

void drawBarButton(HDC dc, const RECT& rect, BarGlyph glyph, bool down, int top, int barHeight,
                   UINT dpi) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (w <= 0 || h <= 0)
        return;
    // Without memory the button is simply not drawn.
    uint32_t* pixels = new (std::nothrow) uint32_t[size_t(w) * size_t(h)];
    if (!pixels)
        return;
    // The bar behind the button, a shade darker while it is down.
    for (int y = 0; y < h; ++y) {
        COLORREF c = barRowColour(top + y, barHeight);
        if (down)
            c = RGB(GetRValue(c) * 82 / 100, GetGValue(c) * 82 / 100, GetBValue(c) * 85 / 100);
        const uint32_t bgr =
            (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * size_t(w) + size_t(x)] = bgr;
    }
    // The picture, centred, each pixel covered by the share of its samples inside a shape.
    Shape shapes[2];
    const int count = shapesOf(glyph, shapes);
    // A DPI of 0 counts as 96. At 144 DPI the scale is 1.5, so the glyph is 30 x 24 pixels.
    const float scale = float(dpi ? dpi : 96) / 96.0f;
    const int gw = int(kGlyphWidth * scale + 0.5f), gh = int(kGlyphHeight * scale + 0.5f);
    const int gx = (w - gw) / 2 + (down ? 1 : 0), gy = (h - gh) / 2 + (down ? 1 : 0);
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            const int px = gx + x, py = gy + y;
            if (px < 0 || py < 0 || px >= w || py >= h)
                continue;
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    // Sample centres sit at 1/8, 3/8, 5/8 and 7/8 of the pixel and are divided by
                    // scale to turn them into glyph units.
                    const float u = (float(x) + (float(sx) + 0.5f) / kSamples) / scale;
                    const float v = (float(y) + (float(sy) + 0.5f) / kSamples) / scale;
                    for (int i = 0; i < count; ++i)
                        if (inside(shapes[i], u, v)) {
                            ++hits;
                            // A sample under two overlapping shapes counts only once.
                            break;
                        }
                }
            if (hits == 0)
                continue;
            uint32_t& p = pixels[size_t(py) * size_t(w) + size_t(px)];
            const int all = kSamples * kSamples;
            // Blends by hits out of 16: 8 hits lands halfway between the background and the ink.
            const int r = mix(int(p >> 16 & 255), GetRValue(kInk), hits, all);
            const int g = mix(int(p >> 8 & 255), GetGValue(kInk), hits, all);
            const int b = mix(int(p & 255), GetBValue(kInk), hits, all);
            p = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    }
    const BITMAPINFO bmi = topDownBitmap(w, h);
    SetDIBitsToDevice(dc, rect.left, rect.top, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), pixels, &bmi,
                      DIB_RGB_COLORS);
    delete[] pixels;
    if (down) { // a thin sunken frame, as a pressed tool button
        RECT frame = rect;
        DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
    }
}
