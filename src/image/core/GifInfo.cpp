/*
 * Walks the GIF's blocks with a position-only reader and decodes no pixels. It counts image
 * descriptors and notes whether any graphic control extension sets the transparency flag. It also
 * resolves the first frame's transparent index against whichever colour table that frame uses. A
 * graphic control extension stays pending until the next image descriptor consumes it. Every break
 * out of the block loop, or the data running out, marks the result truncated; only the 0x3B
 * trailer returns without that mark.
 */
#include "image/core/GifInfo.h"

#include <cstring>

namespace {

class Reader {
public:
    explicit Reader(std::span<const uint8_t> d) : data_(d) {}
    // Byte, Word and Skip do not test bounds themselves, so each read is preceded by a Has test,
    // or for the header by the 13-byte minimum.
    bool Has(size_t n) const { return pos_ + n <= data_.size(); }
    uint8_t Byte() { return data_[pos_++]; }
    int Word()
    {
        const int v = data_[pos_] | (data_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    void Skip(size_t n) { pos_ += n; }
    size_t Pos() const { return pos_; }

    // Skips a chain of sub-blocks up to its zero terminator; false when the
    // data ends first.
    bool SkipSubBlocks()
    {
        while (Has(1)) {
            const uint8_t n = Byte();
            if (n == 0)
                return true;
            if (!Has(n))
                return false;
            Skip(n);
        }
        return false;
    }

private:
    std::span<const uint8_t> data_;
    size_t pos_ = 0;
};

// Bit 7 says a table follows, and the low three bits n give 2^(n+1) RGB entries: 0xF7 gives 3 ×
// 256 = 768 bytes, 0x80 gives 3 × 2 = 6.
size_t TableBytes(uint8_t packed)
{
    return (packed & 0x80) ? 3u * (1u << ((packed & 7) + 1)) : 0;
}

}  // namespace

TGifInfo ReadGifInfo(std::span<const uint8_t> data)
{
    TGifInfo info;
    // The 13 bytes are signature 6, width 2, height 2, packed 1, background 1 and aspect 1, which
    // covers the header reads below.
    if (data.size() < 13 || (std::memcmp(data.data(), "GIF87a", 6) != 0 && std::memcmp(data.data(), "GIF89a", 6) != 0))
        return info;
    Reader r(data);
    r.Skip(6);
    info.width = r.Word();
    info.height = r.Word();
    const uint8_t screenPacked = r.Byte();
    r.Skip(2);
    info.valid = true;
    // Kept so the first frame can read its transparent colour from the global table when it has no
    // local one.
    const size_t globalTable = r.Pos();
    const size_t globalBytes = TableBytes(screenPacked);
    if (!r.Has(globalBytes)) {
        info.truncated = true;
        return info;
    }
    r.Skip(globalBytes);

    // The graphic control extension that applies to the next frame.
    bool pendingTransparent = false;
    int pendingIndex = 0;
    while (r.Has(1)) {
        const uint8_t introducer = r.Byte();
        if (introducer == 0x3B)
            return info;
        if (introducer == 0x21) {
            if (!r.Has(1))
                break;
            const uint8_t label = r.Byte();
            // The size byte must allow packed, a 2-byte delay and the index (4 bytes). Has(6)
            // covers those five bytes plus one more; bit 0 of packed is the transparency flag.
            if (label == 0xF9 && r.Has(6) && data[r.Pos()] >= 4) {
                const uint8_t size = r.Byte();
                const uint8_t packed = r.Byte();
                r.Skip(2);
                const uint8_t index = r.Byte();
                r.Skip(size - 4u);
                pendingTransparent = (packed & 1) != 0;
                pendingIndex = index;
                if (pendingTransparent)
                    info.anyTransparent = true;
            }
            // Other extensions, and whatever follows the control block, are skipped as sub-blocks;
            // a missing terminator ends the walk as truncated.
            if (!r.SkipSubBlocks())
                break;
            continue;
        }
        // An image descriptor has left, top, width and height (8 bytes) and then its packed byte.
        if (introducer != 0x2C || !r.Has(9))
            break;
        r.Skip(8);
        const uint8_t packed = r.Byte();
        const size_t localTable = r.Pos();
        const size_t localBytes = TableBytes(packed);
        if (!r.Has(localBytes + 1))
            break;
        // The index must lie inside the table in force: index 5 needs 18 bytes, so it works with a
        // 6-entry table but not with a 2-entry one.
        if (info.frameCount == 0 && pendingTransparent) {
            const size_t table = localBytes ? localTable : globalTable;
            const size_t bytes = localBytes ? localBytes : globalBytes;
            const size_t at = static_cast<size_t>(pendingIndex) * 3;
            if (at + 3 <= bytes) {
                info.firstHasTransparent = true;
                info.firstTransparentRgb =
                    (uint32_t{data[table + at]} << 16) | (uint32_t{data[table + at + 1]} << 8) | data[table + at + 2];
            }
        }
        r.Skip(localBytes + 1);  // colour table and the LZW code size
        ++info.frameCount;
        // Resetting here makes an extension apply only to the frame right after it.
        pendingTransparent = false;
        if (!r.SkipSubBlocks())
            break;
    }
    info.truncated = true;
    return info;
}
