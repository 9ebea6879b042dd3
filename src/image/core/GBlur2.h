// Gaussian blur of 24-bit bitmaps: one pass along the rows, one along the
// columns, each with the same trimmed kernel.
#pragma once

#include <vector>

#include "image/core/VuBitmap.h"

// The kernel of `radius`: weights[i] is the weight at offset i - size,
// i = 0 .. 2 × size. The Gaussian exp(-(k / radius)² / 2) over -100..100 is
// normalised, then the outermost weights are dropped pairwise while the
// dropped part stays under 1/510 (half a grey level), and the rest is
// normalised again. Single precision, as the weights are stored.
struct TVuBlurKernel {
    int size = 0;
    std::vector<float> weights;
};
TVuBlurKernel BuildBlurKernel(double radius);

// Blurs `bitmap` in place with radius `radius` (edge pixels repeat beyond
// the border). Sums are taken in double precision and truncated to 0..255.
// Throws std::runtime_error("GBlur может работать только с 24-битными
// изображениями") unless the bitmap is 24-bit. A radius that is not
// positive leaves the bitmap unchanged.
void GBlur(TVuBitmap& bitmap, double radius);
