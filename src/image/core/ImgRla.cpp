#include "image/core/ImgRla.h"

#include <vector>

#include "image/core/ImgBytes.h"

namespace {

constexpr size_t kHeaderSize = 740;
constexpr size_t kChannelBitsAt = 656;

TImgReadResult Fail(const char* why) {
    TImgReadResult r;
    r.Error = std::string("Damaged Alias/Wavefront image: ") + why;
    return r;
}

// Expands one channel's run-length data into `row` (one byte a pixel, the
// high byte of 16-bit values). False when the data ends early or a run
// goes past the row.
bool DecodeChannel(std::span<const uint8_t> packed, int bytesPerValue, std::vector<uint8_t>& row) {
    size_t in = 0, out = 0;
    const size_t width = row.size();
    const size_t step = size_t(bytesPerValue);
    while (out < width) {
        if (in >= packed.size()) return false;
        const int count = int8_t(packed[in++]);
        if (count >= 0) {
            const size_t n = size_t(count) + 1;
            if (in + step > packed.size() || n > width - out) return false;
            const uint8_t v = packed[in];
            in += step;
            for (size_t i = 0; i < n; ++i) row[out++] = v;
        } else {
            const size_t n = size_t(-count);
            if (n * step > packed.size() - in || n > width - out) return false;
            for (size_t i = 0; i < n; ++i, in += step) row[out++] = packed[in];
        }
    }
    return true;
}

} // namespace

TImgReadResult ReadRlaImage(std::span<const uint8_t> file) {
    TImgByteReader in(file);
    in.Skip(8); // full window; the picture is the active window
    const int left = in.I16BE(), right = in.I16BE(), bottom = in.I16BE(), top = in.I16BE();
    in.Skip(2); // frame
    const int storage = in.I16BE();
    const int colorChannels = in.I16BE();
    const int matteChannels = in.I16BE();
    in.Seek(kChannelBitsAt);
    const int channelBits = in.I16BE();
    in.Skip(2); // matte type
    const int matteBits = in.I16BE();
    if (in.Failed() || file.size() < kHeaderSize) return Fail("the header is incomplete");

    const int64_t width = int64_t(right) - left + 1;
    const int64_t height = int64_t(top) - bottom + 1;
    if (!ImgSizeAcceptable(width, height)) return Fail("the declared size is not possible");
    if (colorChannels != 1 && colorChannels != 3) return Fail("only grey or RGB pictures can be shown");
    if (matteChannels < 0 || matteChannels > 8) return Fail("the number of matte channels is not possible");
    // Storage type 4 marks floating-point channels; bits 0 in old files means 8.
    const int bits = channelBits == 0 ? 8 : channelBits;
    const int mBits = matteBits == 0 ? bits : matteBits;
    if (storage == 4 || (bits != 8 && bits != 16) || (matteChannels > 0 && mBits != 8 && mBits != 16))
        return Fail("only 8- and 16-bit channels can be shown");
    // The offset table alone needs 4 bytes a row: a huge height in a small
    // file is damage, found before any allocation.
    if (uint64_t(height) * 4 > file.size() - kHeaderSize) return Fail("the row table ends early");

    const size_t w = size_t(width), h = size_t(height);
    const int drawn = colorChannels + (matteChannels > 0 ? 1 : 0);
    // Every row of every drawn channel needs its length and at least two
    // bytes per 128 pixels: a width the file cannot hold is refused before
    // the picture is allocated.
    const uint64_t leastRow = uint64_t(drawn) * (2 + 2 * ((w + 127) / 128));
    if (leastRow * h > file.size() - kHeaderSize - 4 * h) return Fail("the rows are shorter than the declared width");
    std::vector<uint32_t> offsets(h);
    in.Seek(kHeaderSize);
    for (auto& o : offsets) o = in.U32BE();

    TImgReadResult r;
    r.Raster.Width = int(width);
    r.Raster.Height = int(height);
    r.Raster.HasAlpha = matteChannels > 0;
    r.Raster.Pixels.resize(w * h);
    std::vector<uint8_t> planes[4];
    for (auto& p : planes) p.assign(w, 0xFF);

    for (size_t y = 0; y < h; ++y) {
        in.Seek(offsets[y]);
        for (int c = 0; c < drawn; ++c) {
            const uint16_t length = in.U16BE();
            const auto packed = in.Bytes(length);
            if (in.Failed()) return Fail("a row lies outside the file");
            const int bytes = (c < colorChannels ? bits : mBits) / 8;
            if (!DecodeChannel(packed, bytes, planes[c])) return Fail("a row's run-length data is broken");
        }
        // Rows are stored bottom first.
        uint32_t* out = r.Raster.Pixels.data() + (h - 1 - y) * w;
        for (size_t x = 0; x < w; ++x) {
            const uint32_t red = planes[0][x];
            const uint32_t green = colorChannels == 3 ? planes[1][x] : red;
            const uint32_t blue = colorChannels == 3 ? planes[2][x] : red;
            const uint32_t alpha = matteChannels > 0 ? planes[colorChannels][x] : 0xFF;
            out[x] = alpha << 24 | red << 16 | green << 8 | blue;
        }
    }
    return r;
}
