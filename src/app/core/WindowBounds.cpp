/*
 * Fits a saved window rectangle onto one of the current screens. Sizes are defaulted and capped,
 * the screen sharing the most area is picked, and the rectangle is shrunk and moved to lie on it.
 * Sums are taken in 64 bits so that large saved values cannot overflow.
 */
#include "app/core/WindowBounds.h"

#include <algorithm>
#include <cstdint>

namespace {

// The area two rectangles share, in square pixels.
int64_t Overlap(const TWindowBounds& a, const TWindowBounds& b)
{
    const int64_t left = std::max<int64_t>(a.Left, b.Left);
    const int64_t top = std::max<int64_t>(a.Top, b.Top);
    const int64_t right = std::min<int64_t>(int64_t{a.Left} + a.Width, int64_t{b.Left} + b.Width);
    const int64_t bottom = std::min<int64_t>(int64_t{a.Top} + a.Height, int64_t{b.Top} + b.Height);
    // Rectangles that only touch, or do not meet at all, share 0.
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

// `value` moved into [low, high - size]; `low` when the size fills it.
int Place(int value, int low, int high, int size)
{
    const int64_t last = int64_t{high} - size;
    // Example: low 0, high 1920, size 800 turns a value of 1500 into 1120 and -50 into 0. When the
    // size exceeds the span, last is below low and low is used.
    return static_cast<int>(std::clamp<int64_t>(value, low, std::max<int64_t>(low, last)));
}

}  // namespace

TWindowBounds FitWindowBounds(const TWindowBounds& wanted, const std::vector<TWindowBounds>& screens,
                              int defaultWidth, int defaultHeight)
{
    TWindowBounds b = wanted;
    if (b.Width <= 0)
        b.Width = defaultWidth;
    if (b.Height <= 0)
        b.Height = defaultHeight;
    b.Width = std::min(b.Width, kMaxCoordinate);
    b.Height = std::min(b.Height, kMaxCoordinate);
    if (screens.empty()) {
        b.Left = std::clamp(b.Left, -kMaxCoordinate, kMaxCoordinate);
        b.Top = std::clamp(b.Top, -kMaxCoordinate, kMaxCoordinate);
        return b;
    }
    const TWindowBounds* screen = &screens.front();
    int64_t best = 0;
    for (const TWindowBounds& s : screens) {
        const int64_t shared = Overlap(b, s);
        // The test is strictly greater, so on a tie the earlier screen stays; with no overlap at
        // all, the first screen is used.
        if (shared > best) {
            best = shared;
            screen = &s;
        }
    }
    // max(1, ...) keeps a screen of zero or negative size from giving the window that size.
    b.Width = std::min(b.Width, std::max(1, screen->Width));
    b.Height = std::min(b.Height, std::max(1, screen->Height));
    b.Left = Place(b.Left, screen->Left, static_cast<int>(int64_t{screen->Left} + screen->Width), b.Width);
    b.Top = Place(b.Top, screen->Top, static_cast<int>(int64_t{screen->Top} + screen->Height), b.Height);
    return b;
}
