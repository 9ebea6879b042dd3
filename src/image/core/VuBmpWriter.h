// A bitmap as the bytes of a BMP file, in its own pixel format.
#pragma once

#include <string>

#include "image/core/VuBitmap.h"

// A Windows BMP (BITMAPINFOHEADER, no compression, rows bottom-up) of
// `bitmap`: 24 bits per pixel for a 24-bit bitmap, 32 for a 32-bit one
// (the fourth byte written as it is). An empty bitmap gives an empty string.
std::string EncodeBmp(const TVuBitmap& bitmap);
