// The small arithmetic the media side shares: the player volume tables,
// the wave-out volume on mpv's cubic scale, 100-nanosecond units, and the
// media panel's time text and mouse-to-value rules. Plain functions, no
// state, no engine.
#pragma once

#include <cstdint>
#include <string>

namespace media {

// The 6.4 player's volume (hundredths of a decibel) for each level 0..10.
inline constexpr int VolumeTable[11] = {-9640, -2000, -1440, -1070, -810, -610, -450, -320, -200, -100, 0};

// Level (clamped to 0..10) to the 6.4 player's volume.
int LevelToVolume64(int level);
// The 6.4 player's volume to a level: the first level whose entry is not
// below `volume`, or 0 when none is (a volume above 0 dB).
int Volume64ToLevel(int volume);
// Level (clamped to 0..10) to the 9 player's volume 0..100, and back.
int LevelToVolume9(int level);
int Volume9ToLevel(int volume);

// Hundredths of a decibel to mpv's volume 0..100 (cubic: mpv's gain is
// (volume/100)^3). -9640 and below is silence.
double CentibelsToMpvVolume(int centibels);
// mpv's volume back to hundredths of a decibel, rounded, never above 0.
int MpvVolumeToCentibels(double volume);

// Wave-out volume 0..65535 (linear amplitude) to mpv's cubic volume 0..100
// and back; out-of-range values are clamped. The round trip of every
// integer 0..65535 gives the same integer.
double WaveOutToMpvVolume(int waveOut);
int MpvVolumeToWaveOut(double volume);

// Seconds (as mpv reports them) to 100-ns units, rounded to the nearest
// unit; negative, NaN and infinite seconds give 0.
int64_t SecondsToUnits(double seconds);
double UnitsToSeconds(int64_t units);

// The panel's time text of `seconds` (negative counts as 0): "mm:ss", or
// "hh:mm:ss" when the hours part is not 0.
std::string TimeText(int64_t seconds);
// The panel's label: position (ms) over duration (100-ns units).
std::string PanelTimeLabel(int64_t positionMs, int64_t durationUnits);

// The position bar's value under mouse x in a bar `width` pixels wide:
// maximum / width × (x + 3), rounded; clamped to 0..maximum. 0 when width
// is not positive.
int64_t BarValueAt(int64_t maximum, int width, int x);
// The volume gauge's value under mouse x: (65535 div width) × (x + 3) in
// integers, clamped to 0..65535. 0 when width is not positive.
int GaugeValueAt(int width, int x);

}  // namespace media
