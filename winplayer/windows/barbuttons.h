#pragma once
// The navigation bar's look, as the Linux player draws it: the bar's white-to-grey gradient and
// the six buttons' pictures (first, previous, pause, next, last, stop), drawn as shapes at the
// monitor's DPI with smoothed edges, so they stay sharp on a 150 % screen.
#include <windows.h>

enum class BarGlyph { First, Previous, Pause, Next, Last, Stop };

// The bar's colour `row` pixels below its top, for a bar `height` pixels high.
COLORREF barRowColour(int row, int height);

// Draws a button of the bar into `rect` of `dc`: the bar's gradient behind it (`top` is the
// button's top within the bar, `barHeight` the bar's height), sunk when pressed or held down
// (a paused show's Pause button), and its picture in the middle at `dpi`.
void drawBarButton(HDC dc, const RECT& rect, BarGlyph glyph, bool down, int top, int barHeight,
                   UINT dpi);
