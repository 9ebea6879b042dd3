/*
 * Makes mirrored copies of bitmaps and applies four in-place filters, addressing 24-bit pixels as
 * three bytes within ScanLine rows. Frost, waves and blocks convert to 24-bit, take `source` from
 * the bitmap, fill the bitmap with the fill colour and then write pixels read from `source`, so
 * any place nothing lands on keeps the fill. Pixelate reads and writes the bitmap alone. Frost and
 * blocks reseed the shared generator before drawing offsets through Jitter.
 */
#include "image/core/VuxImageProc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "image/core/VuRandom.h"

namespace {

inline void Copy3(uint8_t* d, const uint8_t* s)
{
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
}

// Byte address of pixel (x, y) at three bytes per pixel; x is widened to size_t before the
// multiply, so a wide row does not overflow int.
inline uint8_t* At(TVuBitmap& b, int x, int y) { return b.ScanLine(y) + size_t(x) * 3; }
inline const uint8_t* At(const TVuBitmap& b, int x, int y) { return b.ScanLine(y) + size_t(x) * 3; }

}  // namespace

std::unique_ptr<TVuBitmap> FlipBitmap(const TVuBitmap& source, bool vertical)
{
    auto result = std::make_unique<TVuBitmap>(source.Width(), source.Height(), source.PixelFormat(), TVuBitmap::kUninitialised);
    const int w = source.Width(), h = source.Height();
    if (vertical) {
        // Each row is copied whole, because a vertical mirror keeps the order of pixels within a
        // row.
        for (int y = 0; y < h; ++y)
            std::memcpy(result->ScanLine(y), source.ScanLine(h - 1 - y), source.RowBytes());
        return result;
    }
    const int step = source.BytesPerPixel();
    for (int y = 0; y < h; ++y) {
        // `s` starts at the row's last pixel and steps back one pixel for each pixel written; with
        // w = 4 at 3 bytes it reads offsets 9, 6, 3, 0. Any pixel size other than 4 takes the
        // three-byte copy.
        const uint8_t* s = source.ScanLine(y) + size_t(w - 1) * step;
        uint8_t* d = result->ScanLine(y);
        if (step == 4) {
            for (int x = 0; x < w; ++x, s -= 4, d += 4)
                std::memcpy(d, s, 4);
        } else {
            for (int x = 0; x < w; ++x, s -= 3, d += 3)
                Copy3(d, s);
        }
    }
    return result;
}

void FrostBitmap(TVuBitmap& bitmap, int spreadX, int spreadY, TVuColorRef fillColor)
{
    bitmap.SetPixelFormat(TVuPixelFormat::pf24bit);
    // Every read below goes to `source`, which is taken before the fill, and every write goes to
    // `bitmap`.
    const TVuBitmap source = bitmap;
    bitmap.Fill(fillColor);
    VuRandomize();
    const int w = bitmap.Width(), h = bitmap.Height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each axis draws its own sign and size, so spreadX = 3 puts tx in x - 2 .. x + 2, and
            // a spread of 1 or less leaves tx = x.
            const int tx = Jitter(x, spreadX);
            const int ty = Jitter(y, spreadY);
            // A later swap can overwrite a pixel that an earlier swap placed. When the target is
            // skipped, (x, y) keeps whatever it holds so far: the fill or an earlier swap.
            if (tx >= 0 && tx < w - 1 && ty >= 0 && ty < h - 1) {
                Copy3(At(bitmap, x, y), At(source, tx, ty));
                Copy3(At(bitmap, tx, ty), At(source, x, y));
            }
        }
    }
}

void PixelateBitmap(TVuBitmap& bitmap, int blockW, int blockH)
{
    bitmap.SetPixelFormat(TVuPixelFormat::pf24bit);
    blockW = std::max(blockW, 1);
    blockH = std::max(blockH, 1);
    // A 1 × 1 block would only average a single pixel, and an empty bitmap has no block to walk.
    if ((blockW == 1 && blockH == 1) || bitmap.Empty())
        return;
    const int w = bitmap.Width(), h = bitmap.Height();
    // The last block can be narrower than the others: w = 10 and blockW = 4 give x ranges 0..4,
    // 4..8 and 8..9.
    for (int i = 0; i <= (w - 1) / blockW; ++i) {
        const int x0 = blockW * i, x1 = std::min(blockW * (i + 1), w - 1);
        for (int j = 0; j <= (h - 1) / blockH; ++j) {
            const int y0 = blockH * j, y1 = std::min(blockH * (j + 1), h - 1);
            uint64_t sb = 0, sg = 0, sr = 0;
            for (int y = y0; y <= y1; ++y) {
                const uint8_t* p = At(bitmap, x0, y);
                for (int x = x0; x <= x1; ++x, p += 3) {
                    sb += p[0];
                    sg += p[1];
                    sr += p[2];
                }
            }
            // x0 never exceeds w - 1 and x1 >= x0, and the same holds for y, so count is at least
            // 1.
            const uint64_t count = uint64_t(x1 - x0 + 1) * uint64_t(y1 - y0 + 1);
            // Integer division rounds down, so a block of 254 and 255 gets 254.
            const uint8_t mean[3] = {uint8_t(sb / count), uint8_t(sg / count), uint8_t(sr / count)};
            for (int y = y0; y <= y1; ++y) {
                uint8_t* p = At(bitmap, x0, y);
                for (int x = x0; x <= x1; ++x, p += 3)
                    Copy3(p, mean);
            }
        }
    }
}

void WaveBitmap(TVuBitmap& bitmap, int amplitude, int frequency, TVuColorRef fillColor, bool vertical)
{
    bitmap.SetPixelFormat(TVuPixelFormat::pf24bit);
    const TVuBitmap source = bitmap;
    bitmap.Fill(fillColor);
    const int w = bitmap.Width(), h = bitmap.Height();
    // The shift depends on the column (vertical) or the row only; lrint
    // rounds halves to even in the default rounding mode.
    const int count = vertical ? w : h;
    std::vector<int> shift(size_t(std::max(count, 0)));
    // i × frequency is taken in degrees and converted to radians. With amplitude 10 and frequency
    // 30, i = 1 gives sin 30° × 10 = 5.
    for (int i = 0; i < count; ++i)
        shift[size_t(i)] = int(std::lrint(std::sin(i * std::numbers::pi / 180.0 * frequency) * amplitude));
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = source.ScanLine(y);
        // Each source pixel is pushed to its shifted place. With h = 100, y = 98 and a shift of 5,
        // the pixel lands on row 99.
        for (int x = 0; x < w; ++x, s += 3) {
            if (vertical) {
                const int ty = std::clamp(shift[size_t(x)] + y, 0, h - 1);
                Copy3(At(bitmap, x, ty), s);
            } else {
                const int tx = std::clamp(shift[size_t(y)] + x, 0, w - 1);
                Copy3(At(bitmap, tx, y), s);
            }
        }
    }
}

void BlocksBitmap(TVuBitmap& bitmap, int tileW, int tileH, TVuColorRef fillColor, int spread)
{
    bitmap.SetPixelFormat(TVuPixelFormat::pf24bit);
    // A picture under 10 pixels on a side has no tiles to move.
    if (tileW < 1 || tileH < 1 || bitmap.Empty())
        return;
    const TVuBitmap source = bitmap;
    bitmap.Fill(fillColor);
    VuRandomize();
    const int w = bitmap.Width(), h = bitmap.Height();
    // Tile origins step by the tile size. The last tile in each direction can reach past the edge
    // and is clipped below.
    for (int i = 0; i <= (w - 1) / tileW; ++i) {
        for (int j = 0; j <= (h - 1) / tileH; ++j) {
            const int sx = tileW * i, sy = tileH * j;
            const int ty = Jitter(sy, spread);
            const int tx = Jitter(sx, spread);
            // Clip the tile to the source and its moved place to the bitmap.
            const int left = std::max(0, -tx), top = std::max(0, -ty);
            // These are tile-local end bounds: the tile size, what remains of the source past sx,
            // and what remains of the bitmap past tx. For example, w = 100, tileW = 30, sx = 90
            // and tx = 95 give right = min(30, 10, 5) = 5.
            const int right = std::min({tileW, w - sx, w - tx});
            const int bottom = std::min({tileH, h - sy, h - ty});
            // A tile moved wholly off the bitmap has nothing left to copy.
            if (right <= left || bottom <= top)
                continue;
            // The kept part of a tile row is contiguous in both bitmaps, so it takes one memcpy.
            // Tiles written later overwrite earlier ones where they overlap.
            const size_t bytes = size_t(right - left) * 3;
            for (int r = top; r < bottom; ++r)
                std::memcpy(At(bitmap, tx + left, ty + r), At(source, sx + left, sy + r), bytes);
        }
    }
}
