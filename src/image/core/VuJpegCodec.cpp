/*
 * Holds libjpeg-turbo handles and output buffers in unique_ptrs, so tjDestroy and tjFree run on
 * every return path. EncodeJpeg codes BGR or BGRX rows. TransformJpeg maps an orientation matrix
 * to one of the library's eight lossless operations, demands whole blocks on the edges it moves,
 * and resets the result's EXIF orientation tag. JpegSubsampling and DecodeJpeg read headers and
 * pixels. ReadJpegInfo supplies the size and progressive flag that TransformJpeg uses to size its
 * output and keep the file's scan type.
 */
#include "image/core/VuJpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "image/core/VuJpegInfo.h"

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed init never reaches
// tjDestroy.
struct THandleCloser {
    void operator()(void* h) const { tjDestroy(h); }
};
using THandle = std::unique_ptr<void, THandleCloser>;

struct TBufferFree {
    void operator()(unsigned char* p) const { tjFree(p); }
};
using TBuffer = std::unique_ptr<unsigned char, TBufferFree>;

std::string ErrorOf(tjhandle h)
{
    return tjGetErrorStr2(h);
}

// The libjpeg-turbo operation for an orientation; -1 for none of the eight.
int TransformOf(const TVuOrientation& o)
{
    struct Row {
        TVuOrientation o;
        int op;
    };
    // Each matrix is one VuOrientation uses. For example, {0,-1,1,0} is its clockwise quarter turn
    // and pairs with TJXOP_ROT90, and {0,1,1,0} mirrors along the main diagonal, which is the
    // transpose.
    static const Row rows[] = {
        {{{1, 0, 0, 1}}, TJXOP_NONE},      {{{0, -1, 1, 0}}, TJXOP_ROT90},       {{{-1, 0, 0, -1}}, TJXOP_ROT180},
        {{{0, 1, -1, 0}}, TJXOP_ROT270},   {{{-1, 0, 0, 1}}, TJXOP_HFLIP},       {{{1, 0, 0, -1}}, TJXOP_VFLIP},
        {{{0, 1, 1, 0}}, TJXOP_TRANSPOSE}, {{{0, -1, -1, 0}}, TJXOP_TRANSVERSE},
    };
    for (const Row& r : rows)
        if (r.o == o)
            return r.op;
    return -1;
}

}  // namespace

std::optional<std::string> EncodeJpeg(const TVuBitmap& bitmap, const TVuJpegOptions& options, std::string& error)
{
    if (bitmap.Empty()) {
        error = "The picture is empty";
        return std::nullopt;
    }
    THandle h(tjInitCompress());
    if (!h) {
        error = tjGetErrorStr2(nullptr);
        return std::nullopt;
    }
    // Any bitmap that is not 24-bit is read as four bytes per pixel, with the fourth ignored.
    const int format = bitmap.PixelFormat() == TVuPixelFormat::pf24bit ? TJPF_BGR : TJPF_BGRX;
    const int subsampling = options.subsampling >= 0 ? options.subsampling : TJSAMP_420;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const int flags = options.progressive ? TJFLAG_PROGRESSIVE : 0;
    const int rc = tjCompress2(h.get(), bitmap.Data(), bitmap.Width(), int(bitmap.RowBytes()), bitmap.Height(), format,
                               &out, &size, subsampling, std::clamp(options.quality, 1, 100), flags);
    // The buffer is owned before rc is checked, so it is freed on failure too; on success it is
    // copied into the returned string.
    TBuffer owned(out);
    if (rc != 0) {
        error = ErrorOf(h.get());
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(out), size);
}

int JpegSubsampling(std::string_view bytes)
{
    THandle h(tjInitDecompress());
    int w = 0, ht = 0, subsampling = -1, colorspace = 0;
    if (!h || tjDecompressHeader3(h.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), &w, &ht,
                                  &subsampling, &colorspace) != 0)
        return -1;
    return subsampling;
}

std::optional<std::string> TransformJpeg(std::string_view bytes, const TVuOrientation& orientation, std::string& error)
{
    const int op = TransformOf(orientation);
    if (op < 0) {
        error = "Not a quarter turn or mirror";
        return std::nullopt;
    }
    THandle h(tjInitTransform());
    if (!h) {
        error = tjGetErrorStr2(nullptr);
        return std::nullopt;
    }
    tjtransform xform{};
    xform.op = op;
    // Refuse rather than drop or smear the partial blocks along an edge.
    xform.options = TJXOPT_PERFECT;
    const TVuJpegInfo info = ReadJpegInfo(bytes);
    if (info.progressive)
        xform.options |= TJXOPT_PROGRESSIVE;
    // One block large enough for the turned picture and every marker
    // copied with it, so the coder never grows it by copying.
    const int subsampling = JpegSubsampling(bytes);
    // Width and height get 16 added so that rounding up to whole blocks still fits, and the
    // input's size is added for its markers. The cap exists because tjAlloc takes an int.
    const unsigned long bound =
        tjBufSize(info.width + 16, info.height + 16, subsampling >= 0 ? subsampling : TJSAMP_444) + bytes.size();
    // If the header cannot be read or tjAlloc returns null, out stays null with size 0 and no
    // NOREALLOC flag, so the library allocates the buffer itself.
    unsigned char* out = info.valid ? tjAlloc(int(std::min<unsigned long>(bound, INT32_MAX))) : nullptr;
    unsigned long size = out ? bound : 0;
    const int flags = out ? TJFLAG_NOREALLOC : 0;
    // The 1 is the number of transforms, so there is a single output buffer.
    const int rc = tjTransform(h.get(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 1, &out,
                               &size, &xform, flags);
    TBuffer owned(out);
    if (rc != 0) {
        error = ErrorOf(h.get());
        return std::nullopt;
    }
    std::string result(reinterpret_cast<const char*>(out), size);
    // The blocks now hold the requested orientation. A tag left as it was would have viewers apply
    // the EXIF turn on top of it.
    ResetJpegExifOrientation(result);
    return result;
}

std::optional<TVuBitmap> DecodeJpeg(std::string_view bytes, std::string& error)
{
    THandle h(tjInitDecompress());
    int w = 0, ht = 0, subsampling = 0, colorspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    if (!h || tjDecompressHeader3(h.get(), data, bytes.size(), &w, &ht, &subsampling, &colorspace) != 0) {
        error = h ? ErrorOf(h.get()) : tjGetErrorStr2(nullptr);
        return std::nullopt;
    }
    TVuBitmap bitmap(w, ht);
    // Decoded as BGR into the bitmap's rows, using its RowBytes as the pitch.
    if (tjDecompress2(h.get(), data, bytes.size(), bitmap.Data(), w, int(bitmap.RowBytes()), ht, TJPF_BGR, 0) != 0) {
        error = ErrorOf(h.get());
        return std::nullopt;
    }
    return bitmap;
}
