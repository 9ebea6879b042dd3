// Quarter turns, greyscale and negative of 24-bit bitmaps. Each returns a
// new bitmap owned by the caller and leaves the source as it was.
#pragma once

#include <memory>

#include "image/core/VuBitmap.h"

// The source turned a quarter clockwise: Height wide, Width high;
// new(x, y) = old(y, H - 1 - x), so the source's bottom-left pixel comes to
// the top-left. Throws std::logic_error("Invalid pixel format") unless the
// source is 24-bit.
std::unique_ptr<TVuBitmap> RotateBitmapCW(const TVuBitmap& source);

// The source turned a quarter counter-clockwise: new(x, y) = old(W - 1 - y, x),
// so the source's top-right pixel comes to the top-left. Same error as above.
std::unique_ptr<TVuBitmap> RotateBitmapCCW(const TVuBitmap& source);

// Every pixel grey := (28 B + 151 G + 77 R) >> 8 on all three bytes, except
// pixels equal to `keepColor` (0x00BBGGRR), which stay as they are;
// clNoneColor keeps none. Same error as above.
std::unique_ptr<TVuBitmap> GrayscaleBitmap(const TVuBitmap& source, TVuColorRef keepColor = clNoneColor);

// Every byte v becomes 255 - v. Same error as above.
std::unique_ptr<TVuBitmap> NegativeBitmap(const TVuBitmap& source);
