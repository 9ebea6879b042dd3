// The helper's readers that call libraries: ImageMagick (through Magick++,
// always told the format), libtiff for an EPS file's TIFF preview, libwmf
// and libemf2svg for metafiles.
#pragma once

#include <span>
#include <string>

#include "image/decoder/ImgDecoders.h"

// Starts ImageMagick, loads `format`'s coder and installs a policy that
// denies every coder but ours, every delegate and temporary files.
bool ImgPrepareMagick(TImgDecoderFormat format, std::string& error);
// Starts ImageMagick and loads all our coders, without a policy yet.
void ImgPreloadMagick();
// Decodes the first picture of `file` with the coder of `format` (never a
// coder guessed from the content). Needs ImgPrepareMagick first.
TImgDecodeOutput ImgDecodeMagick(TImgDecoderFormat format, std::span<const uint8_t> file);

// An EPS file: a DOS EPS binary header's TIFF preview decoded with libtiff;
// otherwise the place of the PostScript (the whole file when it starts
// "%!", the header's section in a DOS EPS) for Ghostscript.
TImgDecodeOutput ImgDecodeEps(std::span<const uint8_t> file);

// libwmf's setup (font maps are read here, before the sandbox).
bool ImgPrepareWmf(std::string& error);
// A Windows metafile (with or without the placeable header) as SVG.
TImgDecodeOutput ImgDecodeWmf(std::span<const uint8_t> file);
// An enhanced metafile as SVG.
TImgDecodeOutput ImgDecodeEmf(std::span<const uint8_t> file);
