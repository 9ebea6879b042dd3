/*
 * Checks the media conversions on plain numbers: volume table entries to levels and back,
 * centibels and waveOut values to mpv's 0 to 100 volume, seconds to 100-ns units, time texts for
 * the panel, and mouse positions to bar and gauge values. Most checks pair a conversion with its
 * inverse and also pass values below and above the valid range to test the clamping.
 */
#include <gtest/gtest.h>

#include <limits>

#include "media/core/MediaMath.h"

using namespace media;

TEST(MediaMath, VolumeTableBothWays)
{
    EXPECT_EQ(Volume64ToLevel(-1500), 2);  // first entry not below -1500 is -1440
    EXPECT_EQ(Volume64ToLevel(-9640), 0);
    EXPECT_EQ(Volume64ToLevel(-10000), 0);
    EXPECT_EQ(Volume64ToLevel(-1), 10);
    // A value above every table entry gives level 0, the same as the quietest entry.
    EXPECT_EQ(Volume64ToLevel(5), 0);  // above every entry
    for (int level = 0; level <= 10; ++level) {
        EXPECT_EQ(Volume64ToLevel(LevelToVolume64(level)), level);
        EXPECT_EQ(Volume9ToLevel(LevelToVolume9(level)), level);
    }
    // Levels outside 0 to 10 are clamped: −3 gives the quietest entry, 14 gives 0 on the table and
    // 100 on the nine-step scale.
    EXPECT_EQ(LevelToVolume64(-3), -9640);
    EXPECT_EQ(LevelToVolume64(14), 0);
    EXPECT_EQ(LevelToVolume9(14), 100);
    EXPECT_EQ(Volume9ToLevel(79), 7);
}

TEST(MediaMath, CentibelsAndMpvVolumeRoundTripEveryTableEntry)
{
    for (int cb : VolumeTable)
        EXPECT_EQ(MpvVolumeToCentibels(CentibelsToMpvVolume(cb)), cb) << cb;
    // −10000 centibels is treated as silence, mpv volume 0.
    EXPECT_DOUBLE_EQ(CentibelsToMpvVolume(-10000), 0.0);
    // -6 dB halves the amplitude: mpv's cube root of one half.
    EXPECT_NEAR(CentibelsToMpvVolume(-602), 79.37, 0.05);
}

TEST(MediaMath, WaveOutVolumeIsCubicAndRoundTrips)
{
    EXPECT_DOUBLE_EQ(WaveOutToMpvVolume(0), 0.0);
    EXPECT_DOUBLE_EQ(WaveOutToMpvVolume(65535), 100.0);
    // 65535 / 8 = 8191, and the cube root of one eighth is one half, so the result is 50.
    EXPECT_NEAR(WaveOutToMpvVolume(65535 / 8), 50.0, 0.01);  // an eighth of the amplitude
    // All 65536 waveOut values must survive the round trip through mpv volume exactly.
    for (int w = 0; w <= 65535; ++w)
        ASSERT_EQ(MpvVolumeToWaveOut(WaveOutToMpvVolume(w)), w);
    EXPECT_DOUBLE_EQ(WaveOutToMpvVolume(-4), 0.0);
    EXPECT_DOUBLE_EQ(WaveOutToMpvVolume(70000), 100.0);
}

TEST(MediaMath, UnitsAreRoundedNotTruncated)
{
    EXPECT_EQ(SecondsToUnits(1.23456789), 12345679);
    // 0.4 units round down to 0 and 0.6 up to 1; negative and NaN inputs give 0.
    EXPECT_EQ(SecondsToUnits(0.00000004), 0);
    EXPECT_EQ(SecondsToUnits(0.00000006), 1);
    EXPECT_EQ(SecondsToUnits(-1.0), 0);
    EXPECT_EQ(SecondsToUnits(std::numeric_limits<double>::quiet_NaN()), 0);
    // 3.6e11 units does not fit in 32 bits, so the result must be 64-bit.
    EXPECT_EQ(SecondsToUnits(36000.0), 360000000000LL);  // ten hours fit easily
}

TEST(MediaMath, TimeTexts)
{
    const struct {
        int64_t seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {9, "00:09"}, {75, "01:15"}, {3599, "59:59"}, {3600, "01:00:00"},
                 {3725, "01:02:05"}, {36000, "10:00:00"}, {-5, "00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(TimeText(c.seconds), c.text) << c.seconds;
    // 75'000 shows as 01:15 and 999 as 00:00, so the first argument counts thousandths of a second
    // and is cut to whole seconds; the second is in 100-ns units.
    EXPECT_EQ(PanelTimeLabel(75'000, 3725LL * 10'000'000), "01:15/01:02:05");
    EXPECT_EQ(PanelTimeLabel(999, 10'000'000), "00:00/00:01");
}

TEST(MediaMath, MouseToBarAndGauge)
{
    // maximum / width × (x + 3), rounded
    EXPECT_EQ(BarValueAt(10000, 329, 0), 91);
    // At x = 326, 10000 / 329 × 329 is exactly the maximum, and positions further right stay
    // there.
    EXPECT_EQ(BarValueAt(10000, 329, 326), 10000);
    EXPECT_EQ(BarValueAt(10000, 329, 400), 10000);
    EXPECT_EQ(BarValueAt(10000, 329, -10), 0);
    EXPECT_EQ(BarValueAt(10000, 0, 5), 0);
    // (65535 div width) × (x + 3), integers
    EXPECT_EQ(GaugeValueAt(120, 0), 546 * 3);
    EXPECT_EQ(GaugeValueAt(120, 117), 65520);
    EXPECT_EQ(GaugeValueAt(120, 200), 65535);
    EXPECT_EQ(GaugeValueAt(0, 10), 0);
}
