// The effects engine: posterize, noise, the channel flags and the scan.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ImageTestBitmaps.h"
#include "image/core/Effects.h"
#include "image/core/VuRandom.h"

namespace {

// One row holding the given byte values in blue, then green, red, fourth.
TVuBitmap BytesBitmap(const std::vector<uint8_t>& values)
{
    // Four bytes per pixel, rounded up: eight values make two pixels, and five would also make
    // two.
    TVuBitmap b(int(values.size() + 3) / 4, 1, TVuPixelFormat::pf32bit);
    std::copy(values.begin(), values.end(), b.ScanLine(0));
    return b;
}

}  // namespace

TEST(Effects, PosterizeRoundsHalvesToEvenAndClamps)
{
    // With step 100: 49 goes to 0, and 50 (0.5) rounds to even, giving 0. 150 (1.5) gives 200, 250
    // (2.5) gives 200, and 255 (2.55) gives 300, which is clamped to 255.
    TVuBitmap b = BytesBitmap({49, 50, 51, 150, 250, 255, 0, 100});
    ASSERT_TRUE(TEffects().PosterizeChannels(b, kAllChannels, 100));
    const std::vector<uint8_t> want = {0, 0, 100, 200, 200, 255, 0, 100};
    EXPECT_EQ(std::vector<uint8_t>(b.ScanLine(0), b.ScanLine(0) + 8), want);
}

TEST(Effects, PosterizeExtremes)
{
    std::vector<uint8_t> all(256);
    for (int v = 0; v < 256; ++v)
        all[size_t(v)] = uint8_t(v);
    TVuBitmap one = BytesBitmap(all);
    // Level 1 leaves every byte unchanged.
    ASSERT_TRUE(TEffects().PosterizeChannels(one, kAllChannels, 1));
    EXPECT_EQ(one, BytesBitmap(all));
    TVuBitmap top = BytesBitmap(all);
    // With step 255, 127 rounds to 0 and 128 rounds to 255.
    ASSERT_TRUE(TEffects().PosterizeChannel(top, 2, 255));
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(top.ScanLine(0)[v], v < 128 ? 0 : 255) << v;  // every byte, not only the flagged one
}

TEST(Effects, NoiseStaysWithinAmountAndOneChangesNothing)
{
    const TVuBitmap src = NumberedBitmap(64, 64, TVuPixelFormat::pf32bit);
    TVuBitmap b = src;
    // Amount 1 changes nothing.
    ASSERT_TRUE(TEffects().NoiseChannels(b, kAllChannels, 1));
    EXPECT_EQ(b, src);

    // A fixed seed makes the noise repeatable from run to run.
    VuSetRandomSeed(12345);
    ASSERT_TRUE(TEffects().NoiseChannel(b, 1, 10));
    int changed = 0;
    for (size_t i = 0; i < b.ByteSize(); ++i) {
        const int d = int(b.Data()[i]) - int(src.Data()[i]);
        // Only offset 1 of every 4 bytes (channel 1) may change, and amount 10 moves a byte by at
        // most 9.
        if (i % 4 != 1) {
            EXPECT_EQ(d, 0) << i;
        }
        EXPECT_LE(std::abs(d), 9);
        changed += d != 0;
    }
    EXPECT_GT(changed, 64 * 64 / 2);
}

TEST(Effects, NoChannelNoChange)
{
    TVuBitmap b = NumberedBitmap(3, 3);
    const TVuBitmap before = b;
    TEffects fx;
    // An empty channel set, or channel 7, returns false before anything happens.
    EXPECT_FALSE(fx.PosterizeChannels(b, TChannelSet{}, 9));
    EXPECT_FALSE(fx.NoiseChannel(b, 7, 9));
    EXPECT_EQ(b, before);  // not even converted to 32 bits
    TVuBitmap empty;
    EXPECT_FALSE(fx.PosterizeChannels(empty, kAllChannels, 9));
}

TEST(Effects, ScanConvertsToThirtyTwoBitsAndRestoresTheHandler)
{
    TEffects fx;
    int outer = 0;
    fx.OnScan = [&](TPixelRef, int&, int&, const void*, bool&) { ++outer; };
    TVuBitmap b = NumberedBitmap(5, 2);
    // The 24-bit bitmap is converted to 32 bits, and OnScan is restored after the inversion uses
    // the scan.
    ASSERT_TRUE(fx.InvertChannels(b, ChannelOf(0)));
    EXPECT_EQ(b.PixelFormat(), TVuPixelFormat::pf32bit);
    // The blue of pixel (3, 1) is 3 in NumberedBitmap, so the inverted value is 252.
    EXPECT_EQ(b.ScanLine(1)[4 * 3], 255 - 3);  // blue of (3, 1)
    EXPECT_EQ(b.ScanLine(1)[4 * 3 + 3], 0);    // the fourth byte starts at 0
    ASSERT_TRUE(fx.ScanPixels(b, nullptr));
    // ScanPixels calls the handler once per pixel: 5 × 2 = 10.
    EXPECT_EQ(outer, 10);

    // A pair handler that throws still leaves the plain handler in place.
    fx.OnScanPair = [](TPixelRef, int&, int&, uint8_t* const*, const void*, bool&) {
        throw std::runtime_error("stop");
    };
    TVuBitmap dest(5, 2);
    EXPECT_THROW(fx.ScanPairs(b, dest, nullptr), std::runtime_error);
    ASSERT_TRUE(fx.ScanPixels(b, nullptr));
    EXPECT_EQ(outer, 20);
}
