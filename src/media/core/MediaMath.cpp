/*
 * Converts between the volume scales of the two player variants, mpv's cubic volume, wave-out
 * amplitudes and 100-ns time units, and turns positions and mouse x into panel text and bar
 * values. Each function stands alone and keeps no state, and most come in forward and back pairs.
 */
#include "media/core/MediaMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace media {

int LevelToVolume64(int level)
{
    return VolumeTable[std::clamp(level, 0, 10)];
}

int Volume64ToLevel(int volume)
{
    // A linear scan up the ascending table: -1500 gives level 2, because -1440 is the first entry
    // not below it. A volume above 0 matches no entry and falls through to 0.
    for (int level = 0; level <= 10; ++level)
        if (VolumeTable[level] >= volume)
            return level;
    return 0;
}

int LevelToVolume9(int level)
{
    return std::clamp(level, 0, 10) * 10;
}

int Volume9ToLevel(int volume)
{
    return volume / 10;
}

double CentibelsToMpvVolume(int centibels)
{
    // At or below the table's floor is silence, and 0 dB or louder caps at 100, so the cube root
    // only sees gains between 0 and 1.
    if (centibels <= VolumeTable[0])
        return 0.0;
    if (centibels >= 0)
        return 100.0;
    // Amplitude gain g = 10^(dB/20); mpv's volume v gives gain (v/100)^3.
    const double gain = std::pow(10.0, centibels / 2000.0);
    // Example: -2000 gives gain 0.1, whose cube root is about 0.464, so the volume is about 46.4.
    return 100.0 * std::cbrt(gain);
}

int MpvVolumeToCentibels(double volume)
{
    if (!(volume > 0.0))
        return VolumeTable[0];
    if (volume >= 100.0)
        return 0;
    const double gain = std::pow(volume / 100.0, 3.0);
    // The inverse of the conversion above: 46.4 cubes to about 0.1, log10 gives -1, and times 2000
    // gives -2000. The max keeps tiny volumes at -9640.
    const long cb = std::lround(2000.0 * std::log10(gain));
    return static_cast<int>(std::max<long>(cb, VolumeTable[0]));
}

double WaveOutToMpvVolume(int waveOut)
{
    const int w = std::clamp(waveOut, 0, 65535);
    // The cube root maps amplitude onto mpv's scale: 8192 of 65535 (about one eighth) gives about
    // 50.
    return 100.0 * std::cbrt(w / 65535.0);
}

int MpvVolumeToWaveOut(double volume)
{
    if (!(volume > 0.0))
        return 0;
    const double v = std::min(volume, 100.0) / 100.0;
    return static_cast<int>(std::lround(65535.0 * v * v * v));
}

int64_t SecondsToUnits(double seconds)
{
    if (!std::isfinite(seconds) || seconds <= 0.0)
        return 0;
    // For example, 1.5 s gives 15000000 units.
    return std::llround(seconds * 1e7);
}

double UnitsToSeconds(int64_t units)
{
    return static_cast<double>(units) / 1e7;
}

std::string TimeText(int64_t seconds)
{
    const int64_t n = std::max<int64_t>(seconds, 0);
    const int64_t m = n / 60;
    const int64_t h = m / 60;
    char buf[64];
    // 3725 s gives m 62 and h 1, so the text is "01:02:05". Below an hour h is 0, and the else
    // branch prints only minutes and seconds.
    if (h != 0)
        std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", static_cast<long long>(h),
                      static_cast<long long>(m - 60 * h), static_cast<long long>(n - 60 * m));
    else
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", static_cast<long long>(m - 60 * h),
                      static_cast<long long>(n - 60 * m));
    return buf;
}

std::string PanelTimeLabel(int64_t positionMs, int64_t durationUnits)
{
    return TimeText(positionMs / 1000) + "/" + TimeText(durationUnits / 10000000);
}

int64_t BarValueAt(int64_t maximum, int width, int x)
{
    if (width <= 0 || maximum <= 0)
        return 0;
    // The scale is applied before the +3 is added: maximum 1000, width 100 and x 7 give 10 × 10 =
    // 100.
    const double value = static_cast<double>(maximum) / width * (x + 3);
    return std::clamp<int64_t>(std::llround(value), 0, maximum);
}

int GaugeValueAt(int width, int x)
{
    if (width <= 0)
        return 0;
    // Integer division truncates the step first: width 200 gives 327 per pixel, so x 10 gives 327
    // × 13 = 4251.
    return std::clamp((65535 / width) * (x + 3), 0, 65535);
}

}  // namespace media
