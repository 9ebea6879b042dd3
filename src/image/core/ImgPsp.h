// Paint Shop Pro pictures (.psp), file versions 3 (Paint Shop Pro 5) and
// later.
//
// Layout (little-endian): a 32-byte signature "Paint Shop Pro Image File\n\x1a"
// padded with zeros, major and minor version (uint16 each), then blocks:
//
//   "~BK\0"  uint16 block id  [uint32 initial length: version 3 only]
//            uint32 total length   <total length bytes of content>
//
// Main blocks read here: 0 general image attributes (size, compression,
// bit depth), 2 colour palette (BGR + reserved per entry), 3 layer bank
// holding layer blocks (4), each holding channel blocks (5). From version 4
// on, each block's own fields start with a uint32 chunk length that covers
// them, so fields added by later versions are skipped.
//
// Channel data is stored uncompressed, run-length coded (a count byte above
// 128 repeats the next byte count - 128 times, otherwise count bytes
// follow literally) or deflated with zlib.
#pragma once

#include <span>

#include "image/core/ImgRaster.h"

// Decodes the picture by drawing its visible raster layers over each other
// in file order (normal blending with the layer's opacity and transparency
// mask) onto a transparent canvas. 24-bit, greyscale and 1/4/8-bit
// palette pictures are read; JPEG-compressed channels, damaged blocks,
// channel data of the wrong length and impossible sizes give an error text.
TImgReadResult ReadPspImage(std::span<const uint8_t> file);
