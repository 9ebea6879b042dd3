// Where the main window may go: bounds read from conf.ini are fitted to
// the screens there are now, so the window is never restored out of reach.
#pragma once

#include <vector>

// A rectangle in screen pixels: left, top, width, height.
struct TWindowBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TWindowBounds&) const = default;
};

// Fits `wanted` into one of `screens` (their available areas, the primary
// first): the screen it overlaps most, else the primary. A width or height
// of zero or less takes the default size; a size larger than the screen
// shrinks to it; then the window is moved just enough to lie wholly on the
// screen. All arithmetic is done wide, so any int from the file is safe.
// Without screens, sizes and positions are only limited to ±kMaxCoordinate.
TWindowBounds FitWindowBounds(const TWindowBounds& wanted, const std::vector<TWindowBounds>& screens,
                              int defaultWidth, int defaultHeight);

inline constexpr int kMaxCoordinate = 16384;
