#include "image/core/VuxBitmapProc.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

void Require24(const TVuBitmap& source)
{
    if (source.PixelFormat() != TVuPixelFormat::pf24bit)
        throw std::logic_error("Invalid pixel format");
}

// A quarter turn writes one column of the source into each row of the
// result. Done row by row that touches a new cache line for every pixel,
// so the result is filled in square tiles whose source rows stay cached.
constexpr int kTile = 64;

// Fills `out` (H wide, W high) so that out(x, y) = in(sourceX(x, y), sourceY(x, y)),
// where for a quarter turn the source row depends only on x and the source
// column only on y.
template <typename RowOf, typename ColumnOf>
void TurnTiled(const TVuBitmap& in, TVuBitmap& out, RowOf rowOf, ColumnOf columnOf)
{
    const int outW = out.Width(), outH = out.Height();
    std::vector<const uint8_t*> rows(static_cast<size_t>(outW));
    for (int x = 0; x < outW; ++x)
        rows[size_t(x)] = in.ScanLine(rowOf(x));
    for (int y0 = 0; y0 < outH; y0 += kTile) {
        const int y1 = std::min(y0 + kTile, outH);
        for (int x0 = 0; x0 < outW; x0 += kTile) {
            const int x1 = std::min(x0 + kTile, outW);
            for (int y = y0; y < y1; ++y) {
                const size_t column = size_t(columnOf(y)) * 3;
                uint8_t* d = out.ScanLine(y) + size_t(x0) * 3;
                for (int x = x0; x < x1; ++x, d += 3) {
                    const uint8_t* s = rows[size_t(x)] + column;
                    d[0] = s[0];
                    d[1] = s[1];
                    d[2] = s[2];
                }
            }
        }
    }
}

}  // namespace

std::unique_ptr<TVuBitmap> RotateBitmapCW(const TVuBitmap& source)
{
    Require24(source);
    const int w = source.Width(), h = source.Height();
    auto result = std::make_unique<TVuBitmap>(h, w, TVuPixelFormat::pf24bit, TVuBitmap::kUninitialised);
    TurnTiled(source, *result, [h](int x) { return h - 1 - x; }, [](int y) { return y; });
    return result;
}

std::unique_ptr<TVuBitmap> RotateBitmapCCW(const TVuBitmap& source)
{
    Require24(source);
    const int w = source.Width(), h = source.Height();
    auto result = std::make_unique<TVuBitmap>(h, w, TVuPixelFormat::pf24bit, TVuBitmap::kUninitialised);
    TurnTiled(source, *result, [](int x) { return x; }, [w](int y) { return w - 1 - y; });
    return result;
}

std::unique_ptr<TVuBitmap> GrayscaleBitmap(const TVuBitmap& source, TVuColorRef keepColor)
{
    Require24(source);
    auto result = std::make_unique<TVuBitmap>(source.Width(), source.Height(), TVuPixelFormat::pf24bit, TVuBitmap::kUninitialised);
    // The weights times every byte value, so a pixel costs three look-ups.
    std::array<uint16_t, 256> wb{}, wg{}, wr{};
    for (int v = 0; v < 256; ++v) {
        wb[size_t(v)] = uint16_t(28 * v);
        wg[size_t(v)] = uint16_t(151 * v);
        wr[size_t(v)] = uint16_t(77 * v);
    }
    const bool keep = keepColor != clNoneColor;
    const uint8_t kb = uint8_t(keepColor >> 16), kg = uint8_t(keepColor >> 8), kr = uint8_t(keepColor);
    const int w = source.Width();
    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* s = source.ScanLine(y);
        uint8_t* d = result->ScanLine(y);
        for (int x = 0; x < w; ++x, s += 3, d += 3) {
            if (keep && s[0] == kb && s[1] == kg && s[2] == kr) {
                d[0] = s[0];
                d[1] = s[1];
                d[2] = s[2];
                continue;
            }
            // The weights sum to 256, so the shift keeps the result in 0..255.
            const uint8_t grey = uint8_t((wb[s[0]] + wg[s[1]] + wr[s[2]]) >> 8);
            d[0] = d[1] = d[2] = grey;
        }
    }
    return result;
}

std::unique_ptr<TVuBitmap> NegativeBitmap(const TVuBitmap& source)
{
    Require24(source);
    auto result = std::make_unique<TVuBitmap>(source.Width(), source.Height(), TVuPixelFormat::pf24bit, TVuBitmap::kUninitialised);
    const size_t used = size_t(source.Width()) * 3;
    for (int y = 0; y < source.Height(); ++y) {
        const uint8_t* s = source.ScanLine(y);
        uint8_t* d = result->ScanLine(y);
        for (size_t i = 0; i < used; ++i)
            d[i] = uint8_t(255 - s[i]);
    }
    return result;
}
