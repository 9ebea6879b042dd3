// PNG decoding fed in pieces: every colour type and depth to 32-bit
// pixels, rows reported as they complete, interlaced passes, and truncated
// and damaged files. Fixtures are written here with libpng.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <png.h>

#include "image/core/PngDecoder.h"

namespace {

// At 40 by 30 every ramp in Expected stays below 256 (x*6 reaches 234 and y*8 reaches 232), and 40
// is a multiple of 8, so a 1-bit grey row packs into exactly (40 + 7) / 8 = 5 bytes.
constexpr int kW = 40, kH = 30;

// One fixture variant: the libpng colour type and bit depth handed to png_set_IHDR, and whether
// Adam7 interlacing is used; the name only labels the SCOPED_TRACE.
struct Kind {
    const char* name;
    int colorType;
    int depth;
    bool interlaced;
};

// The picture every kind stores: its pixel as decoded (0xAARRGGBB).
uint32_t Expected(const Kind& k, int x, int y)
{
    switch (k.colorType) {
    case PNG_COLOR_TYPE_GRAY: {
        // Depth 1 gives a black and white checkerboard by parity; other depths give a ramp masked
        // to a byte, which wraps, e.g. x = 39, y = 29 gives 272 & 0xFF = 16.
        const uint32_t g = k.depth == 1 ? ((x + y) & 1 ? 255 : 0) : uint32_t((x + y) * 4) & 0xFF;
        return 0xFF000000u | g << 16 | g << 8 | g;
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA: {
        const uint32_t g = uint32_t(x * 6) & 0xFF;
        // Alpha comes from the row and grey from the column, so a wrong alpha or channel shows up
        // at a known place.
        return uint32_t(y * 8) << 24 | g << 16 | g << 8 | g;
    }
    case PNG_COLOR_TYPE_PALETTE: {
        // Index 0 is expected as 0x00000000 because WritePng gives it alpha 0 through tRNS;
        // colours repeat in 8 by 8 blocks, cycling through the four entries.
        static const uint32_t colours[4] = {0x00000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
        return colours[(x / 8 + y / 8) % 4];
    }
    default: {
        // RGBA alpha runs from 0x40 at row 0 to 0xB4 at row 29; plain RGB is opaque.
        const uint32_t alpha = k.colorType == PNG_COLOR_TYPE_RGB_ALPHA ? uint32_t(0x40 + y * 4) : 0xFF;
        // Blue is scrambled so the rows do not compress to nothing.
        const uint32_t blue = 0x80 ^ (uint32_t((x * 7 + y * 13) * 37) & 0x3F);
        return alpha << 24 | uint32_t(x * 6) << 16 | uint32_t(y * 8) << 8 | blue;
    }
    }
}

// Row `y` as stored in the file.
std::vector<uint8_t> StoredRow(const Kind& k, int y)
{
    std::vector<uint8_t> row;
    // At depth 16 each sample is written twice, so the stored value is v * 257, and either taking
    // its high byte or scaling it down by 257 gives v back.
    const auto put = [&](uint32_t v) {
        if (k.depth == 16)
            row.push_back(uint8_t(v));  // high byte equal to the low one: v * 257
        row.push_back(uint8_t(v));
    };
    // One-bit pixels cannot go through put: eight share a byte, the leftmost in the high bit, e.g.
    // x = 9 sets 0x40 in byte 1.
    if (k.colorType == PNG_COLOR_TYPE_GRAY && k.depth == 1) {
        row.assign((kW + 7) / 8, 0);
        for (int x = 0; x < kW; ++x)
            if ((x + y) & 1)
                row[size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
        return row;
    }
    for (int x = 0; x < kW; ++x) {
        // Samples are taken apart from Expected, so the file and the expected pixels come from one
        // formula.
        const uint32_t p = Expected(k, x, y);
        switch (k.colorType) {
        case PNG_COLOR_TYPE_GRAY: put(p & 0xFF); break;
        case PNG_COLOR_TYPE_GRAY_ALPHA: put(p & 0xFF); put(p >> 24); break;
        // A palette row stores the index, not the colour; the formula matches the lookup in
        // Expected.
        case PNG_COLOR_TYPE_PALETTE: row.push_back(uint8_t((x / 8 + y / 8) % 4)); break;
        default:
            put(p >> 16 & 0xFF);
            put(p >> 8 & 0xFF);
            put(p & 0xFF);
            if (k.colorType == PNG_COLOR_TYPE_RGB_ALPHA)
                put(p >> 24);
        }
    }
    return row;
}

std::vector<uint8_t> WritePng(const Kind& k)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // A captureless lambda converts to libpng's write callback; the io pointer carries `out`, and
    // no flush callback is given.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, kW, kH, k.depth, k.colorType, k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (k.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        png_set_PLTE(png, info, palette, 4);
        // A single tRNS entry makes only index 0 transparent, which is why the palette kind counts
        // as having alpha.
        png_byte alpha[1] = {0};
        png_set_tRNS(png, info, alpha, 1, nullptr);
    }
    png_write_info(png, info);
    // Every row is built before any pointer is taken, and `rows` outlives png_write_image, which
    // reads all rows for each interlace pass.
    std::vector<std::vector<uint8_t>> rows;
    std::vector<png_bytep> pointers;
    for (int y = 0; y < kH; ++y)
        rows.push_back(StoredRow(k, y));
    for (auto& r : rows)
        pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Decoded {
    // Zeroed so a row the decoder never wrote reads as 0.
    std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t(kW) * kH, 0);
    std::vector<int> reported;  // OnRows counts in order
    int interlacedRows = 0;
    bool ok = true;
};

// Feeds `bytes` in pieces of `piece` bytes.
Decoded Decode(TPngDecoder& d, const std::vector<uint8_t>& bytes, size_t piece = 97)
{
    Decoded out;
    // The decoder writes into `pixels` at 160 bytes a row (4 per pixel); the test then compares
    // each pixel as a uint32_t against Expected.
    d.OnHeader = [&](const TPngInfo& info, size_t& stride) -> uint8_t* {
        EXPECT_EQ(info.width, kW);
        EXPECT_EQ(info.height, kH);
        stride = kW * 4;
        return reinterpret_cast<uint8_t*>(out.pixels.data());
    };
    d.OnRows = [&](int rows) { out.reported.push_back(rows); };
    d.OnInterlacedRow = [&] { ++out.interlacedRows; };
    // Feeding stops at the first piece Feed rejects; 97-byte pieces split chunks at varied
    // offsets.
    for (size_t at = 0; at < bytes.size() && out.ok; at += piece)
        out.ok = d.Feed(std::span(bytes).subspan(at, std::min(piece, bytes.size() - at)));
    return out;
}

// Every colour type appears; 16 bits only for RGBA and 1 bit only for grey.
const Kind kKinds[] = {
    {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb 8 interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
    {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
    {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false},
    {"grey 8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"palette with a transparent index", PNG_COLOR_TYPE_PALETTE, 8, false},
};

TEST(PngDecoder, EveryKindBecomes32BitPixelsRowByRow)
{
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.name);
        TPngDecoder d;
        const Decoded out = Decode(d, WritePng(k));
        ASSERT_TRUE(out.ok) << d.Error();
        EXPECT_TRUE(d.Finished());
        EXPECT_EQ(d.RowsReached(), kH);
        EXPECT_EQ(d.Info().alpha, k.colorType == PNG_COLOR_TYPE_RGB_ALPHA ||
                                      k.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                                      k.colorType == PNG_COLOR_TYPE_PALETTE);
        EXPECT_EQ(d.Info().interlaced, k.interlaced);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(out.pixels[size_t(y * kW + x)], Expected(k, x, y)) << x << "," << y;
        // With Adam7, rows are only final after the last pass, so OnRows never fires and
        // OnInterlacedRow must fire more than kH times.
        if (k.interlaced) {
            EXPECT_TRUE(out.reported.empty()) << "no row is final before the last pass";
            EXPECT_GT(out.interlacedRows, kH);
        } else {
            ASSERT_FALSE(out.reported.empty());
            EXPECT_TRUE(std::is_sorted(out.reported.begin(), out.reported.end()));
            EXPECT_EQ(out.reported.back(), kH);
            // More than 15 reports show the rows are announced in small batches as pieces arrive,
            // not all at the end.
            EXPECT_GT(out.reported.size(), size_t(kH) / 2) << "rows come as their data arrives";
        }
    }
}

TEST(PngDecoder, ATruncatedFileKeepsTheRowsThatDecoded)
{
    for (const Kind& k : {kKinds[0], kKinds[1]}) {
        SCOPED_TRACE(k.name);
        std::vector<uint8_t> bytes = WritePng(k);
        // Keeping two fifths of the bytes cuts into the image data, so some but not all rows
        // decode.
        bytes.resize(bytes.size() * 2 / 5);
        TPngDecoder d;
        Decoded out = Decode(d, bytes);
        EXPECT_TRUE(out.ok) << "running out of data is no error";
        EXPECT_FALSE(d.Finished());
        EXPECT_GT(d.RowsDecoded(), 0);
        if (!k.interlaced) {
            EXPECT_LT(d.RowsDecoded(), kH);
            EXPECT_EQ(d.RowsReached(), d.RowsDecoded());
            for (int y = 0; y < d.RowsDecoded(); ++y)
                EXPECT_EQ(out.pixels[size_t(y * kW)], Expected(k, 0, y)) << y;
            continue;
        }
        // The rows no pass reached yet repeat the nearest one above that did.
        std::vector<uint32_t> filled(out.pixels.size());
        // FillDown copies each row no pass touched from the nearest touched row above; the loop
        // follows that nearest row in `source`, and row 0 must be touched so every row has one.
        d.FillDown(reinterpret_cast<const uint8_t*>(out.pixels.data()), kW * 4,
                   reinterpret_cast<uint8_t*>(filled.data()), kW * 4);
        int source = 0;
        for (int y = 0; y < kH; ++y) {
            if (d.RowTouched(y))
                source = y;
            EXPECT_TRUE(std::equal(filled.begin() + y * kW, filled.begin() + (y + 1) * kW,
                                   out.pixels.begin() + source * kW))
                << y;
        }
        EXPECT_TRUE(d.RowTouched(0));
    }
}

TEST(PngDecoder, DamageAndRefusalAreErrors)
{
    {
        TPngDecoder d;
        // Bytes of 0x5A carry no PNG signature, so the header is never read.
        EXPECT_FALSE(Decode(d, std::vector<uint8_t>(200, 0x5A)).ok);
        EXPECT_FALSE(d.HeaderRead());
        EXPECT_FALSE(d.Error().empty());
    }
    {
        // A flipped byte inside the picture data breaks its checksum.
        std::vector<uint8_t> bytes = WritePng(kKinds[0]);
        // Forty bytes from the end lies before the final 12-byte IEND chunk; the whole file then
        // goes in one Feed.
        bytes[bytes.size() - 40] ^= 0xFF;
        TPngDecoder d;
        EXPECT_FALSE(Decode(d, bytes, bytes.size()).ok);
        EXPECT_TRUE(d.HeaderRead());
        EXPECT_FALSE(d.Error().empty());
        // After an error the decoder refuses further data.
        EXPECT_FALSE(d.Feed(std::span(bytes).first(10))) << "no feeding after an error";
    }
    {
        TPngDecoder d;
        // Decode is not used here because it installs its own OnHeader; a null buffer from
        // OnHeader makes Feed fail with this exact message.
        d.OnHeader = [](const TPngInfo&, size_t&) -> uint8_t* { return nullptr; };
        const std::vector<uint8_t> bytes = WritePng(kKinds[0]);
        EXPECT_FALSE(d.Feed(bytes));
        EXPECT_EQ(d.Error(), "no memory for the picture");
    }
}

}  // namespace
