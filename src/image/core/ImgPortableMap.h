// The binary portable pixmap (P6, 8 bits a sample) that Ghostscript's raster
// device writes.
#pragma once

#include <span>

#include "image/core/ImgRaster.h"

// Decodes the first P6 picture in `data` (comments in the header are
// skipped; only a maximum value of 255 is read). Anything else, a size
// beyond kImgMaxPixels or too few pixel bytes give an error text.
TImgReadResult ReadPortablePixmap(std::span<const uint8_t> data);
