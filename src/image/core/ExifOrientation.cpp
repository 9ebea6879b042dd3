/*
 * Finds the EXIF orientation value by walking the first TIFF directory, and returns 1, the normal
 * orientation, for anything malformed, truncated or missing.
 */
#include "image/core/ExifOrientation.h"

#include <cstring>

namespace {

// Assembles an unsigned value from 2 or 4 bytes in the given byte order; every caller checks the
// bounds before reading.
uint32_t Read(std::span<const uint8_t> d, size_t at, int bytes, bool bigEndian)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        const uint32_t b = d[at + static_cast<size_t>(i)];
        v |= bigEndian ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
    }
    return v;
}

}  // namespace

int ExifOrientation(std::span<const uint8_t> tiff)
{
    if (tiff.size() < 8)
        return 1;
    bool big;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        big = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        big = true;
    else
        return 1;
    if (Read(tiff, 2, 2, big) != 42)
        return 1;
    // The offset of the first directory, counted from the start of the TIFF data; at least its
    // two-byte entry count must fit in the data.
    const size_t ifd = Read(tiff, 4, 4, big);
    if (ifd > tiff.size() || tiff.size() - ifd < 2)
        return 1;
    const size_t count = Read(tiff, ifd, 2, big);
    for (size_t i = 0; i < count; ++i) {
        // Each entry is 12 bytes: tag, type, count, then a 4-byte value field.
        const size_t entry = ifd + 2 + i * 12;
        if (entry + 12 > tiff.size())
            return 1;
        if (Read(tiff, entry, 2, big) != 0x0112)
            continue;
        // A SHORT held in the first two bytes of the value field.
        if (Read(tiff, entry + 2, 2, big) != 3)
            return 1;
        const uint32_t value = Read(tiff, entry + 8, 2, big);
        // Values outside 1..8 fall back to 1.
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

int ExifOrientationFromApp1(std::span<const uint8_t> app1)
{
    // An APP1 EXIF payload starts with "Exif" followed by two zero bytes, and the TIFF data begins
    // right after these six bytes.
    if (app1.size() < 6 || std::memcmp(app1.data(), "Exif\0\0", 6) != 0)
        return 1;
    return ExifOrientation(app1.subspan(6));
}
