// Wavefront / Alias RLA and RPF pictures (.rla, .rpf).
//
// Layout (big-endian throughout):
//
//   0    header, 740 bytes: full window, active window (left, right,
//        bottom, top as int16), frame, storage type, colour channels,
//        matte channels, aux channels, revision (0xFFFE for RPF), ...
//        channel bits at offset 656, matte bits at offset 660
//   740  offset table: one int32 per row of the active window, the
//        bottom row first
//   ...  each row: for every colour channel, then every matte channel,
//        an int16 byte count and that many bytes of run-length data
//
// Run-length data: a signed count byte c; c >= 0 repeats the next byte
// (or 16-bit value) c + 1 times, c < 0 copies -c bytes (values) literally.
// Aux channels (depth, object ids) are not drawn.
#pragma once

#include <span>

#include "image/core/ImgRaster.h"

// Decodes the active window's colour (1 channel = grey, 3 = RGB) and its
// first matte channel as alpha. Channels of 8 or 16 bits are read (16-bit
// ones keep their high byte); floating-point channels, a damaged offset
// table, runs that overflow a row or a row shorter than the picture give an
// error text.
TImgReadResult ReadRlaImage(std::span<const uint8_t> file);
