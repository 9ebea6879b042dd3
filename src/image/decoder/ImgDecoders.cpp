/*
 * Maps command-line format names to decoder formats and sends each picture to its reader. The
 * project's own readers handle RLA, CEL, PSP and CUT, dedicated decoders handle EPS, WMF and EMF,
 * and the ImageMagick path takes the rest. Preloading and preparation load library state before a
 * picture is read. ImgDecode turns every reader's result into one TImgDecodeOutput and catches
 * allocation failure.
 */
#include "image/decoder/ImgDecoders.h"

#include <new>
#include <utility>

#include "image/core/ImgAutodesk.h"
#include "image/core/ImgCut.h"
#include "image/core/ImgPsp.h"
#include "image/core/ImgRla.h"
#include "image/decoder/ImgLibraryDecoders.h"

namespace {

// Names compare exactly, so a lower-case name is not found.
constexpr std::pair<std::string_view, TImgDecoderFormat> kNames[] = {
    {"TGA", TImgDecoderFormat::TGA}, {"PCX", TImgDecoderFormat::PCX}, {"SGI", TImgDecoderFormat::SGI},
    {"PSD", TImgDecoderFormat::PSD}, {"PCD", TImgDecoderFormat::PCD}, {"CUT", TImgDecoderFormat::CUT},
    {"RLA", TImgDecoderFormat::RLA}, {"CEL", TImgDecoderFormat::CEL}, {"PSP", TImgDecoderFormat::PSP},
    {"EPS", TImgDecoderFormat::EPS}, {"WMF", TImgDecoderFormat::WMF}, {"EMF", TImgDecoderFormat::EMF},
};

// Keeps the reader's error text on failure and leaves Kind at its default Error; otherwise moves
// the raster out and marks the output as Raster.
TImgDecodeOutput FromOwnReader(TImgReadResult read) {
    TImgDecodeOutput out;
    if (!read.Ok()) {
        out.Error = std::move(read.Error);
        return out;
    }
    out.Kind = TImgDecodeOutput::TKind::Raster;
    out.Raster = std::move(read.Raster);
    return out;
}

} // namespace

bool ImgDecoderFormatFromName(std::string_view name, TImgDecoderFormat& format) {
    for (const auto& [n, f] : kNames)
        if (n == name) {
            format = f;
            return true;
        }
    return false;
}

// Only the ImageMagick formats and WMF need loading here; every other format returns true at once.
bool ImgPrepareDecoder(TImgDecoderFormat format, std::string& error) {
    switch (format) {
    case TImgDecoderFormat::TGA:
    case TImgDecoderFormat::PCX:
    case TImgDecoderFormat::SGI:
    case TImgDecoderFormat::PSD:
    case TImgDecoderFormat::PCD:
        return ImgPrepareMagick(format, error);
    case TImgDecoderFormat::WMF:
        return ImgPrepareWmf(error);
    default:
        return true;
    }
}

// The WMF error is dropped here, because the later ImgPrepareDecoder call for the request reports
// it.
void ImgPreloadDecoders() {
    ImgPreloadMagick();
    std::string ignored;
    ImgPrepareWmf(ignored);
}

TImgDecodeOutput ImgDecode(TImgDecoderFormat format, std::span<const uint8_t> file, std::span<const uint8_t> palette) {
    // A std::bad_alloc from any reader becomes an error output, so the caller always receives a
    // TImgDecodeOutput.
    try {
        switch (format) {
        case TImgDecoderFormat::RLA: return FromOwnReader(ReadRlaImage(file));
        case TImgDecoderFormat::CEL: return FromOwnReader(ReadAutodeskImage(file));
        case TImgDecoderFormat::PSP: return FromOwnReader(ReadPspImage(file));
        // CUT alone takes the palette file, which may be empty.
        case TImgDecoderFormat::CUT: return FromOwnReader(ReadCutImage(file, palette));
        case TImgDecoderFormat::EPS: return ImgDecodeEps(file);
        case TImgDecoderFormat::WMF: return ImgDecodeWmf(file);
        case TImgDecoderFormat::EMF: return ImgDecodeEmf(file);
        default: return ImgDecodeMagick(format, file);
        }
    } catch (const std::bad_alloc&) {
        TImgDecodeOutput out;
        out.Error = "The picture needs more memory than the decoder may use";
        return out;
    }
}
