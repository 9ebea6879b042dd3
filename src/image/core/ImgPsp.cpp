/*
 * Decodes a layered image file. After a 32-byte signature area and a version word comes a
 * top-level sequence of blocks, each parsed by ReadBlock into bounds that later seeks return to.
 * The image attributes block fixes the canvas size, compression and bit depth, a palette block
 * supplies colours, and the layer bank holds layer blocks. Their channel sub-blocks are unpacked
 * by ReadChannel into per-pixel planes, and each visible raster layer is composited onto the
 * canvas by DrawLayer in file order. Every error is thrown as a TFail and turned into one error
 * text by ReadPspImage.
 */
#include "image/core/ImgPsp.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/core/ImgBytes.h"

namespace {

// Only the text before the terminator is compared; the signature area itself is kSignatureSize
// bytes, after which the version is read.
constexpr char kSignature[] = "Paint Shop Pro Image File\n\x1a";
constexpr size_t kSignatureSize = 32;

enum : uint16_t { kImageBlock = 0, kPaletteBlock = 2, kLayerBankBlock = 3, kLayerBlock = 4, kChannelBlock = 5 };
enum : uint16_t { kCompNone = 0, kCompRle = 1, kCompLz77 = 2 };
enum : uint16_t { kBitmapImage = 0, kBitmapTransparency = 1 };

struct TBlock {
    uint16_t Id = 0;
    size_t Start = 0;      // first byte of the content
    size_t End = 0;        // one past the content
    size_t InitialEnd = 0; // version 3: one past the block's own fields
};

struct TPspImage {
    int Major = 0;
    int Width = 0, Height = 0;
    int Compression = 0;
    int BitDepth = 0;
    bool Greyscale = false;
    uint32_t Palette[256] = {};
    bool HavePalette = false;
};

struct TFail {
    const char* Why;
};

// Throwing instead of returning codes lets the nested readers abort from any depth; ReadPspImage
// catches it.
[[noreturn]] void Throw(const char* why) { throw TFail{why}; }

// Reads the block header at the reader's position; content bounds are
// checked against `limit`.
TBlock ReadBlock(TImgByteReader& in, int major, size_t limit) {
    const auto magic = in.Bytes(4);
    TBlock b;
    b.Id = in.U16LE();
    const uint32_t initial = major <= 3 ? in.U32LE() : 0;
    const uint32_t total = in.U32LE();
    if (in.Failed() || std::memcmp(magic.data(), "~BK\0", 4) != 0) Throw("a block header is broken");
    b.Start = in.Pos();
    // limit - min(limit, Start) is the room left, and it cannot wrap when Start is already past
    // limit; e.g. limit 100 and Start 90 allow a total of up to 10.
    if (total > limit - std::min(limit, b.Start)) Throw("a block reaches past its end");
    b.End = b.Start + total;
    // The version 3 initial length is clamped to the total, so InitialEnd never passes End.
    b.InitialEnd = major <= 3 ? b.Start + std::min<size_t>(initial, total) : b.Start;
    return b;
}

// Version 4 and later: the block's fields begin with their own length.
// Returns one past those fields.
size_t ChunkEnd(TImgByteReader& in, const TBlock& b) {
    const uint32_t length = in.U32LE();
    // The length counts its own 4 bytes, so a value under 4 cannot be valid; it must also fit
    // inside the block.
    if (in.Failed() || length < 4 || length > b.End - b.Start) Throw("a block's fields are broken");
    return b.Start + length;
}

void ReadImageAttributes(TImgByteReader& in, const TBlock& b, TPspImage& img) {
    // The chunk length is read only to check it; the fields after it are read in sequence and
    // checked against End afterwards.
    if (img.Major >= 4) ChunkEnd(in, b);
    img.Width = in.I32LE();
    img.Height = in.I32LE();
    in.Skip(8 + 1); // resolution and its unit
    img.Compression = in.U16LE();
    img.BitDepth = in.U16LE();
    in.Skip(2 + 4); // plane count, colour count
    img.Greyscale = in.U8() != 0;
    if (in.Failed() || in.Pos() > b.End) Throw("the image attributes are incomplete");
    if (!ImgSizeAcceptable(img.Width, img.Height)) Throw("the declared size is not possible");
    if (img.Compression != kCompNone && img.Compression != kCompRle && img.Compression != kCompLz77)
        Throw("the compression is not supported");
    if (img.BitDepth != 1 && img.BitDepth != 4 && img.BitDepth != 8 && img.BitDepth != 24)
        Throw("the bit depth is not supported");
}

void ReadPalette(TImgByteReader& in, const TBlock& b, TPspImage& img) {
    if (img.Major >= 4) ChunkEnd(in, b);
    const uint32_t count = in.U32LE();
    // Entries beyond 256 are not read; each entry is stored as blue, green, red and one skipped
    // byte.
    for (uint32_t i = 0; i < std::min<uint32_t>(count, 256); ++i) {
        const uint8_t blue = in.U8(), green = in.U8(), red = in.U8();
        in.Skip(1);
        img.Palette[i] = ImgRgb(red, green, blue);
    }
    if (in.Failed() || in.Pos() > b.End) Throw("the palette is incomplete");
    img.HavePalette = true;
}

// Unpacks one channel's stored bytes into exactly `expected` bytes.
std::vector<uint8_t> Unpack(std::span<const uint8_t> packed, int compression, size_t expected) {
    // A few stored bytes cannot stand for more than this many: a larger
    // claim is damage, refused before the buffer is allocated.
    const size_t most = compression == kCompNone ? packed.size()
                        : compression == kCompRle ? packed.size() / 2 * 127 + 127
                                                  : packed.size() * 1032 + 64; // deflate's largest ratio
    // The bound depends on the method: the stored size for none; for RLE, 127 bytes per two stored
    // bytes plus one more run; for LZ77, deflate's ratio. E.g. 10 RLE bytes allow at most
    // 10/2*127+127 = 762.
    if (expected > most) Throw("a channel is longer than its data can hold");
    std::vector<uint8_t> out(expected);
    if (compression == kCompNone) {
        if (packed.size() < expected) Throw("channel data ends early");
        std::memcpy(out.data(), packed.data(), expected);
    } else if (compression == kCompRle) {
        size_t in = 0, pos = 0;
        while (pos < expected) {
            if (in >= packed.size()) Throw("run-length data ends early");
            const uint8_t count = packed[in++];
            // A count above 128 repeats the next byte count - 128 times (1 to 127); a count of 128
            // or less copies that many literal bytes, and 0 copies nothing.
            if (count > 128) {
                const size_t n = count - 128u;
                if (in >= packed.size() || n > expected - pos) Throw("a run goes past the channel");
                std::memset(out.data() + pos, packed[in++], n);
                pos += n;
            } else {
                if (count > packed.size() - in || count > expected - pos) Throw("a run goes past the channel");
                std::memcpy(out.data() + pos, packed.data() + in, count);
                in += count;
                pos += count;
            }
        }
    } else {
        z_stream z{};
        if (inflateInit(&z) != Z_OK) Throw("the decompressor cannot start");
        z.next_in = const_cast<Bytef*>(packed.data());
        z.avail_in = uInt(packed.size());
        z.next_out = out.data();
        z.avail_out = uInt(expected);
        // This is a single inflate call with Z_FINISH. Z_BUF_ERROR is accepted as well as
        // Z_STREAM_END, so a stream that fills the buffer before its end marker passes, but only
        // when exactly expected bytes were produced.
        const int rc = inflate(&z, Z_FINISH);
        const size_t produced = expected - z.avail_out;
        inflateEnd(&z);
        if ((rc != Z_STREAM_END && rc != Z_BUF_ERROR) || produced != expected) Throw("compressed channel data is broken");
    }
    return out;
}

struct TLayer {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    int Opacity = 255;
    bool Visible = true;
    bool Raster = true;
    // Channel bytes per pixel row (before expansion of 1/4-bit indices).
    std::vector<uint8_t> Planes[4]; // composite/red, green, blue, transparency
    bool Have[4] = {};
};

void ReadChannel(TImgByteReader& in, const TBlock& b, const TPspImage& img, TLayer& layer) {
    size_t dataAt;
    if (img.Major >= 4) dataAt = ChunkEnd(in, b);
    else dataAt = b.InitialEnd;
    const uint32_t compressedLen = in.U32LE();
    const uint32_t uncompressedLen = in.U32LE();
    const uint16_t bitmapType = in.U16LE();
    const uint16_t channelType = in.U16LE();
    if (in.Failed()) Throw("a channel's fields are incomplete");
    in.Seek(dataAt);
    const auto packed = in.Bytes(std::min<size_t>(compressedLen, b.End > dataAt ? b.End - dataAt : 0));
    if (in.Failed() || packed.size() != compressedLen) Throw("a channel reaches past its block");

    int slot;
    // Image channel types 0 (composite) and 1 (red) both go to slot 0, type 2 to slot 1 and type 3
    // to slot 2; any transparency channel goes to slot 3.
    if (bitmapType == kBitmapImage && channelType <= 3) slot = channelType == 0 ? 0 : channelType - 1;
    else if (bitmapType == kBitmapTransparency) slot = 3;
    else return; // masks, selections and thumbnails are not drawn

    // The transparency plane and 24-bit colour channels have 8 bits a sample; other channels use
    // the image's bit depth. E.g. width 10 at 4 bits gives rowBytes 5, so tight is 5 * height and
    // padded is 8 * height.
    const int bits = slot == 3 || img.BitDepth == 24 ? 8 : img.BitDepth;
    const size_t rowBytes = (size_t(layer.Width) * bits + 7) / 8;
    const size_t tight = rowBytes * layer.Height;
    const size_t padded = (rowBytes + 3) / 4 * 4 * layer.Height;
    // Writers differ in padding rows to 4 bytes; the stored length says which.
    if (uncompressedLen != tight && uncompressedLen != padded) Throw("a channel has the wrong length");
    auto data = Unpack(packed, img.Compression, uncompressedLen);
    std::vector<uint8_t> plane(size_t(layer.Width) * layer.Height);
    // stride is the tight or the padded row length, whichever total matched.
    const size_t stride = uncompressedLen / layer.Height;
    for (int y = 0; y < layer.Height; ++y) {
        const uint8_t* row = data.data() + size_t(y) * stride;
        uint8_t* out = plane.data() + size_t(y) * layer.Width;
        for (int x = 0; x < layer.Width; ++x) {
            if (bits == 8) out[x] = row[x];
            else if (bits == 4) out[x] = (row[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
            else out[x] = (row[x / 8] >> (7 - x % 8)) & 1;
        }
    }
    layer.Planes[slot] = std::move(plane);
    layer.Have[slot] = true;
}

TLayer ReadLayer(TImgByteReader& in, const TBlock& b, const TPspImage& img) {
    TLayer layer;
    int type;
    // Version 4 stores a length-prefixed name and counts types 1 and 2 as raster; version 3 stores
    // a fixed 256-byte name and counts types 0 and 1.
    if (img.Major >= 4) {
        const size_t fieldsEnd = ChunkEnd(in, b);
        const uint16_t nameLength = in.U16LE();
        in.Skip(nameLength);
        type = in.U8();
        layer.Raster = type == 1 || type == 2;
        if (in.Failed() || in.Pos() > fieldsEnd) Throw("a layer's fields are broken");
    } else {
        in.Skip(256);
        type = in.U8();
        layer.Raster = type == 0 || type == 1;
    }
    const int32_t imageLeft = in.I32LE(), imageTop = in.I32LE();
    in.Skip(8);
    const int32_t savedLeft = in.I32LE(), savedTop = in.I32LE();
    const int32_t savedRight = in.I32LE(), savedBottom = in.I32LE();
    layer.Opacity = in.U8();
    in.Skip(1); // blend mode: drawn as normal
    layer.Visible = in.U8() != 0;
    if (in.Failed()) Throw("a layer's fields are incomplete");
    // The saved rectangle is measured in 64 bits, so corners of opposite sign cannot overflow; the
    // position adds the image offset and is clamped to ±kImgMaxSide.
    const int64_t w = int64_t(savedRight) - savedLeft, h = int64_t(savedBottom) - savedTop;
    // An empty saved rectangle is a layer without pixels.
    if (w == 0 || h == 0) layer.Raster = false;
    else if (!ImgSizeAcceptable(w, h)) Throw("a layer's size is not possible");
    layer.Left = int(std::clamp<int64_t>(int64_t(imageLeft) + savedLeft, -kImgMaxSide, kImgMaxSide));
    layer.Top = int(std::clamp<int64_t>(int64_t(imageTop) + savedTop, -kImgMaxSide, kImgMaxSide));
    layer.Width = int(w);
    layer.Height = int(h);

    // Where the channel blocks start: after the bitmap info chunk (version
    // 4+) or after the layer's fields (version 3).
    if (img.Major >= 4) {
        // Restarts from the block's content to skip the layer information chunk by its length,
        // then the bitmap information chunk by its own length.
        in.Seek(b.Start);
        in.Seek(ChunkEnd(in, b));
        const size_t infoStart = in.Pos();
        const uint32_t infoLength = in.U32LE();
        if (in.Failed() || infoLength < 4 || infoLength > b.End - infoStart) Throw("a layer's bitmap fields are broken");
        in.Seek(infoStart + infoLength);
    } else {
        in.Seek(b.InitialEnd);
    }
    // A non-raster layer returns with no channels read; the caller then seeks to the block's end.
    if (!layer.Raster) return layer;
    // Each channel sub-block is bounded by the layer block's end; blocks with other ids are
    // skipped by seeking to their end.
    while (in.Pos() < b.End) {
        const TBlock channel = ReadBlock(in, img.Major, b.End);
        if (channel.Id == kChannelBlock) ReadChannel(in, channel, img, layer);
        in.Seek(channel.End);
    }
    return layer;
}

uint32_t Blend(uint32_t under, uint32_t color, uint32_t alpha) {
    const uint32_t ua = under >> 24;
    // Over an empty canvas the layer's colour stays as it is, also where
    // its alpha is 0.
    if (ua == 0) return alpha << 24 | (color & 0xFFFFFF);
    // This is source-over compositing with 8-bit alpha: outA = a + ua(255 - a)/255, and each
    // colour is the alpha-weighted sum divided by outA. E.g. red at alpha 128 over opaque blue
    // gives outA 255, red 128 and blue 127.
    const uint32_t outA = alpha + ua * (255 - alpha) / 255;
    if (outA == 0) return 0;
    uint32_t out = outA << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = color >> shift & 0xFF, u = under >> shift & 0xFF;
        const uint32_t v = (c * alpha + u * ua * (255 - alpha) / 255) / outA;
        out |= std::min<uint32_t>(v, 255) << shift;
    }
    return out;
}

void DrawLayer(const TLayer& layer, const TPspImage& img, TImgRaster& canvas) {
    const bool rgb = img.BitDepth == 24;
    // A 24-bit image needs three colour planes; any other depth needs only slot 0, which holds
    // palette indices or grey levels.
    if (!layer.Have[0] || (rgb && (!layer.Have[1] || !layer.Have[2]))) Throw("a layer lacks colour channels");
    for (int y = 0; y < layer.Height; ++y) {
        const int cy = layer.Top + y;
        if (cy < 0 || cy >= canvas.Height) continue;
        for (int x = 0; x < layer.Width; ++x) {
            const int cx = layer.Left + x;
            if (cx < 0 || cx >= canvas.Width) continue;
            const size_t i = size_t(y) * layer.Width + x;
            uint32_t color;
            if (rgb) color = ImgRgb(layer.Planes[0][i], layer.Planes[1][i], layer.Planes[2][i]);
            else if (img.HavePalette) color = img.Palette[layer.Planes[0][i]];
            else {
                const uint32_t v = layer.Planes[0][i];
                color = ImgRgb(v, v, v);
            }
            const uint32_t mask = layer.Have[3] ? layer.Planes[3][i] : 255;
            // The per-pixel transparency (255 when absent) is scaled by the layer's opacity; e.g.
            // mask 200 at opacity 128 gives alpha 100.
            const uint32_t alpha = mask * uint32_t(layer.Opacity) / 255;
            uint32_t& px = canvas.Pixels[size_t(cy) * canvas.Width + cx];
            px = Blend(px, color, alpha);
        }
    }
}

} // namespace

TImgReadResult ReadPspImage(std::span<const uint8_t> file) {
    TImgReadResult r;
    try {
        if (file.size() < kSignatureSize + 4 || std::memcmp(file.data(), kSignature, sizeof kSignature - 1) != 0)
            Throw("no Paint Shop Pro signature");
        TImgByteReader in(file);
        in.Seek(kSignatureSize);
        TPspImage img;
        img.Major = in.U16LE();
        in.Skip(2);
        // Only versions 3 and up are handled; ReadBlock and the readers branch on Major for the
        // version 3 and version 4+ layouts.
        if (img.Major < 3) Throw("file versions before 3 are not supported");
        bool haveAttributes = false, haveLayers = false;
        while (in.Left() > 0) {
            const TBlock b = ReadBlock(in, img.Major, file.size());
            if (b.Id == kImageBlock) {
                if (haveAttributes) Throw("the image attributes appear twice");
                ReadImageAttributes(in, b, img);
                haveAttributes = true;
                r.Raster.Width = img.Width;
                r.Raster.Height = img.Height;
            } else if (b.Id == kPaletteBlock) {
                ReadPalette(in, b, img);
            } else if (b.Id == kLayerBankBlock) {
                if (!haveAttributes) Throw("layers come before the image attributes");
                in.Seek(b.Start);
                while (in.Pos() < b.End) {
                    // Layer blocks are nested in the bank and bounded by its end; each one is left
                    // by seeking to its End, whatever its reader consumed.
                    const TBlock lb = ReadBlock(in, img.Major, b.End);
                    if (lb.Id == kLayerBlock) {
                        const TLayer layer = ReadLayer(in, lb, img);
                        if (layer.Raster && layer.Visible) {
                            // The canvas is made once a layer has decoded,
                            // so a large declared size alone costs nothing.
                            if (r.Raster.Pixels.empty()) r.Raster.Pixels.assign(size_t(img.Width) * img.Height, 0);
                            DrawLayer(layer, img, r.Raster);
                            haveLayers = true;
                        }
                    }
                    in.Seek(lb.End);
                }
            }
            // Seeking to each block's End after its reader keeps the walk in step even when a
            // reader stops short of the content or the block is unknown.
            in.Seek(b.End);
        }
        if (!haveAttributes) Throw("the image attributes are missing");
        if (!haveLayers) Throw("no visible raster layer");
        // HasAlpha is set when any canvas pixel is not fully opaque, including areas no layer
        // covered, which keep alpha 0.
        for (uint32_t px : r.Raster.Pixels)
            if (px >> 24 != 0xFF) {
                r.Raster.HasAlpha = true;
                break;
            }
    } catch (const TFail& f) {
        // The whole result is reset, so a partly drawn canvas is not returned along with the
        // error.
        r = TImgReadResult();
        r.Error = std::string("Damaged Paint Shop Pro image: ") + f.Why;
    }
    return r;
}
