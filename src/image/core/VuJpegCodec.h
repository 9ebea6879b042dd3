// JPEG coding through libjpeg-turbo: a bitmap coded anew at a given
// quality, a file's coded blocks turned or mirrored without decoding
// them, and decoding (for tests and benchmarks).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/core/VuBitmap.h"
#include "image/core/VuOrientation.h"

// How a bitmap is coded.
struct TVuJpegOptions {
    int quality = 75;          // 1..100
    bool progressive = false;  // progressive scans instead of one baseline scan
    // Chroma subsampling as libjpeg-turbo numbers it (TJSAMP_*); -1 picks
    // 4:2:0 as IJG-style encoders do by default.
    int subsampling = -1;
};

// The bitmap (24- or 32-bit; the fourth byte is ignored) coded as a JPEG.
// nullopt, with libjpeg-turbo's message in `error`, on failure.
std::optional<std::string> EncodeJpeg(const TVuBitmap& bitmap, const TVuJpegOptions& options, std::string& error);

// The chroma subsampling (TJSAMP_*) of the JPEG in `bytes`; -1 when its
// header cannot be read.
int JpegSubsampling(std::string_view bytes);

// The JPEG in `bytes` brought into `orientation` by moving its coded
// blocks, so no quality is lost. Every marker of the original is kept (EXIF
// included, its orientation tag reset to 1) and a progressive file stays
// progressive. nullopt, with the reason in `error`, when the picture's
// size is not a whole number of blocks on an edge the operation moves (it
// must then be coded anew) or the data cannot be read.
std::optional<std::string> TransformJpeg(std::string_view bytes, const TVuOrientation& orientation,
                                         std::string& error);

// The JPEG decoded into a 24-bit bitmap; nullopt, with the decoder's
// message in `error`, for data that is not a readable JPEG.
std::optional<TVuBitmap> DecodeJpeg(std::string_view bytes, std::string& error);
