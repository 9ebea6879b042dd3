/*
 * Builds small image files byte by byte from a TImgRaster or an index array, so the tests can feed
 * known content to the readers. Little- and big-endian put helpers append integers to a TBytes
 * vector or overwrite them in place, and each format writer builds its headers, packed pixel data
 * and length fields from them. PSP output nests: channel blocks go inside a layer block, which
 * follows the attributes and other blocks after the file header, and each length is measured only
 * after its content is built. Pixels are 0xAARRGGBB words, so a channel is picked by shifting 16,
 * 8, 0 or 24.
 */
#include "ImgFixtureWriters.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace {

// Each append helper writes only the low bytes it needs, and U32LE is two U16LE halves, so
// 0x11223344 becomes 44 33 22 11.
void U8(TBytes& b, uint32_t v) { b.push_back(uint8_t(v)); }
void U16LE(TBytes& b, uint32_t v) { U8(b, v); U8(b, v >> 8); }
void U32LE(TBytes& b, uint32_t v) { U16LE(b, v); U16LE(b, v >> 16); }
void U16BE(TBytes& b, uint32_t v) { U8(b, v >> 8); U8(b, v); }
// The Put helpers overwrite bytes that already exist, so the caller must have sized b past at+3 or
// at+1; they fill in lengths known only later.
void PutU32LE(TBytes& b, size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i)); }
void PutU16BE(TBytes& b, size_t at, uint32_t v) { b[at] = uint8_t(v >> 8); b[at + 1] = uint8_t(v); }
void Append(TBytes& b, const TBytes& more) { b.insert(b.end(), more.begin(), more.end()); }

// Returns the byte at bit offset shift of an 0xAARRGGBB pixel: for kRed, shift 16 gives 0xFF and
// shift 8 gives 0.
uint8_t Channel(uint32_t px, int shift) { return uint8_t(px >> shift); }

// --- Paint Shop Pro ---------------------------------------------------------

TBytes PspBlock(int major, uint16_t id, const TBytes& content, uint32_t initialLength = 0) {
    // The header is a four-byte marker, the 16-bit id, and for major 3 or lower an extra
    // initialLength (default 0), then the content length. Callers pass as initialLength the
    // descriptor size they measured before appending packed data.
    TBytes b = {'~', 'B', 'K', 0};
    U16LE(b, id);
    if (major <= 3) U32LE(b, initialLength);
    U32LE(b, uint32_t(content.size()));
    Append(b, content);
    return b;
}

// Version 4+: fields lead with their own length.
TBytes Chunk(const TBytes& fields) {
    TBytes b;
    // The stored length counts its own four bytes, so 10 bytes of fields give 14.
    U32LE(b, uint32_t(fields.size() + 4));
    Append(b, fields);
    return b;
}

// A run of 3 to 127 equal bytes becomes 128+run and then the byte; otherwise one or two literal
// bytes follow a count byte of 1 or 2. For AAAAB the output is 0x84 'A' 0x01 'B'.
TBytes PspRle(const TBytes& data) {
    TBytes out;
    size_t i = 0;
    while (i < data.size()) {
        size_t run = 1;
        while (i + run < data.size() && data[i + run] == data[i] && run < 127) ++run;
        if (run >= 3) {
            U8(out, 128 + uint32_t(run));
            U8(out, data[i]);
            i += run;
        } else {
            const size_t n = std::min<size_t>(data.size() - i, 2);
            U8(out, uint32_t(n));
            out.insert(out.end(), data.begin() + i, data.begin() + i + n);
            i += n;
        }
    }
    return out;
}

TBytes Deflate(const TBytes& data) {
    // compress writes a zlib stream into a buffer of compressBound size, and the vector is then
    // cut to the length it reports; any result other than Z_OK throws.
    uLongf size = compressBound(uLong(data.size()));
    TBytes out(size);
    if (compress(out.data(), &size, data.data(), uLong(data.size())) != Z_OK) throw std::runtime_error("deflate");
    out.resize(size);
    return out;
}

TBytes PspChannel(int major, const TBytes& plane, int compression, uint16_t bitmapType, uint16_t channelType) {
    // Compression 1 selects PspRle, 2 Deflate, and any other value leaves the plane raw, so both
    // stored sizes are equal.
    const TBytes packed = compression == 1 ? PspRle(plane) : compression == 2 ? Deflate(plane) : plane;
    TBytes fields;
    U32LE(fields, uint32_t(packed.size()));
    U32LE(fields, uint32_t(plane.size()));
    U16LE(fields, bitmapType);
    U16LE(fields, channelType);
    TBytes content = major >= 4 ? Chunk(fields) : fields;
    // initial is taken before the packed bytes are appended, so it covers only the descriptor
    // (chunk-wrapped for major 4 and up) inside a block with id 5.
    const uint32_t initial = uint32_t(content.size());
    Append(content, packed);
    return PspBlock(major, 5, content, initial);
}

// Builds block id 0. The uncompressed size is width*height*(depth/8), e.g. 7x5 at depth 24 gives
// 105, and the colour count is 1<<24 for depth 24 or else 256.
TBytes PspAttributes(int major, int width, int height, int compression, int depth, bool grey) {
    TBytes f;
    U32LE(f, uint32_t(width));
    U32LE(f, uint32_t(height));
    for (int i = 0; i < 8; ++i) U8(f, 0); // resolution (double)
    U8(f, 1);                             // per inch
    U16LE(f, uint32_t(compression));
    U16LE(f, uint32_t(depth));
    U16LE(f, 1);                          // planes
    U32LE(f, depth == 24 ? 1u << 24 : 256);
    U8(f, grey ? 1 : 0);
    U32LE(f, uint32_t(width * height * (depth / 8)));
    U32LE(f, 0);                          // active layer
    U16LE(f, 1);                          // layer count
    if (major >= 4) U32LE(f, 1);          // graphic contents: raster layers
    return PspBlock(major, 0, major >= 4 ? Chunk(f) : f);
}

// One layer block covering the whole canvas with the channel blocks given.
TBytes PspLayer(int major, int width, int height, int opacity, uint16_t channelCount, const TBytes& channels) {
    TBytes f;
    const std::string name = "Background";
    // For major 4 and up the name is length-prefixed and the type byte is 1; for major 3 the name
    // fills a zeroed 256-byte field and the type byte is 0.
    if (major >= 4) {
        U16LE(f, uint32_t(name.size()));
        f.insert(f.end(), name.begin(), name.end());
        U8(f, 1); // raster layer
    } else {
        TBytes fixed(256, 0);
        std::memcpy(fixed.data(), name.data(), name.size());
        Append(f, fixed);
        U8(f, 0); // normal layer
    }
    for (int rect = 0; rect < 2; ++rect) { // image rectangle, saved rectangle
        U32LE(f, 0); U32LE(f, 0); U32LE(f, uint32_t(width)); U32LE(f, uint32_t(height));
    }
    U8(f, uint32_t(opacity)); U8(f, 0); U8(f, 1); U8(f, 0); U8(f, 0); // opacity, blend, visible, protected, group
    // Two all-zero rectangles follow the flag bytes.
    for (int rect = 0; rect < 2; ++rect) { U32LE(f, 0); U32LE(f, 0); U32LE(f, 0); U32LE(f, 0); }
    U8(f, 0); U8(f, 0); U8(f, 0);          // mask linked, disabled, inverted
    U16LE(f, 5);                           // blend ranges
    // Ten repeats of 255 255 255 0 make the 40 bytes.
    for (int i = 0; i < 40; ++i) U8(f, i % 4 == 3 ? 0 : 255);
    TBytes content;
    // Major 4 and up wraps the layer fields and the bitmap info (1, then channelCount) in separate
    // chunks; major 3 appends them bare.
    if (major >= 4) {
        Append(content, Chunk(f));
        TBytes info;
        U16LE(info, 1);
        U16LE(info, channelCount);
        Append(content, Chunk(info));
    } else {
        Append(content, f);
        U16LE(content, 1);
        U16LE(content, channelCount);
    }
    // Like PspChannel, initial measures everything before the nested channel blocks.
    const uint32_t initial = uint32_t(content.size());
    Append(content, channels);
    return PspBlock(major, 4, content, initial);
}

TBytes PspFile(int major, const TBytes& blocks) {
    // The signature is copied without its terminating NUL (sizeof minus 1) into 32 zeroed bytes,
    // then two 16-bit words follow, so the first block starts at offset 36.
    TBytes b(32, 0);
    const char sig[] = "Paint Shop Pro Image File\n\x1a";
    std::memcpy(b.data(), sig, sizeof sig - 1);
    U16LE(b, uint32_t(major));
    U16LE(b, 0);
    Append(b, blocks);
    return b;
}

TBytes Plane(const TImgRaster& p, int shift, bool pad) {
    // With pad, each row is rounded up to a multiple of 4 and the extra bytes stay 0: width 7
    // gives stride 8, so 40 bytes for 5 rows.
    const size_t stride = pad ? (size_t(p.Width) + 3) / 4 * 4 : size_t(p.Width);
    TBytes plane(stride * p.Height, 0);
    for (int y = 0; y < p.Height; ++y)
        for (int x = 0; x < p.Width; ++x) plane[y * stride + x] = Channel(p.Pixels[size_t(y) * p.Width + x], shift);
    return plane;
}

// --- RLA ----------------------------------------------------------------------

TBytes RlaRun(const TBytes& values) {
    // A count byte below 128 means count+1 copies of the next byte; the byte value of -n means n
    // literal bytes follow. Both are capped at 128, and a literal stretch stops before a pair of
    // equal bytes so the pair can start a run. For 1 2 3 3 the output is FE 01 02 01 03.
    TBytes out;
    size_t i = 0;
    while (i < values.size()) {
        size_t run = 1;
        while (i + run < values.size() && values[i + run] == values[i] && run < 128) ++run;
        if (run >= 2) {
            U8(out, uint32_t(run - 1));
            U8(out, values[i]);
            i += run;
        } else {
            size_t n = 1;
            while (i + n < values.size() && n < 128 && !(i + n + 1 < values.size() && values[i + n] == values[i + n + 1])) ++n;
            U8(out, uint32_t(uint8_t(-int(n))));
            out.insert(out.end(), values.begin() + i, values.begin() + i + n);
            i += n;
        }
    }
    return out;
}

} // namespace

// The top half is y < height/2 and the left half is x < width/2, so at 7x5 red covers 3x2, green
// 4x2, blue 3x3 and white 4x3.
TImgRaster QuadrantPicture(int width, int height) {
    TImgRaster p;
    p.Width = width;
    p.Height = height;
    p.Pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.Pixels[size_t(y) * width + x] = y < height / 2 ? (x < width / 2 ? kRed : kGreen) : (x < width / 2 ? kBlue : kWhite);
    return p;
}

TBytes WriteAutodeskCel(const TImgRaster& picture) {
    // The alpha byte is masked off, and each new colour takes the next index in first-seen order:
    // in the quadrant picture, red 0, green 1, blue 2 and white 3.
    std::map<uint32_t, uint8_t> index;
    std::vector<uint32_t> palette;
    for (uint32_t px : picture.Pixels)
        if (!index.count(px & 0xFFFFFF)) {
            index[px & 0xFFFFFF] = uint8_t(palette.size());
            palette.push_back(px & 0xFFFFFF);
        }
    TBytes b;
    // The header holds a fixed 16-bit value, width, height, a zero position, depth 8, compression
    // 0 and the pixel count, then zero padding up to 32 bytes.
    U16LE(b, 0x9119);
    U16LE(b, uint32_t(picture.Width));
    U16LE(b, uint32_t(picture.Height));
    U16LE(b, 0); U16LE(b, 0);  // position
    U8(b, 8); U8(b, 0);        // depth, compression
    U32LE(b, uint32_t(picture.Width * picture.Height));
    b.resize(32, 0);
    // There are always 256 three-byte entries, with each level shifted right by 2 (0xFF becomes
    // 63) and unused entries black, so the pixels start at offset 800.
    for (int i = 0; i < 256; ++i) {
        const uint32_t rgb = i < int(palette.size()) ? palette[i] : 0;
        U8(b, (rgb >> 16 & 0xFF) >> 2); U8(b, (rgb >> 8 & 0xFF) >> 2); U8(b, (rgb & 0xFF) >> 2);
    }
    // Every key looked up here was inserted in the first loop, so each pixel gets its own colour's
    // index.
    for (uint32_t px : picture.Pixels) U8(b, index[px & 0xFFFFFF]);
    return b;
}

TBytes WritePsp(const TImgRaster& picture, const TPspWriteOptions& o) {
    const int m = o.Major;
    // Row padding applies only to uncompressed channels.
    const bool pad = o.PadRows && o.Compression == 0;
    TBytes channels;
    // Shifts 16, 8 and 0 take red, green and blue as channel types 1 to 3 with bitmap type 0;
    // alpha at shift 24 uses bitmap type 1 and channel type 0.
    for (int c = 0; c < 3; ++c) Append(channels, PspChannel(m, Plane(picture, 16 - 8 * c, pad), o.Compression, 0, uint16_t(c + 1)));
    if (o.WithAlpha) Append(channels, PspChannel(m, Plane(picture, 24, pad), o.Compression, 1, 0));
    const TBytes layer = PspLayer(m, picture.Width, picture.Height, o.Opacity, o.WithAlpha ? 4 : 3, channels);
    TBytes blocks = PspAttributes(m, picture.Width, picture.Height, o.Compression, 24, false);
    Append(blocks, PspBlock(m, 1, TBytes(8, 0))); // a creator block, skipped
    Append(blocks, PspBlock(m, 3, layer));
    return PspFile(m, blocks);
}

TBytes WritePspPalette(const std::vector<uint8_t>& indices, int width, int height, const std::vector<uint32_t>& palette,
                       int major) {
    TBytes pal;
    U32LE(pal, uint32_t(palette.size()));
    // After a 32-bit count, each 0xRRGGBB entry is written as blue, green, red and a zero byte.
    for (uint32_t rgb : palette) { U8(pal, rgb & 0xFF); U8(pal, rgb >> 8 & 0xFF); U8(pal, rgb >> 16 & 0xFF); U8(pal, 0); }
    // The single index channel is always deflated (compression 2), and the attributes report depth
    // 8; the palette block, id 2, sits between the attributes and the layer.
    const TBytes channels = PspChannel(major, TBytes(indices.begin(), indices.end()), 2, 0, 0);
    TBytes blocks = PspAttributes(major, width, height, 2, 8, false);
    Append(blocks, PspBlock(major, 2, major >= 4 ? Chunk(pal) : pal));
    Append(blocks, PspBlock(major, 3, PspLayer(major, width, height, 255, 1, channels)));
    return PspFile(major, blocks);
}

TBytes WriteRla(const TImgRaster& picture, bool withMatte) {
    // The 740-byte zeroed header gets both windows as 0..width-1 by 0..height-1 in big-endian
    // order, with channel counts and bit depths at fixed offsets.
    TBytes b(740, 0);
    PutU16BE(b, 0, 0); PutU16BE(b, 2, uint32_t(picture.Width - 1)); PutU16BE(b, 4, 0); PutU16BE(b, 6, uint32_t(picture.Height - 1));
    PutU16BE(b, 8, 0); PutU16BE(b, 10, uint32_t(picture.Width - 1)); PutU16BE(b, 12, 0); PutU16BE(b, 14, uint32_t(picture.Height - 1));
    PutU16BE(b, 18, 0);                     // storage: bytes
    PutU16BE(b, 20, 3);                     // colour channels
    PutU16BE(b, 22, withMatte ? 1 : 0);     // matte channels
    PutU16BE(b, 26, 0xFFFE);                // revision
    std::memcpy(&b[144], "peekwell test", 13);
    PutU16BE(b, 656, 8);                    // channel bits
    PutU16BE(b, 660, 8);                    // matte bits
    const size_t tableAt = b.size();
    // One 32-bit offset per row follows the header, and the rows start after this table.
    b.resize(tableAt + 4 * size_t(picture.Height));
    for (int row = 0; row < picture.Height; ++row) {
        const int y = picture.Height - 1 - row; // bottom row first
        // Each entry is the absolute offset where the row's data begins, most significant byte
        // first; at height 5 the first row begins at 740+20 = 760.
        const uint32_t at = uint32_t(b.size());
        for (int i = 0; i < 4; ++i) b[tableAt + 4 * row + i] = uint8_t(at >> (24 - 8 * i));
        // Each channel of the row is packed separately behind its packed length, a big-endian
        // 16-bit value: red, green, blue, then matte from the alpha byte.
        for (int c = 0; c < (withMatte ? 4 : 3); ++c) {
            TBytes values(size_t(picture.Width));
            const int shift = c < 3 ? 16 - 8 * c : 24;
            for (int x = 0; x < picture.Width; ++x) values[x] = Channel(picture.Pixels[size_t(y) * picture.Width + x], shift);
            const TBytes packed = RlaRun(values);
            U16BE(b, uint32_t(packed.size()));
            Append(b, packed);
        }
    }
    return b;
}

TBytes WriteCut(const std::vector<uint8_t>& indices, int width, int height) {
    TBytes b;
    // After width, height and a zero word, each row holds only runs, each a count byte 0x80|run (1
    // to 127) and the index, ended by 0, and the row is prefixed by its byte length. Row 1 1 2 3
    // gives 82 01 81 02 81 03 00, length 7.
    U16LE(b, uint32_t(width));
    U16LE(b, uint32_t(height));
    U16LE(b, 0);
    for (int y = 0; y < height; ++y) {
        TBytes row;
        for (int x = 0; x < width;) {
            int run = 1;
            while (x + run < width && run < 127 && indices[size_t(y) * width + x + run] == indices[size_t(y) * width + x]) ++run;
            U8(row, 0x80 | uint32_t(run));
            U8(row, indices[size_t(y) * width + x]);
            x += run;
        }
        U8(row, 0); // end of row
        U16LE(b, uint32_t(row.size()));
        Append(b, row);
    }
    return b;
}

TBytes WriteHaloPalette(const std::vector<uint32_t>& colors, int entries) {
    // count is the larger of entries and colors.size(), and indices past colors are black; the
    // header stores count-1 and three 255 words, then pads to 40 bytes.
    const int count = std::max<int>(entries, int(colors.size()));
    TBytes b = {'A', 'H'};
    U16LE(b, 0xE3);   // version
    U16LE(b, 0);      // size
    U8(b, 0x0A);      // file type: palette
    U8(b, 0);         // subtype
    U16LE(b, 0);      // board
    U16LE(b, 0);      // graphics mode
    U16LE(b, uint32_t(count - 1));
    U16LE(b, 255); U16LE(b, 255); U16LE(b, 255);
    b.resize(40, 0);  // palette name
    for (int i = 0; i < count; ++i) {
        // An entry never crosses a 512-byte block.
        if (b.size() % 512 > 512 - 6) b.resize((b.size() / 512 + 1) * 512, 0);
        const uint32_t rgb = i < int(colors.size()) ? colors[i] : 0;
        U16LE(b, rgb >> 16 & 0xFF); U16LE(b, rgb >> 8 & 0xFF); U16LE(b, rgb & 0xFF);
    }
    return b;
}

TBytes WriteWmf(int width, int height, int left, int top, int right, int bottom, uint32_t rgb) {
    TBytes b;
    // The placeable header is 10 words (a fixed 32-bit value, a zero word, the box
    // 0,0,width,height, 72 and a 32-bit zero), then their 16-bit XOR as a checksum.
    U32LE(b, 0x9AC6CDD7);
    U16LE(b, 0);
    U16LE(b, 0); U16LE(b, 0); U16LE(b, uint32_t(width)); U16LE(b, uint32_t(height));
    U16LE(b, 72);  // units per inch
    U32LE(b, 0);
    uint16_t sum = 0;
    for (size_t i = 0; i < b.size(); i += 2) sum ^= uint16_t(b[i] | b[i + 1] << 8);
    U16LE(b, sum);
    TBytes records;
    // Each record's size is in 16-bit words: 3 for the 32-bit size and the function, plus one per
    // parameter.
    auto rec = [&](uint16_t function, std::vector<uint16_t> params) {
        U32LE(records, uint32_t(3 + params.size()));
        U16LE(records, function);
        for (uint16_t p : params) U16LE(records, p);
    };
    // Reorders 0xRRGGBB to 0x00BBGGRR, so 0x123456 becomes 0x563412.
    const uint32_t colorref = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    rec(0x020B, {0, 0});                                     // SetWindowOrg
    rec(0x020C, {uint16_t(height), uint16_t(width)});        // SetWindowExt
    rec(0x02FC, {0, uint16_t(colorref), uint16_t(colorref >> 16), 0}); // CreateBrushIndirect
    rec(0x012D, {0});                                        // SelectObject
    rec(0x02FA, {5, 0, 0, 0, 0});                            // CreatePenIndirect: null pen
    rec(0x012D, {1});
    // Rectangle parameters are written in reverse order, bottom first.
    rec(0x041B, {uint16_t(bottom), uint16_t(right), uint16_t(top), uint16_t(left)}); // Rectangle
    rec(0x0000, {});
    // The 18-byte metafile header gives the total size in words, i.e. (18 bytes + records) / 2.
    U16LE(b, 1); U16LE(b, 9); U16LE(b, 0x0300);
    U32LE(b, uint32_t((18 + records.size()) / 2));
    U16LE(b, 2);   // objects
    U32LE(b, 7);   // largest record in words
    U16LE(b, 0);
    Append(b, records);
    return b;
}

TBytes WriteEmf(int width, int height, int left, int top, int right, int bottom, uint32_t rgb) {
    // Each record is a 32-bit type, its byte size and then its parameters; the 88-byte header
    // record's byte total and record count start as placeholders.
    TBytes b;
    const uint32_t colorref = (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
    // Header: 100 px per 25.4 mm keeps the numbers round.
    U32LE(b, 1); U32LE(b, 88);
    U32LE(b, 0); U32LE(b, 0); U32LE(b, uint32_t(width - 1)); U32LE(b, uint32_t(height - 1));            // bounds
    U32LE(b, 0); U32LE(b, 0); U32LE(b, uint32_t(width * 254 - 1)); U32LE(b, uint32_t(height * 254 - 1)); // frame, 0.01 mm
    U32LE(b, 0x464D4520); U32LE(b, 0x10000);
    const size_t bytesAt = b.size();
    U32LE(b, 0); U32LE(b, 5);  // bytes, records
    U16LE(b, 2); U16LE(b, 0);  // handles, reserved
    U32LE(b, 0); U32LE(b, 0); U32LE(b, 0);
    U32LE(b, 1000); U32LE(b, 1000);  // device pixels
    U32LE(b, 254); U32LE(b, 254);    // device millimetres
    U32LE(b, 39); U32LE(b, 24); U32LE(b, 1); U32LE(b, 0); U32LE(b, colorref); U32LE(b, 0); // CreateBrushIndirect
    U32LE(b, 37); U32LE(b, 12); U32LE(b, 1);                                               // SelectObject
    U32LE(b, 37); U32LE(b, 12); U32LE(b, 0x80000008);                                       // null pen
    U32LE(b, 43); U32LE(b, 24); U32LE(b, uint32_t(left)); U32LE(b, uint32_t(top)); U32LE(b, uint32_t(right)); U32LE(b, uint32_t(bottom));
    U32LE(b, 14); U32LE(b, 20); U32LE(b, 0); U32LE(b, 16); U32LE(b, 20);                   // EOF
    // The placeholders are patched once the size is known: the whole length, and 6 records, the
    // header plus the five after it.
    PutU32LE(b, bytesAt, uint32_t(b.size()));
    PutU32LE(b, bytesAt + 4, 6);
    return b;
}

TBytes WriteDosEps(const std::string& postscript, const TBytes& tiffPreview) {
    // The 30-byte header holds four fixed bytes, the PostScript offset and length, two zero words,
    // the preview offset (0 when there is none) and its length, and 0xFFFF; the preview follows
    // the PostScript, so it sits at 30 plus that length.
    TBytes b = {0xC5, 0xD0, 0xD3, 0xC6};
    const uint32_t psAt = 30;
    U32LE(b, psAt); U32LE(b, uint32_t(postscript.size()));
    U32LE(b, 0); U32LE(b, 0);
    U32LE(b, tiffPreview.empty() ? 0 : uint32_t(psAt + postscript.size())); U32LE(b, uint32_t(tiffPreview.size()));
    U16LE(b, 0xFFFF);
    b.insert(b.end(), postscript.begin(), postscript.end());
    Append(b, tiffPreview);
    return b;
}

std::string QuadrantPostScript(int width, int height) {
    // Left and top parts take width/2 and height/2, and the right and bottom get the remainder,
    // matching QuadrantPicture: at 7x5, red is rectfill 0 3 3 2 and white is 3 0 4 3.
    const int w2 = width / 2, h2 = height / 2;
    auto fill = [](const char* rgb, int x, int y, int w, int h) {
        return std::string(rgb) + " setrgbcolor " + std::to_string(x) + " " + std::to_string(y) + " " +
               std::to_string(w) + " " + std::to_string(h) + " rectfill\n";
    };
    // PostScript's y runs upwards: the top quadrants sit at y = h2.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 " + std::to_string(width) + " " + std::to_string(height) +
           "\n%%EndComments\n" + fill("1 0 0", 0, height - h2, w2, h2) + fill("0 1 0", w2, height - h2, width - w2, h2) +
           fill("0 0 1", 0, 0, w2, height - h2) + fill("1 1 1", w2, 0, width - w2, height - h2) + "showpage\n%%EOF\n";
}
