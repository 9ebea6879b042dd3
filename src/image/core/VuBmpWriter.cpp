/*
 * Serialises a bitmap as a BMP: a 14-byte file header and a 40-byte info header written
 * little-endian through Put16 and Put32, then the pixel rows from bottom to top. The bitmap's rows
 * are already padded to 4 bytes the way BMP needs, so each one is appended exactly as stored,
 * padding included.
 */
#include "image/core/VuBmpWriter.h"

namespace {

void Put16(std::string& s, uint32_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8 & 0xFF);
}

void Put32(std::string& s, uint32_t v)
{
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

constexpr uint32_t kHeaders = 14 + 40;
constexpr uint32_t kPixelsPerMetre = 2835;  // 72 dots per inch

}  // namespace

std::string EncodeBmp(const TVuBitmap& bitmap)
{
    if (bitmap.Empty())
        return {};
    // For a 5 × 2 24-bit bitmap: 16 × 2 = 32 bytes of pixels, giving a file of 54 + 32 = 86 bytes.
    const uint32_t imageBytes = uint32_t(bitmap.RowBytes() * size_t(bitmap.Height()));
    std::string s;
    s.reserve(kHeaders + imageBytes);
    s += "BM";
    Put32(s, kHeaders + imageBytes);
    Put32(s, 0);  // reserved
    Put32(s, kHeaders);
    Put32(s, 40);
    Put32(s, uint32_t(bitmap.Width()));
    Put32(s, uint32_t(bitmap.Height()));  // positive: bottom row first
    Put16(s, 1);
    Put16(s, bitmap.PixelFormat() == TVuPixelFormat::pf24bit ? 24 : 32);
    Put32(s, 0);  // no compression
    Put32(s, imageBytes);
    Put32(s, kPixelsPerMetre);
    Put32(s, kPixelsPerMetre);
    Put32(s, 0);
    Put32(s, 0);
    // A positive height in the header means the file holds the bottom row first, so rows are
    // written from the last up.
    for (int y = bitmap.Height() - 1; y >= 0; --y)
        s.append(reinterpret_cast<const char*>(bitmap.ScanLine(y)), bitmap.RowBytes());
    return s;
}
