// Decoding a picture of a rare format in the helper process
// peekwell-imgdecode: the viewer's side.
//
// The helper gets the file as an open read-only descriptor, shuts itself
// off from the system (seccomp: no open, no socket, no exec) and limits its
// CPU time and memory before it reads a byte; a crash, a time-out or the
// memory limit there becomes an error text here and the viewer carries on.
// EPS files without a raster preview are rendered by Ghostscript, started
// from here with -dSAFER and the raster device only, under the same limits.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "image/core/ImgRaster.h"

struct TImgDecodeLimits {
    int TimeoutSeconds = 10;  // wall clock and CPU time of one decode
    int MemoryMegabytes = 2048; // address space of the helper
};

// What came back: a raster, an SVG document (a metafile, drawn as vectors)
// or an error text for the viewer's error box.
struct TImgDecoded {
    enum class TKind { Error, Raster, Svg } Kind = TKind::Error;
    // Raster.Pixels is empty when the pixels stay where the helper wrote
    // them (Mapped): read them through Pixels().
    TImgRaster Raster;
    std::shared_ptr<const void> Mapped;
    const uint32_t* MappedPixels = nullptr;
    std::string Svg;
    std::string Error;

    // The raster's Width * Height pixels (0xAARRGGBB), valid while this
    // value (or a copy of Mapped) lives; nullptr for other kinds.
    const uint32_t* Pixels() const {
        return MappedPixels ? MappedPixels : Raster.Pixels.empty() ? nullptr : Raster.Pixels.data();
    }
};

// The helper beside the executable: `programDir` + "peekwell-imgdecode".
// `programDir` ends with "/".
std::string ImgHelperPath(const std::string& programDir);

// Decodes `fileName` as `format` (a name of ImgDecodeProtocol.h) in the
// helper at `helperPath`. Blocks until the helper is done or stopped (call
// it off the user-interface thread). Never throws; every failure, including
// a helper that is not installed, is an error text. Nothing is written to
// the file.
TImgDecoded DecodeInHelper(const std::string& helperPath, const std::string& fileName,
                           const std::string& format, const TImgDecodeLimits& limits = {});
