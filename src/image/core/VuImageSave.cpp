/*
 * Turns the picture the view shows into new file content and writes it over the file it came from.
 * SavePictureOver checks the extension, the picture and that the file still exists, and reads a
 * JPEG's bytes. EncodeForSave then returns one of three things: the file's bytes unchanged, the
 * file with its coded blocks moved, or the picture coded anew with the file's quality, scan type
 * and subsampling. ReplaceFileContent does the write. Failures come back as a message in the
 * result.
 */
#include "image/core/VuImageSave.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "image/core/VuBmpWriter.h"
#include "image/core/VuImageOp.h"
#include "image/core/VuJpegCodec.h"
#include "image/core/VuJpegInfo.h"
#include "image/core/VuPictureWriter.h"

namespace {

// True when every pixel's first three bytes are equal. Stepping by BytesPerPixel reads 24- and
// 32-bit bitmaps alike. An empty bitmap counts as grey.
bool IsGrey(const TVuBitmap& b)
{
    const int step = b.BytesPerPixel();
    for (int y = 0; y < b.Height(); ++y) {
        const uint8_t* p = b.ScanLine(y);
        for (int x = 0; x < b.Width(); ++x, p += step)
            if (p[0] != p[1] || p[1] != p[2])
                return false;
    }
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& name, std::string& error)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    // The whole file is read through the stream buffer. A read error sets badbit and reports
    // errno's text, as a failed open does.
    std::ostringstream data;
    data << in.rdbuf();
    if (in.bad()) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    return std::move(data).str();
}

}  // namespace

TVuSaveFormat SaveFormatOf(std::string_view fileName)
{
    const size_t slash = fileName.find_last_of('/');
    const size_t dot = fileName.find_last_of('.');
    // The dot must follow the last slash, so "photos.v2/scan" has no extension and gives None.
    // "pic.Jpeg" upper-cases to ".JPEG" and gives Jpeg.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return TVuSaveFormat::None;
    std::string ext(fileName.substr(dot));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    if (ext == ".BMP")
        return TVuSaveFormat::Bmp;
    if (ext == ".JPG" || ext == ".JPEG")
        return TVuSaveFormat::Jpeg;
    return TVuSaveFormat::None;
}

std::optional<std::string> EncodeForSave(TVuSaveFormat format, std::string_view original, const TVuBitmap& shown,
                                         const TVuImageEdits& edits, int exifApplied, std::string& error,
                                         bool* lossless)
{
    // Cleared first so every failure path reports a save that was not lossless.
    if (lossless)
        *lossless = false;
    if (shown.Empty()) {
        error = "The picture is empty";
        return std::nullopt;
    }
    if (format == TVuSaveFormat::Bmp)
        return EncodeBmp(shown);
    if (format != TVuSaveFormat::Jpeg) {
        error = "Pictures are saved only as BMP or JPEG";
        return std::nullopt;
    }

    const TVuJpegInfo info = ReadJpegInfo(original);
    const int subsampling = JpegSubsampling(original);
    if (!info.valid || subsampling < 0) {
        error = "Not a JPEG file";
        return std::nullopt;
    }
    if (edits.onlyTurns) {
        // The file's blocks are turned by the orientation applied on display
        // and then by the user's turns, so the result shows as the view does.
        const TVuOrientation combined = edits.turns * TVuOrientation::FromExif(exifApplied);
        // Turned back to where it was: the file already holds this picture.
        if (combined.IsIdentity() && JpegExifOrientation(original) == 1)
            return std::string(original);
        // Example: EXIF 6 turned the pixels clockwise for display, and the user turned them back
        // anticlockwise. Combined is then the identity but the tag is 6, so the blocks are copied
        // unchanged, the tag is reset to 1, and the file shows as the view does. A refusal's
        // reason in why is dropped.
        std::string why;
        if (auto moved = TransformJpeg(original, combined, why)) {
            if (lossless)
                *lossless = true;
            return moved;
        }
        // Partial blocks on a moved edge: coded anew below.
    }
    TVuJpegOptions options;
    // A quality of 0 means the file held no luminance table, so 75 is used.
    options.quality = info.quality > 0 ? info.quality : 75;
    options.progressive = info.progressive;
    // A grey file stays grey only while the picture has no colour.
    options.subsampling = subsampling == 3 /* TJSAMP_GRAY */ && !IsGrey(shown) ? -1 : subsampling;
    return EncodeJpeg(shown, options, error);
}

TVuSaveResult SavePictureOver(const std::string& fileName, const TVuBitmap& shown, const TVuImageEdits& edits,
                              int exifApplied)
{
    TVuSaveResult result;
    const TVuSaveFormat format = SaveFormatOf(fileName);
    if (format == TVuSaveFormat::None) {
        result.error = "Pictures are saved only as BMP or JPEG";
        return result;
    }
    if (shown.Empty()) {
        result.error = "The picture is empty";
        return result;
    }
    // A file that vanished is not made anew.
    struct stat st{};
    // stat only proves the file is still there. Its errno text, for example for a missing file,
    // becomes the error.
    if (::stat(fileName.c_str(), &st) != 0) {
        result.error = std::strerror(errno);
        return result;
    }
    std::string original;
    // Only a JPEG needs its original bytes; a BMP is written from the pixels alone.
    if (format == TVuSaveFormat::Jpeg) {
        auto read = ReadWholeFile(fileName, result.error);
        if (!read)
            return result;
        original = std::move(*read);
    }
    auto content = EncodeForSave(format, original, shown, edits, exifApplied, result.error, &result.lossless);
    if (!content)
        return result;
    // lossless is already set by EncodeForSave at this point, so it can be true while ok stays
    // false after a failed write.
    if (!ReplaceFileContent(fileName, *content, result.error))
        return result;
    result.ok = true;
    return result;
}
