/*
 * Decodes an Encapsulated PostScript file, either through its embedded TIFF preview or by
 * reporting where its PostScript text lies. A DOS EPS binary header's TIFF section is handed to
 * libtiff through client callbacks over the bytes in memory, with TMemTiff holding the span and
 * read position, and its pixels are reordered for the raster. Without a TIFF section, the
 * PostScript section's offset and length are returned. A file starting with %! counts as
 * PostScript throughout.
 */
#include <tiffio.h>

#include <cstring>

#include "image/core/ImgBytes.h"
#include "image/decoder/ImgLibraryDecoders.h"

namespace {

// A TIFF in memory for libtiff's client interface (read-only).
struct TMemTiff {
    std::span<const uint8_t> Data;
    // The read position. A seek may set it past the end, where MemRead returns 0.
    uint64_t Pos = 0;
};

// Copies up to `size` bytes from Pos, fewer near the end, and returns 0 at or past the end or for
// a negative size.
tmsize_t MemRead(thandle_t h, void* buf, tmsize_t size) {
    auto* m = static_cast<TMemTiff*>(h);
    if (size < 0 || m->Pos >= m->Data.size()) return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(size), m->Data.size() - m->Pos);
    std::memcpy(buf, m->Data.data() + m->Pos, n);
    m->Pos += n;
    return tmsize_t(n);
}
// Every write fails with -1, since the TIFF is opened for reading only.
tmsize_t MemWrite(thandle_t, void*, tmsize_t) { return -1; }
// Any whence other than SEEK_CUR and SEEK_END counts from the start. No bound is applied here;
// MemRead deals with a position past the end.
toff_t MemSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<TMemTiff*>(h);
    uint64_t base = whence == SEEK_CUR ? m->Pos : whence == SEEK_END ? m->Data.size() : 0;
    m->Pos = base + off;
    return m->Pos;
}
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<TMemTiff*>(h)->Data.size(); }
// Returning 0 tells libtiff the data cannot be mapped, so it reads through MemRead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

TImgDecodeOutput Fail(const char* why) {
    TImgDecodeOutput out;
    out.Error = std::string("Damaged Encapsulated PostScript image: ") + why;
    return out;
}

TImgDecodeOutput DecodeTiffPreview(std::span<const uint8_t> tiff) {
    // With null handlers, libtiff prints no errors or warnings; failures are reported through the
    // return values below instead.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TMemTiff mem{tiff, 0};
    // In mode "rm", r opens for reading and m turns off memory mapping.
    TIFF* t = TIFFClientOpen("preview", "rm", &mem, MemRead, MemWrite, MemSeek, MemClose, MemSize, MemMap, MemUnmap);
    if (!t) return Fail("the TIFF preview is not readable");
    uint32_t width = 0, height = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &height);
    TImgDecodeOutput out;
    // The size is checked before the width × height buffer is allocated.
    if (!ImgSizeAcceptable(width, height)) {
        TIFFClose(t);
        return Fail("the TIFF preview's size is not possible");
    }
    std::vector<uint32_t> abgr(size_t(width) * height);
    // ORIENTATION_TOPLEFT puts row 0 at the top, and the final 0 lets reading go on past errors in
    // the data.
    const int ok = TIFFReadRGBAImageOriented(t, width, height, abgr.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(t);
    if (!ok) return Fail("the TIFF preview is damaged");
    out.Kind = TImgDecodeOutput::TKind::Raster;
    out.Raster.Width = int(width);
    out.Raster.Height = int(height);
    out.Raster.Pixels.resize(abgr.size());
    for (size_t i = 0; i < abgr.size(); ++i) {
        const uint32_t p = abgr[i]; // libtiff: red in the low byte
        // Swaps the red and blue bytes and keeps green and alpha: 0xFF102030 (red 0x30) becomes
        // 0xFF302010.
        out.Raster.Pixels[i] = (p & 0xFF00FF00u) | (p & 0xFF) << 16 | (p >> 16 & 0xFF);
        // A single pixel that is not fully opaque marks the whole raster as having alpha.
        if (p >> 24 != 0xFF) out.Raster.HasAlpha = true;
    }
    return out;
}

} // namespace

TImgDecodeOutput ImgDecodeEps(std::span<const uint8_t> file) {
    // DOS EPS binary header: C5 D0 D3 C6, then PostScript, WMF and TIFF
    // sections as (offset, length) pairs, little-endian.
    static constexpr uint8_t kDosMagic[] = {0xC5, 0xD0, 0xD3, 0xC6};
    // Thirty bytes cover the whole header; its last two bytes are not read here.
    if (file.size() >= 30 && std::memcmp(file.data(), kDosMagic, 4) == 0) {
        TImgByteReader in(file);
        in.Skip(4);
        const uint32_t psOffset = in.U32LE(), psLength = in.U32LE();
        in.Skip(8); // WMF preview
        const uint32_t tiffOffset = in.U32LE(), tiffLength = in.U32LE();
        // A TIFF preview takes precedence, and the PostScript fields are then left unchecked.
        if (tiffLength > 0) {
            // The offset is checked first, so file.size() - tiffOffset cannot wrap, and no offset
            // + length sum can overflow.
            if (tiffOffset > file.size() || tiffLength > file.size() - tiffOffset)
                return Fail("the TIFF preview lies outside the file");
            return DecodeTiffPreview(file.subspan(tiffOffset, tiffLength));
        }
        // A zero length counts as a missing section.
        if (psLength == 0 || psOffset > file.size() || psLength > file.size() - psOffset)
            return Fail("the PostScript section lies outside the file");
        TImgDecodeOutput out;
        out.Kind = TImgDecodeOutput::TKind::PostScript;
        out.Offset = psOffset;
        out.Length = psLength;
        return out;
    }
    // Offset stays 0 and Length covers the whole file.
    if (file.size() >= 2 && file[0] == '%' && file[1] == '!') {
        TImgDecodeOutput out;
        out.Kind = TImgDecodeOutput::TKind::PostScript;
        out.Length = file.size();
        return out;
    }
    return Fail("neither PostScript nor a DOS EPS header");
}
