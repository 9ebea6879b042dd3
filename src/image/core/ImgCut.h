// Dr. Halo pictures (.cut) and their optional palette files (.pal).
//
// A .cut file (little-endian): width, height and a reserved word (uint16
// each), then one record per row: a uint16 byte count and that many bytes
// of packets: 0 ends the row, a byte with the top bit set repeats the next
// byte (byte & 0x7F) times, any other byte n is followed by n literal bytes.
// Pixels are palette indices.
//
// The palette file beside it: "AH", version, size (uint16), file type and
// subtype (bytes), board id, graphics mode, largest index and the largest
// red, green and blue levels (uint16 each), a 20-byte name (40 bytes in
// all), then red, green, blue uint16 levels per entry; an entry never
// crosses a 512-byte block (the rest of such a block is skipped).
#pragma once

#include <span>

#include "image/core/ImgRaster.h"

// Decodes a Dr. Halo picture. With `palette` (the .pal file's bytes; empty
// when there is none, or when it is not a Dr. Halo palette) indices take its
// colours; without, they are shown as grey levels spread over the largest
// index used. Short or broken rows, runs past a row's width, a declared size
// beyond kImgMaxPixels and a palette that ends early give an error text.
TImgReadResult ReadCutImage(std::span<const uint8_t> file, std::span<const uint8_t> palette = {});
