// A decoded bitmap as the readers of image/core and the decoder helper hand
// it on: 32-bit pixels, row after row from the top, no padding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// One pixel is 0xAARRGGBB in a uint32_t (the byte order of QImage's
// Format_ARGB32 on a little-endian machine), alpha not premultiplied.
struct TImgRaster {
    int Width = 0;
    int Height = 0;
    bool HasAlpha = false;          // false: every alpha byte is 0xFF
    std::vector<uint32_t> Pixels;   // Width * Height entries
};

// What one of our own readers returns: a raster, or an error text that the
// viewer shows as it stands (Error is empty exactly when decoding worked).
struct TImgReadResult {
    TImgRaster Raster;
    std::string Error;
    bool Ok() const { return Error.empty(); }
};

// Largest picture any reader accepts: 16384 x 16384 pixels fit, a declared
// size beyond this is treated as damage before a byte is allocated. The
// fuzz targets set a smaller bound, so that time goes to parsing rather
// than to filling large canvases under the sanitizers.
#ifdef PEEKWELL_FUZZ_MAX_PIXELS
inline constexpr int64_t kImgMaxPixels = PEEKWELL_FUZZ_MAX_PIXELS;
#else
inline constexpr int64_t kImgMaxPixels = int64_t(16384) * 16384;
#endif
inline constexpr int kImgMaxSide = 65535;

// True when width x height is a size a reader may allocate.
inline bool ImgSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kImgMaxSide && height <= kImgMaxSide &&
           width * height <= kImgMaxPixels;
}

// Opaque pixel from 8-bit channels.
inline constexpr uint32_t ImgRgb(uint32_t r, uint32_t g, uint32_t b) {
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}
