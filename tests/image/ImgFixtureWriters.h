// Writers of small picture files in the published layouts of the formats
// no Debian tool writes (Autodesk cel, Paint Shop Pro, Alias/Wavefront RLA,
// Dr. Halo CUT, metafiles, DOS EPS), used by the tests to make fixtures
// from a known picture and by make_image_fixtures for the committed corpus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/core/ImgRaster.h"

using TBytes = std::vector<uint8_t>;

// The known picture: four coloured quadrants (red top left, green top
// right, blue bottom left, white bottom right), split at width / 2 and
// height / 2, so a turned, mirrored or shifted decode shows.
TImgRaster QuadrantPicture(int width, int height);
inline constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;

// Autodesk Animator cel: the picture's colours become a palette (at most
// 256, 6-bit levels, so only multiples of 4 survive exactly).
TBytes WriteAutodeskCel(const TImgRaster& picture);

// Paint Shop Pro file of `major` version (3: Paint Shop Pro 5 layout, 4+
// with chunk lengths), 24-bit, one raster layer of the whole picture with
// `compression` 0 none, 1 RLE, 2 LZ77; `withAlpha` adds a transparency
// mask channel from the alpha bytes. `padRows` pads uncompressed rows to 4.
struct TPspWriteOptions {
    int Major = 5;
    int Compression = 1;
    bool WithAlpha = false;
    bool PadRows = false;
    int Opacity = 255;
};
TBytes WritePsp(const TImgRaster& picture, const TPspWriteOptions& options = {});
// A greyscale/palette PSP of 8-bit indices with a palette block.
TBytes WritePspPalette(const std::vector<uint8_t>& indices, int width, int height,
                       const std::vector<uint32_t>& palette, int major = 5);

// Alias/Wavefront RLA: RGB channels (8 bits) and, with `withMatte`, the
// alpha bytes as a matte channel; rows bottom first, run-length coded.
TBytes WriteRla(const TImgRaster& picture, bool withMatte = false);

// Dr. Halo CUT of 8-bit indices, run-length coded rows.
TBytes WriteCut(const std::vector<uint8_t>& indices, int width, int height);
// A Dr. Halo palette file of `colors` (0xRRGGBB) with levels up to 255;
// `entries` pads it with black entries (more than 85 cross a 512-byte block).
TBytes WriteHaloPalette(const std::vector<uint32_t>& colors, int entries = 0);

// A placeable Windows metafile of width x height units at 72 per inch
// filling the rectangle (left, top, right, bottom) with `rgb` (0xRRGGBB).
TBytes WriteWmf(int width, int height, int left, int top, int right, int bottom, uint32_t rgb);
// An enhanced metafile of width x height pixels with the same rectangle.
TBytes WriteEmf(int width, int height, int left, int top, int right, int bottom, uint32_t rgb);

// A DOS EPS binary header around `postscript` and an optional TIFF preview.
TBytes WriteDosEps(const std::string& postscript, const TBytes& tiffPreview);
// An EPS program of width x height points filled with the quadrants.
std::string QuadrantPostScript(int width, int height);
