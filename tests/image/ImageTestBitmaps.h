// Small bitmaps for the pixel tests: every pixel distinct, so a wrong
// mapping shows.
#pragma once

#include "image/core/VuBitmap.h"

// Pixel (x, y) = blue x, green y, red 100 + x + 10 y.
inline TVuBitmap NumberedBitmap(int w, int h, TVuPixelFormat format = TVuPixelFormat::pf24bit)
{
    TVuBitmap b(w, h, format);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.SetPixel(x, y, TVuColorRef((x & 0xFF) << 16 | (y & 0xFF) << 8 | ((100 + x + 10 * y) & 0xFF)));
    return b;
}

inline TVuBitmap UniformBitmap(int w, int h, TVuColorRef color)
{
    TVuBitmap b(w, h);
    b.Fill(color);
    return b;
}
