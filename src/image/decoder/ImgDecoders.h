// The readers the picture decoder helper runs, callable in-process as well
// (the benchmark compares both). Each works on the whole file in memory and
// never opens a file itself once prepared.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "image/core/ImgRaster.h"

enum class TImgDecoderFormat { TGA, PCX, SGI, PSD, PCD, CUT, RLA, CEL, PSP, EPS, WMF, EMF };

// The format of a command-line name ("TGA", "PSP" …, see
// ImgDecodeProtocol.h); false when it is none of them.
bool ImgDecoderFormatFromName(std::string_view name, TImgDecoderFormat& format);

// What a reader produced: a raster, an SVG document, the place of an EPS
// file's PostScript section (no raster preview) or an error text.
struct TImgDecodeOutput {
    enum class TKind { Error, Raster, Svg, PostScript } Kind = TKind::Error;
    TImgRaster Raster;
    std::string Svg;
    uint64_t Offset = 0, Length = 0;
    std::string Error;
};

// Loads what `format`'s library needs from disk (ImageMagick's coder module
// and a policy that allows only our coders, libwmf's font maps). Call once,
// before the sandbox is entered. False with `error` when the library
// cannot start.
bool ImgPrepareDecoder(TImgDecoderFormat format, std::string& error);

// Loads what every format's library needs (a spare helper does this before
// it knows the format; ImgPrepareDecoder then only adds the policy).
void ImgPreloadDecoders();

// Decodes `file` as `format`. `palette` is a Dr. Halo picture's palette
// file (empty: none). Never throws; damaged data gives an error text naming
// the format.
TImgDecodeOutput ImgDecode(TImgDecoderFormat format, std::span<const uint8_t> file,
                           std::span<const uint8_t> palette = {});
