// Our own readers (Autodesk cel, Paint Shop Pro, Alias/Wavefront RLA) on
// files written by ImgFixtureWriters from a known picture, and on damaged
// copies of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ImgFixtureWriters.h"
#include "image/core/ImgAutodesk.h"
#include "image/core/ImgCut.h"
#include "image/core/ImgPsp.h"
#include "image/core/ImgRla.h"

namespace {

using TReader = std::function<TImgReadResult(std::span<const uint8_t>)>;

void ExpectPicture(const TImgReadResult& r, const TImgRaster& want) {
    ASSERT_TRUE(r.Ok()) << r.Error;
    ASSERT_EQ(r.Raster.Width, want.Width);
    ASSERT_EQ(r.Raster.Height, want.Height);
    for (size_t i = 0; i < want.Pixels.size(); ++i)
        ASSERT_EQ(r.Raster.Pixels[i], want.Pixels[i]) << "pixel " << i % want.Width << "," << i / want.Width;
}

// Odd sizes catch row padding and half-way splits.
const TImgRaster kPicture = QuadrantPicture(7, 5);

TImgRaster WithAlphaRamp(TImgRaster p) {
    for (size_t i = 0; i < p.Pixels.size(); ++i) p.Pixels[i] = (p.Pixels[i] & 0xFFFFFF) | uint32_t(i * 7 % 256) << 24;
    p.HasAlpha = true;
    return p;
}

TEST(ImgAutodesk, DecodesPaletteIndicesWithSixBitLevels) {
    ExpectPicture(ReadAutodeskImage(WriteAutodeskCel(kPicture)), kPicture);
    // 6-bit levels spread over 0..255: 8 is 0x20, 32 is 0x82, 63 is 0xFF.
    TImgRaster grey = QuadrantPicture(2, 2);
    grey.Pixels = {0xFF202020, 0xFFFFFFFF, 0xFF000000, 0xFF828282};
    ExpectPicture(ReadAutodeskImage(WriteAutodeskCel(grey)), grey);
}

TEST(ImgRla, DecodesRgbAndMatteBottomRowFirst) {
    ExpectPicture(ReadRlaImage(WriteRla(kPicture)), kPicture);
    const TImgRaster alpha = WithAlphaRamp(kPicture);
    const auto r = ReadRlaImage(WriteRla(alpha, true));
    EXPECT_TRUE(r.Raster.HasAlpha);
    ExpectPicture(r, alpha);
    // A wide row exercises runs longer than one count byte holds.
    const TImgRaster wide = QuadrantPicture(300, 4);
    ExpectPicture(ReadRlaImage(WriteRla(wide)), wide);
}

TEST(ImgCut, IndicesTakeThePaletteOrGreyLevels) {
    const std::vector<uint8_t> indices = {1, 1, 2, 3, 0, 2, 2, 2, 3, 1, 0, 3};
    const TBytes cut = WriteCut(indices, 4, 3);
    const auto coloured = ReadCutImage(cut, WriteHaloPalette({0x000000, 0xFF0000, 0x00FF00, 0x0000FF}));
    ASSERT_TRUE(coloured.Ok()) << coloured.Error;
    EXPECT_EQ(coloured.Raster.Pixels,
              (std::vector<uint32_t>{kRed, kRed, kGreen, kBlue, 0xFF000000, kGreen, kGreen, kGreen, kBlue, kRed, 0xFF000000, kBlue}));
    // Without a palette the largest index used is white.
    const auto grey = ReadCutImage(cut);
    ASSERT_TRUE(grey.Ok()) << grey.Error;
    EXPECT_EQ(grey.Raster.Pixels[3], 0xFFFFFFFFu);
    EXPECT_EQ(grey.Raster.Pixels[0], 0xFF555555u);
    // Entry 85 starts a new 512-byte block of the palette file.
    std::vector<uint32_t> many(100, 0);
    many[85] = 0x123456;
    const auto far = ReadCutImage(WriteCut({85}, 1, 1), WriteHaloPalette(many));
    ASSERT_TRUE(far.Ok()) << far.Error;
    EXPECT_EQ(far.Raster.Pixels[0], 0xFF123456u);
    // A palette file that is not one, or ends early, is a damaged picture.
    EXPECT_FALSE(ReadCutImage(cut, TBytes(64, 'x')).Ok());
    TBytes shortPalette = WriteHaloPalette({0, 1, 2, 3});
    shortPalette.resize(46);
    EXPECT_FALSE(ReadCutImage(cut, shortPalette).Ok());
}

struct TPspCase {
    const char* name;
    TPspWriteOptions options;
};

class ImgPspVariants : public testing::TestWithParam<TPspCase> {};

TEST_P(ImgPspVariants, DecodesTheLayer) {
    const auto& o = GetParam().options;
    const TImgRaster want = o.WithAlpha ? WithAlphaRamp(kPicture) : kPicture;
    const auto r = ReadPspImage(WritePsp(want, o));
    ExpectPicture(r, want);
    EXPECT_EQ(r.Raster.HasAlpha, o.WithAlpha);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ImgPspVariants,
    testing::Values(TPspCase{"v3_raw", {3, 0, false, false}}, TPspCase{"v3_rle", {3, 1, false, false}},
                    TPspCase{"v3_lz77_alpha", {3, 2, true, false}}, TPspCase{"v5_raw_padded", {5, 0, false, true}},
                    TPspCase{"v5_rle_alpha", {5, 1, true, false}}, TPspCase{"v5_lz77", {5, 2, false, false}},
                    TPspCase{"v6_lz77", {6, 2, false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImgPsp, PaletteAndOpacity) {
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    const std::vector<uint8_t> indices = {0, 1, 2, 3, 3, 2};
    const auto r = ReadPspImage(WritePspPalette(indices, 3, 2, palette));
    ASSERT_TRUE(r.Ok()) << r.Error;
    EXPECT_EQ(r.Raster.Pixels, (std::vector<uint32_t>{0xFF000000, kRed, kGreen, kBlue, kBlue, kGreen}));
    // A half-opaque layer over the empty canvas keeps its colour at half alpha.
    TPspWriteOptions half;
    half.Opacity = 128;
    const auto h = ReadPspImage(WritePsp(kPicture, half));
    ASSERT_TRUE(h.Ok()) << h.Error;
    EXPECT_TRUE(h.Raster.HasAlpha);
    EXPECT_EQ(h.Raster.Pixels[0], 0x80FF0000u);
}

// Every reader, every way of cutting a good file short or lying about it:
// an error text, never a crash or a read outside the data (the sanitizer
// build sees those).
struct TDamageCase {
    const char* name;
    TReader read;
    TBytes good;
};

std::vector<TDamageCase> DamageCases() {
    TPspWriteOptions raw;
    raw.Compression = 0;
    return {
        {"autodesk", ReadAutodeskImage, WriteAutodeskCel(kPicture)},
        {"cut", [](std::span<const uint8_t> d) { return ReadCutImage(d); }, WriteCut(std::vector<uint8_t>(7 * 5, 3), 7, 5)},
        {"rla", ReadRlaImage, WriteRla(WithAlphaRamp(kPicture), true)},
        {"psp_v5_rle", ReadPspImage, WritePsp(kPicture)},
        {"psp_v3_raw", ReadPspImage, WritePsp(kPicture, {3, 0, true, false})},
        {"psp_lz77", ReadPspImage, WritePsp(kPicture, {5, 2, false, false})},
    };
}

TEST(ImgOwnReadersDamage, EveryTruncationIsAnError) {
    for (const auto& c : DamageCases()) {
        ASSERT_TRUE(c.read(c.good).Ok()) << c.name;
        for (size_t n = 0; n < c.good.size(); ++n) {
            const auto r = c.read(std::span<const uint8_t>(c.good.data(), n));
            EXPECT_FALSE(r.Ok()) << c.name << " cut at " << n;
            EXPECT_TRUE(r.Raster.Pixels.empty());
        }
    }
}

TEST(ImgOwnReadersDamage, SingleByteChangesNeverCrash) {
    for (const auto& c : DamageCases())
        for (size_t at = 0; at < c.good.size(); ++at)
            for (uint8_t v : {uint8_t(0x00), uint8_t(0x7F), uint8_t(0x80), uint8_t(0xFF)}) {
                TBytes bad = c.good;
                bad[at] = v;
                const auto r = c.read(bad);
                if (r.Ok()) {
                    EXPECT_EQ(r.Raster.Pixels.size(), size_t(r.Raster.Width) * r.Raster.Height);
                }
            }
}

TEST(ImgOwnReadersDamage, ImpossibleSizesAreRefusedBeforeAllocating) {
    TBytes cel = WriteAutodeskCel(kPicture);
    cel[2] = cel[3] = cel[4] = cel[5] = 0xFF; // 65535 x 65535
    EXPECT_NE(ReadAutodeskImage(cel).Error.find("size"), std::string::npos);
    cel = WriteAutodeskCel(kPicture);
    cel[2] = 8; // wider than the pixel data
    EXPECT_NE(ReadAutodeskImage(cel).Error.find("ends early"), std::string::npos);

    TBytes rla = WriteRla(kPicture);
    rla[14] = 0x7F; rla[15] = 0xFF; // active window top 32767: a row table longer than the file
    EXPECT_FALSE(ReadRlaImage(rla).Ok());
    rla = WriteRla(kPicture);
    rla[10] = 0x00; rla[11] = 0x09; // wider than the coded rows
    EXPECT_NE(ReadRlaImage(rla).Error.find("run-length"), std::string::npos);

    TBytes cut = WriteCut(std::vector<uint8_t>(7 * 5, 3), 7, 5);
    cut[0] = cut[1] = 0xFF; // 65535 wide: rows far shorter than that
    EXPECT_FALSE(ReadCutImage(cut).Ok());

    TBytes psp = WritePsp(kPicture);
    // Block header at 36 (4 + 2 + 4 bytes), chunk length, then the width.
    psp[36 + 10 + 4 + 3] = 0x7F;
    EXPECT_NE(ReadPspImage(psp).Error.find("size"), std::string::npos);
    // A channel whose stored length disagrees with its layer's size.
    psp = WritePsp(kPicture);
    const uint8_t channelBlock[] = {'~', 'B', 'K', 0, 5, 0};
    const auto at = std::search(psp.begin(), psp.end(), std::begin(channelBlock), std::end(channelBlock));
    ASSERT_NE(at, psp.end());
    at[10 + 4 + 4] += 1; // header, chunk length, compressed length, then the uncompressed length
    EXPECT_NE(ReadPspImage(psp).Error.find("wrong length"), std::string::npos);
}

} // namespace
