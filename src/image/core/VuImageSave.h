// Writing an edited picture back over the file it was read from: which
// files may be written, what the new content is, and the write itself,
// which never leaves the original damaged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "image/core/VuBitmap.h"
#include "image/core/VuImageEdits.h"

enum class TVuSaveFormat { None, Bmp, Jpeg };

// By the file's extension, upper-cased: exactly ".BMP" → Bmp, ".JPG" or
// ".JPEG" → Jpeg, anything else (".jpe" included) → None.
TVuSaveFormat SaveFormatOf(std::string_view fileName);

// How a save went.
struct TVuSaveResult {
    bool ok = false;
    bool lossless = false;  // a JPEG saved by moving its coded blocks
    std::string error;      // the reason, when !ok
};

// The new content of a file of `format` for the picture `shown` (what the
// view shows now), `original` being the file's bytes as they are on disk
// (needed for a JPEG; its quality, progressive flag and subsampling are
// kept). `exifApplied` is the EXIF orientation the viewer turned the
// pixels by for display (1 when none).
//
// A JPEG changed only by turns and mirrors, whose size is whole blocks on
// the edges they move, gets its coded blocks moved (markers kept, EXIF
// orientation reset to 1); anything else is coded anew at the file's
// quality. nullopt with a reason in `error` when the original cannot be
// read as a JPEG or coding fails.
std::optional<std::string> EncodeForSave(TVuSaveFormat format, std::string_view original, const TVuBitmap& shown,
                                         const TVuImageEdits& edits, int exifApplied, std::string& error,
                                         bool* lossless = nullptr);

// Saves `shown` over `fileName` by its extension (nothing for other
// extensions; an empty picture is never written). The file must still be
// there; its new content is complete in memory before anything is written,
// and goes to a temporary file in the same folder that replaces it only
// when whole (permissions kept; in place when only the folder is
// read-only). On failure the original is as it was and `error` says why.
TVuSaveResult SavePictureOver(const std::string& fileName, const TVuBitmap& shown, const TVuImageEdits& edits,
                              int exifApplied);
