// Autodesk Animator cel and picture files (.cel, .pic): a 32-byte header
// (0x9119 signature, little-endian width, height, position, 8 bits a pixel,
// no compression), a 768-byte palette of 6-bit RGB triples, then one palette
// index a pixel, rows from the top.
#pragma once

#include <span>

#include "image/core/ImgRaster.h"

// Decodes an Autodesk cel or picture. On a wrong signature, an unsupported
// depth or compression, a declared size beyond kImgMaxPixels or pixel data
// shorter than width x height, returns an error text and no raster. Bytes
// after the pixels are ignored.
TImgReadResult ReadAutodeskImage(std::span<const uint8_t> file);
