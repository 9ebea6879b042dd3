#include "image/core/ImgCut.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/core/ImgBytes.h"

namespace {

TImgReadResult Fail(const char* why) {
    TImgReadResult r;
    r.Error = std::string("Damaged Dr. Halo image: ") + why;
    return r;
}

// The palette's colours; false when it is not a Dr. Halo palette or ends
// early.
bool ReadPalette(std::span<const uint8_t> pal, uint32_t (&colors)[256], int& count) {
    if (pal.size() < 40 || pal[0] != 'A' || pal[1] != 'H') return false;
    TImgByteReader in(pal);
    in.Skip(2 + 2 + 2 + 1 + 1 + 2 + 2);
    const int maxIndex = in.U16LE();
    const uint32_t maxLevel[3] = {in.U16LE(), in.U16LE(), in.U16LE()};
    in.Skip(20);
    count = std::min(maxIndex + 1, 256);
    for (int i = 0; i < count; ++i) {
        if (in.Pos() % 512 > 512 - 6) in.Seek((in.Pos() / 512 + 1) * 512);
        uint32_t rgb[3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t level = in.U16LE();
            const uint32_t most = maxLevel[c] == 0 ? 255 : maxLevel[c];
            rgb[c] = std::min<uint32_t>(255, (level * 255 + most / 2) / most);
        }
        colors[i] = ImgRgb(rgb[0], rgb[1], rgb[2]);
    }
    return !in.Failed();
}

} // namespace

TImgReadResult ReadCutImage(std::span<const uint8_t> file, std::span<const uint8_t> palette) {
    TImgByteReader in(file);
    const int width = in.U16LE(), height = in.U16LE();
    in.Skip(2);
    if (in.Failed()) return Fail("the header is incomplete");
    if (!ImgSizeAcceptable(width, height)) return Fail("the declared size is not possible");
    // Each row needs at least its byte count: a height the file cannot hold
    // is refused before the picture is allocated; so is a width its rows
    // cannot (a packet gives at most 127 pixels for 2 bytes).
    if (uint64_t(height) * 2 > in.Left()) return Fail("the rows end early");
    if (uint64_t(width + 126) / 127 * 2 * height > in.Left()) return Fail("the rows end early");

    std::vector<uint8_t> indices(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const uint16_t count = in.U16LE();
        const auto row = in.Bytes(count);
        if (in.Failed()) return Fail("the rows end early");
        uint8_t* out = indices.data() + size_t(y) * width;
        size_t at = 0, x = 0;
        while (at < row.size()) {
            const uint8_t packet = row[at++];
            if (packet == 0) break;
            const size_t n = packet & 0x7F;
            if (n > size_t(width) - x) return Fail("a run goes past the row");
            if (packet & 0x80) {
                if (at >= row.size()) return Fail("a run lacks its value");
                std::memset(out + x, row[at++], n);
            } else {
                if (n > row.size() - at) return Fail("a row's data ends early");
                std::memcpy(out + x, row.data() + at, n);
                at += n;
            }
            x += n;
        }
        if (x != size_t(width)) return Fail("a row is shorter than the picture");
    }

    uint32_t colors[256];
    int count = 0;
    if (!palette.empty() && !ReadPalette(palette, colors, count)) return Fail("its palette file is damaged");
    if (count == 0) {
        // No palette: grey levels over the indices used, so a picture of a
        // few colours is not drawn nearly black.
        const int most = std::max<int>(1, *std::max_element(indices.begin(), indices.end()));
        for (int i = 0; i < 256; ++i) {
            const uint32_t v = uint32_t(std::min(255, i * 255 / most));
            colors[i] = ImgRgb(v, v, v);
        }
        count = 256;
    }
    for (int i = count; i < 256; ++i) colors[i] = ImgRgb(0, 0, 0);

    TImgReadResult r;
    r.Raster.Width = width;
    r.Raster.Height = height;
    r.Raster.Pixels.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) r.Raster.Pixels[i] = colors[indices[i]];
    return r;
}
