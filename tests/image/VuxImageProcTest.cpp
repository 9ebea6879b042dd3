// The geometric filters, the blur and the dispatcher's choice of dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "ImageTestBitmaps.h"
#include "image/core/GBlur2.h"
#include "image/core/VuImageOp.h"
#include "image/core/VuRandom.h"
#include "image/core/VuxImageProc.h"

namespace {

constexpr TVuColorRef kWhite = 0xFFFFFF;

// Puts v into all three colour bytes; v is expected in 0 to 255.
TVuColorRef Grey(int v) { return TVuColorRef(v | v << 8 | v << 16); }

}  // namespace

TEST(ImageFilters, PixelateOneLeavesThePictureAsItIs)
{
    const TVuBitmap src = NumberedBitmap(7, 5);
    TVuBitmap b = src;
    // With 1 × 1 blocks every block is one pixel, and its mean is that pixel.
    PixelateBitmap(b, 1, 1);
    EXPECT_EQ(b, src);
}

TEST(ImageFilters, PixelateFiftyOnAHundredSharesColumnAndRowFifty)
{
    // Quadrants 0, 200 (right), 100 (bottom), 40 (bottom right), split at 50.
    // Block means, walked column by column with the shared line counted as
    // already filled: (0,0) 15040/2601 = 5; (0,1) 247215/2550 = 96;
    // (1,0) 492306/2550 = 193; (1,1) 110394/2500 = 44.
    TVuBitmap b(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            b.SetPixel(x, y, Grey(x < 50 ? (y < 50 ? 0 : 100) : (y < 50 ? 200 : 40)));
    PixelateBitmap(b, 50, 50);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(b.Pixel(x, y), Grey(x < 50 ? (y < 50 ? 5 : 96) : (y < 50 ? 193 : 44))) << x << "," << y;
}

TEST(ImageFilters, WavesMoveEachColumnBySineOfItsIndex)
{
    struct Row {
        int value, column, shift;
    };
    // Value 1: column x moves by round(sin(x°)): 0 at 0, +1 at 90, -1 at 270.
    // Value 25: sin(25 × 18°) = 1 and sin(25 × 54°) = -1 give ±25.
    const Row rows[] = {{1, 0, 0}, {1, 90, 1}, {1, 270, -1}, {25, 18, 25}, {25, 54, -25}};
    const int h = 60;
    for (const Row& r : rows) {
        const TVuBitmap src = NumberedBitmap(300, h);
        TVuBitmap b = src;
        // A fresh copy of the numbered source for each row keeps the rows independent.
        WaveBitmap(b, r.value, r.value, kWhite, true);
        for (int y = 0; y < h; ++y) {
            // Row y of the moved column shows source row y − shift; with shift 25, row 30 shows
            // source row 5 and rows 0 to 24 have no source.
            const int from = y - r.shift;
            // Uncovered rows stay white; the clamped last one gets the latest write.
            TVuColorRef want = kWhite;
            if (from >= 0 && from < h)
                want = src.Pixel(r.column, from);
            if (y == h - 1 && r.shift > 0)
                want = src.Pixel(r.column, h - 1);
            ASSERT_EQ(b.Pixel(r.column, y), want) << "value " << r.value << " column " << r.column << " row " << y;
        }
    }
    // No column moves by more than the value.
    TVuBitmap one = UniformBitmap(400, 8, 0x123456);
    // With value 1 no column moves by more than one row, so row 3 of an 8-row picture is always
    // covered and can never be white.
    WaveBitmap(one, 1, 1, kWhite, true);
    for (int x = 0; x < 400; ++x)
        EXPECT_NE(one.Pixel(x, 3), kWhite);
}

TEST(ImageFilters, FrostOnOneColourLeavesOnlyBorderSpecks)
{
    const int w = 40, h = 30;
    TVuBitmap b = UniformBitmap(w, h, 0x336699);
    // Swapping pixels of a single colour changes nothing, so white can only come from the border.
    FrostBitmap(b, 5, 5, kWhite);
    int white = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const TVuColorRef c = b.Pixel(x, y);
            if (c == kWhite) {
                ++white;
                // Swaps reach 4 pixels; the last column and row are no target.
                EXPECT_TRUE(x < 4 || x > w - 6 || y < 4 || y > h - 6) << x << "," << y;
            } else {
                EXPECT_EQ(c, 0x336699u);
            }
        }
    // At least one white speck proves that the border effect took place at all.
    EXPECT_GT(white, 0);
}

TEST(ImageFilters, BlocksMoveWholeTilesByAtMostThree)
{
    const TVuBitmap src = NumberedBitmap(100, 80);
    TVuBitmap b = src;
    // 10 × 8 tiles on a 100 × 80 picture gives 10-pixel tiles, the same count that Width() / 10
    // and Height() / 10 yield below.
    BlocksBitmap(b, 10, 8, kWhite, 4);
    int white = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            const TVuColorRef c = b.Pixel(x, y);
            if (c == kWhite) {
                ++white;
                continue;
            }
            // Blue and green are the source coordinates.
            const int sx = int(c >> 16), sy = int(c >> 8 & 0xFF);
            EXPECT_LE(std::abs(sx - x), 3);
            EXPECT_LE(std::abs(sy - y), 3);
        }
    EXPECT_GT(white, 0);

    // Under 10 pixels on a side there are no tiles: nothing changes.
    TVuBitmap thin = NumberedBitmap(9, 40);
    const TVuBitmap before = thin;
    // 9 / 10 is 0 tile columns, so no tile is formed.
    BlocksBitmap(thin, thin.Width() / 10, thin.Height() / 10, kWhite, 4);
    EXPECT_EQ(thin, before);
}

TEST(ImageFilters, BlurKernelKeepsWeightsUpToHalfAGreyLevel)
{
    struct Row {
        double radius;
        int size;
    };
    // Radius 1, 5 and 10 must give 2, 14 and 30 weights on each side of the centre.
    for (const Row r : {Row{1, 2}, Row{5, 14}, Row{10, 30}}) {
        const TVuBlurKernel k = BuildBlurKernel(r.radius);
        EXPECT_EQ(k.size, r.size) << r.radius;
        // The kernel holds size weights on each side plus the centre one.
        ASSERT_EQ(k.weights.size(), size_t(2 * r.size + 1));
        double sum = 0;
        for (float w : k.weights)
            sum += w;
        EXPECT_NEAR(sum, 1.0, 1e-6);
        // Equal end weights show the kernel is symmetric.
        EXPECT_FLOAT_EQ(k.weights.front(), k.weights.back());
    }
}

TEST(ImageFilters, BlurKeepsFlatAreasAndSoftensEdges)
{
    // 0 and 255 are the two limits and 254 sits next to one of them, so a weight sum off by even
    // one level after rounding would change the flat picture.
    for (int v : {0, 77, 254, 255}) {
        TVuBitmap flat = UniformBitmap(31, 17, Grey(v));
        const TVuBitmap before = flat;
        GBlur(flat, 10);
        EXPECT_EQ(flat, before) << v;
    }
    // A vertical edge between black and white becomes a ramp, left to right.
    TVuBitmap edge(40, 3);
    // Columns 20 to 39 are set white and the rest is left as constructed, which gives one vertical
    // edge.
    for (int y = 0; y < 3; ++y)
        for (int x = 20; x < 40; ++x)
            edge.SetPixel(x, y, kWhite);
    GBlur(edge, 3);
    EXPECT_EQ(edge.Pixel(0, 1), 0u);
    EXPECT_EQ(edge.Pixel(39, 1), kWhite);
    for (int x = 1; x < 40; ++x)
        EXPECT_GE(edge.Pixel(x, 1) & 0xFF, edge.Pixel(x - 1, 1) & 0xFF);
    EXPECT_GT(edge.Pixel(19, 1) & 0xFF, 0u);
    // Columns 19 and 20 both change, so the blur reaches across the edge in both directions.
    EXPECT_LT(edge.Pixel(20, 1) & 0xFF, 255u);

    TVuBitmap b32(4, 4, TVuPixelFormat::pf32bit);
    try {
        GBlur(b32, 2);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        // The blur reports a 32-bit source with std::runtime_error, whereas the turns, greyscale
        // and negative throw std::logic_error.
        EXPECT_STREQ(e.what(), "GBlur может работать только с 24-битными изображениями");
    }
}

TEST(ImageDispatch, DialogOperationsAskForTheirRangeAndCancelChangesNothing)
{
    const TVuBitmap src = NumberedBitmap(20, 20);
    struct Row {
        TVuImageOp op;
        int maximum;
    };
    // Each operation that needs a value passes its own maximum to the callback: 50, 25, 10, 255
    // and 255.
    for (const Row r : {Row{ioPixelate, 50}, Row{ioWaves, 25}, Row{ioBlur, 10}, Row{ioPosterize, 255}, Row{ioNoise, 255}}) {
        int asked = -1;
        const auto result = RunImageOp(src, r.op, [&](int maximum) -> std::optional<int> {
            asked = maximum;
            // Returning no value stands for a cancelled dialog, and the operation must then give
            // back nullptr.
            return std::nullopt;
        });
        EXPECT_EQ(asked, r.maximum) << int(r.op);
        EXPECT_EQ(result, nullptr) << int(r.op);
    }
    // Operations without a value never ask.
    const auto never = [](int) -> std::optional<int> {
        ADD_FAILURE() << "asked";
        // Returns a value only so that the lambda fits the callback type; any call at all has
        // already failed the test.
        return 1;
    };
    for (TVuImageOp op : {ioRotateCW, ioRotateCCW, ioGrayscale, ioNegative, ioFlipVertical, ioFlipHorizontal, ioFrost, ioBlocks}) {
        const auto result = RunImageOp(src, op, never);
        ASSERT_NE(result, nullptr) << int(op);
        // Every one of these operations gives a 24-bit result.
        EXPECT_EQ(result->PixelFormat(), TVuPixelFormat::pf24bit);
    }
    // ioNone gives back nothing and never asks.
    EXPECT_EQ(RunImageOp(src, ioNone, never), nullptr);
}

TEST(ImageDispatch, PosterizeAndNoiseLeaveAThirtyTwoBitPicture)
{
    const TVuBitmap src = NumberedBitmap(6, 4);
    for (TVuImageOp op : {ioPosterize, ioNoise}) {
        // Value 1 is the smallest the dialog allows, and it must leave every pixel as it was.
        const auto result = RunImageOp(src, op, [](int) { return std::optional<int>(1); });
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->PixelFormat(), TVuPixelFormat::pf32bit);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(result->Pixel(x, y), src.Pixel(x, y));  // value 1 changes no pixel
    }
}
