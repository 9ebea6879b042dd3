// Mirrors and the four geometric filters (frost, pixelate, waves, blocks).
// The filters change the bitmap they are given, in place, and leave it
// 24-bit.
#pragma once

#include <memory>

#include "image/core/VuBitmap.h"

// The source mirrored, in its own pixel format: vertical turns it upside
// down (new(x, y) = old(x, H - 1 - y)), horizontal left to right
// (new(x, y) = old(W - 1 - x, y)). New bitmap owned by the caller.
std::unique_ptr<TVuBitmap> FlipBitmap(const TVuBitmap& source, bool vertical);

// Swaps each pixel with a neighbour up to spreadX - 1 / spreadY - 1 away
// (picked at random, the generator reseeded first). Pixels never written
// keep `fillColor`, which shows as specks along the borders; the last
// column and row are never swap targets.
void FrostBitmap(TVuBitmap& bitmap, int spreadX, int spreadY, TVuColorRef fillColor);

// Fills blocks of blockW × blockH with their mean colour. The blocks are
// walked column by column, and each reaches one column and one row into
// its right and lower neighbours (both bounds inclusive), so the shared
// column and row end with the later block's colour, and that block's mean
// counts them as already filled. 1 × 1 leaves the bitmap unchanged; a
// block side below 1 counts as 1.
void PixelateBitmap(TVuBitmap& bitmap, int blockW, int blockH);

// Moves each column (vertical) or row by round(sin(i × frequency°) ×
// amplitude), halves to even, clamped to the bitmap; later writes win and
// uncovered pixels keep `fillColor`.
void WaveBitmap(TVuBitmap& bitmap, int amplitude, int frequency, TVuColorRef fillColor, bool vertical);

// Cuts the bitmap into tiles of tileW × tileH and moves each by up to
// spread - 1 pixels either way (the generator reseeded first), gaps keep
// `fillColor`. A tile side below 1 leaves the bitmap unchanged.
void BlocksBitmap(TVuBitmap& bitmap, int tileW, int tileH, TVuColorRef fillColor, int spread);
