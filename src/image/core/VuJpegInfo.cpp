/*
 * Reads a JPEG's marker segments without decoding them, by a bounded walk from the start-of-image
 * marker to the first scan. ReadJpegInfo collects the quantisation tables and the frame header. It
 * then estimates the encoder quality by comparing the file's tables with the Annex K tables scaled
 * for each quality from 100 down. FindOrientation follows the EXIF block's TIFF header to the
 * orientation entry of its first directory. JpegExifOrientation reads that entry, and
 * ResetJpegExifOrientation overwrites it in place.
 */
#include "image/core/VuJpegInfo.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>

namespace {

// The example tables of the JPEG standard (Annex K), natural order.
constexpr uint16_t kLumaTable[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
constexpr uint16_t kChromaTable[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Position in natural order of the k-th coefficient in zigzag order, the
// order tables are stored in.
constexpr uint8_t kNaturalOrder[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct TMarker {
    uint8_t code;
    size_t body;    // offset of the segment's content (after the length)
    size_t length;  // content length
};

// Walks the segments from the start of the image to the first scan,
// calling `visit` for each; stops at the first inconsistency.
template <typename Visit>
bool WalkMarkers(std::string_view b, Visit visit)
{
    const auto u8 = [&](size_t i) { return uint8_t(b[i]); };
    if (b.size() < 4 || u8(0) != 0xFF || u8(1) != 0xD8)
        return false;
    size_t i = 2;
    // Each step needs a marker and two length bytes, so four bytes must remain. Data that runs out
    // before a scan makes the walk fail.
    while (i + 4 <= b.size()) {
        if (u8(i) != 0xFF)
            return false;
        const uint8_t code = u8(i + 1);
        if (code == 0xFF) {  // fill byte
            // A fill byte is skipped one byte at a time, so the next 0xFF pairs with the code
            // after it.
            ++i;
            continue;
        }
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {  // no length
            i += 2;
            continue;
        }
        // The big-endian length counts its own two bytes, so the content is len - 2 bytes starting
        // at i + 4.
        const size_t len = size_t(u8(i + 2)) << 8 | u8(i + 3);
        if (len < 2 || i + 2 + len > b.size())
            return false;
        // A visitor that returns false ends the walk, and the walk still returns true.
        if (!visit(TMarker{code, i + 4, len - 2}))
            return true;
        if (code == 0xDA || code == 0xD9)
            return true;
        i += 2 + len;
    }
    return false;
}

// The scale factor (percent) an IJG-style encoder applies for `quality`.
int QualityScale(int quality)
{
    quality = std::clamp(quality, 1, 100);
    // Below 50 the factor is 5000/q, so q=10 gives 500. From 50 up it falls linearly: q=50 gives
    // 100 (tables unchanged), q=75 gives 50 and q=100 gives 0.
    return quality < 50 ? 5000 / quality : 200 - quality * 2;
}

// The offset of the orientation entry's value in an EXIF segment's
// content, with its byte order; nullopt when there is none.
struct TOrientationField {
    size_t offset;
    bool bigEndian;
};
std::optional<TOrientationField> FindOrientation(std::string_view b, const TMarker& m)
{
    // The content must start with the six-byte EXIF header and hold the eight-byte TIFF header
    // after it, so the reads below stay inside the segment.
    if (m.code != 0xE1 || m.length < 14 || b.substr(m.body, 6) != std::string_view("Exif\0\0", 6))
        return std::nullopt;
    const size_t tiff = m.body + 6;
    const size_t end = m.body + m.length;
    const bool be = b[tiff] == 'M';
    if (!be && b[tiff] != 'I')
        return std::nullopt;
    const auto rd16 = [&](size_t at) -> unsigned {
        const unsigned x = uint8_t(b[at]), y = uint8_t(b[at + 1]);
        return be ? (x << 8 | y) : (y << 8 | x);
    };
    const auto rd32 = [&](size_t at) -> uint64_t {
        return be ? (uint64_t(rd16(at)) << 16 | rd16(at + 2)) : (uint64_t(rd16(at + 2)) << 16 | rd16(at));
    };
    if (tiff + 8 > end || rd16(tiff + 2) != 42)
        return std::nullopt;
    // The directory offset counts from the TIFF header. Computing it in 64 bits keeps a huge
    // offset from wrapping to below end.
    const uint64_t ifd = tiff + rd32(tiff + 4);
    if (ifd + 2 > end)
        return std::nullopt;
    const unsigned count = rd16(size_t(ifd));
    for (unsigned k = 0; k < count; ++k) {
        // Each entry is 12 bytes: tag, type, count, then the value at +8. A truncated directory
        // ends the search.
        const size_t entry = size_t(ifd) + 2 + size_t(k) * 12;
        if (entry + 12 > end)
            break;
        if (rd16(entry) == 0x0112 && rd16(entry + 2) == 3)  // orientation, SHORT
            return TOrientationField{entry + 8, be};
    }
    return std::nullopt;
}

}  // namespace

void ScaledQuantTable(int quality, bool chroma, uint16_t out[64])
{
    const int scale = QualityScale(quality);
    const uint16_t* base = chroma ? kChromaTable : kLumaTable;
    for (int i = 0; i < 64; ++i)
        out[i] = uint16_t(std::clamp((base[i] * scale + 50) / 100, 1, 255));
}

TVuJpegInfo ReadJpegInfo(std::string_view b)
{
    TVuJpegInfo info;
    uint16_t tables[4][64];
    bool have[4] = {};
    bool frame = false;
    const bool walked = WalkMarkers(b, [&](const TMarker& m) {
        if (m.code == 0xDB) {  // quantisation tables, possibly several per segment
            size_t p = m.body;
            const size_t end = m.body + m.length;
            while (p < end) {
                // The high nibble is the precision (nonzero means 16-bit entries and 128 bytes)
                // and the low nibble is the slot. A slot above 3, or a table running past the
                // segment, ends the walk.
                const uint8_t pq = uint8_t(b[p]) >> 4, tq = uint8_t(b[p]) & 15;
                const size_t size = pq ? 128 : 64;
                if (tq > 3 || p + 1 + size > end)
                    return false;
                for (int k = 0; k < 64; ++k) {
                    const size_t at = p + 1 + (pq ? 2 * size_t(k) : size_t(k));
                    const uint16_t v = pq ? uint16_t(uint8_t(b[at]) << 8 | uint8_t(b[at + 1])) : uint8_t(b[at]);
                    // Tables are stored in zigzag order and written here in natural order. A later
                    // table in the same slot replaces an earlier one.
                    tables[tq][kNaturalOrder[k]] = v;
                }
                have[tq] = true;
                p += 1 + size;
            }
        } else if (m.code >= 0xC0 && m.code <= 0xCF && m.code != 0xC4 && m.code != 0xC8 && m.code != 0xCC) {
            // Frame headers are this range without 0xC4, 0xC8 and 0xCC. Their content is a
            // precision byte, then the height and the width, two bytes each, big-endian.
            if (m.length < 5)
                return false;
            frame = true;
            info.progressive = m.code == 0xC2 || m.code == 0xC6 || m.code == 0xCA || m.code == 0xCE;
            info.height = uint8_t(b[m.body + 1]) << 8 | uint8_t(b[m.body + 2]);
            info.width = uint8_t(b[m.body + 3]) << 8 | uint8_t(b[m.body + 4]);
        }
        return true;
    });
    info.valid = walked && frame;
    if (!info.valid || !have[0])
        return info;

    long best = LONG_MAX;
    // Slot 0 is taken as luminance and slot 1 as chrominance. An IJG file made at quality 75 gives
    // a diff of 0 at q = 75, which stops the search.
    for (int q = 100; q >= 1; --q) {
        uint16_t luma[64], chroma[64];
        ScaledQuantTable(q, false, luma);
        ScaledQuantTable(q, true, chroma);
        long diff = 0;
        for (int i = 0; i < 64; ++i) {
            diff += std::labs(long(luma[i]) - tables[0][i]);
            if (have[1])
                diff += std::labs(long(chroma[i]) - tables[1][i]);
        }
        // Ties (only at the clamped extremes) go to the higher quality.
        if (diff < best) {
            best = diff;
            info.quality = q;
        }
        if (diff == 0)
            break;
    }
    return info;
}

int JpegExifOrientation(std::string_view b)
{
    int orientation = 1;
    WalkMarkers(b, [&](const TMarker& m) {
        if (const auto field = FindOrientation(b, m)) {
            const unsigned x = uint8_t(b[field->offset]), y = uint8_t(b[field->offset + 1]);
            const unsigned v = field->bigEndian ? (x << 8 | y) : (y << 8 | x);
            if (v >= 1 && v <= 8)
                orientation = int(v);
            // The first orientation entry ends the walk even when its value is outside 1..8; the
            // result then stays 1.
            return false;
        }
        return true;
    });
    return orientation;
}

bool ResetJpegExifOrientation(std::string& bytes)
{
    bool found = false;
    const std::string_view b(bytes);
    WalkMarkers(b, [&](const TMarker& m) {
        if (const auto field = FindOrientation(b, m)) {
            // Writes 1 in the file's byte order: 00 01 for big-endian, 01 00 for little-endian.
            // The write changes characters in place, so b still views the same bytes.
            bytes[field->offset] = field->bigEndian ? 0 : 1;
            bytes[field->offset + 1] = field->bigEndian ? 1 : 0;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}
