/*
 * Reads the header fields in order through TImgByteReader and tests Failed once for the whole
 * group, because short reads return zeros. After validating the header, it expands the 768-byte
 * palette into 256 RGB colours. Each pixel byte then looks up its colour in that table.
 */
#include "image/core/ImgAutodesk.h"

#include "image/core/ImgBytes.h"

namespace {

constexpr uint16_t kSignature = 0x9119;
constexpr size_t kPaletteSize = 768;

TImgReadResult Fail(const char* why) {
    TImgReadResult r;
    r.Error = std::string("Damaged Autodesk image: ") + why;
    return r;
}

// Animator keeps 6-bit palette levels; 63 must become 255.
uint32_t Level6(uint8_t v) {
    v &= 0x3F;
    // Copying the top two bits into the low ones spans 0..255: 63 gives 252 | 3 = 255 and 32 gives
    // 128 | 2 = 130.
    return uint32_t(v << 2 | v >> 4);
}

} // namespace

TImgReadResult ReadAutodeskImage(std::span<const uint8_t> file) {
    TImgByteReader in(file);
    const uint16_t signature = in.U16LE();
    const uint16_t width = in.U16LE();
    const uint16_t height = in.U16LE();
    in.Skip(4); // position of the cel on the screen
    const uint8_t depth = in.U8();
    const uint8_t compression = in.U8();
    in.Skip(4 + 16); // stored size (often 0) and reserved bytes
    if (in.Failed()) return Fail("the header is incomplete");
    if (signature != kSignature) return Fail("no Animator signature");
    if (depth != 8) return Fail("only 8 bits a pixel are defined");
    if (compression != 0) return Fail("unknown compression");
    if (!ImgSizeAcceptable(width, height)) return Fail("the declared size is not possible");

    const auto palette = in.Bytes(kPaletteSize);
    if (in.Failed()) return Fail("the palette is incomplete");
    // Both factors are 16-bit values multiplied in size_t, and ImgSizeAcceptable has already
    // bounded the product.
    const size_t count = size_t(width) * height;
    const auto indices = in.Bytes(count);
    if (in.Failed()) return Fail("the picture data ends early");

    uint32_t colors[256];
    // A successful palette read guarantees 768 bytes, and byte indices can only address entries
    // 0..255.
    for (int i = 0; i < 256; ++i)
        colors[i] = ImgRgb(Level6(palette[i * 3]), Level6(palette[i * 3 + 1]), Level6(palette[i * 3 + 2]));

    TImgReadResult r;
    r.Raster.Width = width;
    r.Raster.Height = height;
    r.Raster.Pixels.resize(count);
    for (size_t i = 0; i < count; ++i) r.Raster.Pixels[i] = colors[indices[i]];
    return r;
}
