// Quarter turns, greyscale, negative and mirrors on small numbered bitmaps.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ImageTestBitmaps.h"
#include "image/core/VuxBitmapProc.h"
#include "image/core/VuxImageProc.h"

TEST(ImageTransforms, QuarterTurnsOfThreeByTwo)
{
    // In a 3 × 2 source the turned picture is 2 wide and 3 high, and every pixel is checked
    // against its source position.
    const TVuBitmap src = NumberedBitmap(3, 2);
    const auto cw = RotateBitmapCW(src);
    ASSERT_EQ(cw->Width(), 2);
    ASSERT_EQ(cw->Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(cw->Pixel(x, y), src.Pixel(y, 1 - x)) << x << "," << y;
    EXPECT_EQ(cw->Pixel(0, 0), src.Pixel(0, 1));  // bottom-left comes to the top-left

    const auto ccw = RotateBitmapCCW(src);
    ASSERT_EQ(ccw->Width(), 2);
    ASSERT_EQ(ccw->Height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(ccw->Pixel(x, y), src.Pixel(2 - y, x)) << x << "," << y;
    EXPECT_EQ(ccw->Pixel(0, 0), src.Pixel(2, 0));  // top-right comes to the top-left
}

TEST(ImageTransforms, FourTurnsEitherWayGiveBackTheSource)
{
    // 67 × 131 crosses the 64-pixel tiles and has padded rows.
    const TVuBitmap src = NumberedBitmap(67, 131);
    // One turn here and three in the loop give four in each direction.
    auto cw = RotateBitmapCW(src);
    auto ccw = RotateBitmapCCW(src);
    for (int i = 0; i < 3; ++i) {
        cw = RotateBitmapCW(*cw);
        ccw = RotateBitmapCCW(*ccw);
    }
    EXPECT_EQ(*cw, src);
    EXPECT_EQ(*ccw, src);
    // A clockwise turn undone by a counter-clockwise one must also give back the source exactly.
    EXPECT_EQ(*RotateBitmapCCW(*RotateBitmapCW(src)), src);
}

TEST(ImageTransforms, GreyUsesWeights28_151_77)
{
    struct Row {
        TVuColorRef color;
        uint8_t grey;
    };
    // The low byte is red: 255 × 77 / 256 = 76.7 gives 76, 255 × 151 / 256 = 150.4 gives 150 and
    // 255 × 28 / 256 = 27.9 gives 27, so the weighted sum is truncated rather than rounded, and
    // the weights add up to 256 so white stays 255.
    const Row rows[] = {{0x0000FF, 76}, {0xFFFFFF, 255}, {0x00FF00, 150}, {0xFF0000, 27}, {0x000000, 0}};
    TVuBitmap src(int(std::size(rows)), 1);
    for (int x = 0; x < src.Width(); ++x)
        src.SetPixel(x, 0, rows[x].color);
    const auto grey = GrayscaleBitmap(src);
    for (int x = 0; x < src.Width(); ++x) {
        const uint8_t g = rows[x].grey;
        // The grey level is copied into all three colour bytes.
        EXPECT_EQ(grey->Pixel(x, 0), TVuColorRef(g | g << 8 | g << 16)) << std::hex << rows[x].color;
    }
    // A kept colour stays; only an exact match counts.
    const auto kept = GrayscaleBitmap(src, 0x00FF00);
    EXPECT_EQ(kept->Pixel(2, 0), 0x00FF00u);
    // 0x4C is 76, the grey of pure red, so the pixel that does not match the kept colour is still
    // converted.
    EXPECT_EQ(kept->Pixel(0, 0), 0x4C4C4Cu);
}

TEST(ImageTransforms, NegativeTwiceGivesBackTheSource)
{
    const TVuBitmap src = NumberedBitmap(5, 3);
    const auto neg = NegativeBitmap(src);
    // Subtracting from 0xFFFFFF takes each byte from 255 without any borrow, so it is the
    // per-channel negative.
    EXPECT_EQ(neg->Pixel(1, 2), 0xFFFFFFu - src.Pixel(1, 2));
    EXPECT_EQ(*NegativeBitmap(*neg), src);  // padding bytes stay 0 as well
}

TEST(ImageTransforms, OnlyTwentyFourBitSourcesAreTurnedGreyedOrInverted)
{
    const TVuBitmap src32 = NumberedBitmap(2, 2, TVuPixelFormat::pf32bit);
    // The unary plus turns each captureless lambda into a plain function pointer, so all four
    // share one type in the initializer list.
    for (auto op : {+[](const TVuBitmap& b) { return RotateBitmapCW(b); },
                    +[](const TVuBitmap& b) { return RotateBitmapCCW(b); },
                    +[](const TVuBitmap& b) { return GrayscaleBitmap(b); },
                    +[](const TVuBitmap& b) { return NegativeBitmap(b); }}) {
        try {
            op(src32);
            // Reached only when the operation returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "Invalid pixel format");
        }
    }
}

TEST(ImageTransforms, MirrorsKeepThePixelFormat)
{
    // Unlike the turns, greyscale and negative, mirroring accepts both 24-bit and 32-bit sources.
    for (auto format : {TVuPixelFormat::pf24bit, TVuPixelFormat::pf32bit}) {
        const TVuBitmap src = NumberedBitmap(5, 3, format);
        const auto v = FlipBitmap(src, true);
        const auto h = FlipBitmap(src, false);
        EXPECT_EQ(v->PixelFormat(), format);
        EXPECT_EQ(h->PixelFormat(), format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) {
                // true mirrors top to bottom (row y from row 2 − y), false mirrors left to right
                // (column x from column 4 − x).
                EXPECT_EQ(v->Pixel(x, y), src.Pixel(x, 2 - y));
                EXPECT_EQ(h->Pixel(x, y), src.Pixel(4 - x, y));
            }
        // A second horizontal mirror must give back the source exactly.
        EXPECT_EQ(*FlipBitmap(*h, false), src);
    }
}
