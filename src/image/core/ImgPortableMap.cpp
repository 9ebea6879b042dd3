/*
 * Parses a binary P6 pixmap: the magic, then width, height and maximum value read by Field, one
 * white-space byte, then three bytes per pixel packed as RGB.
 */
#include "image/core/ImgPortableMap.h"

#include <cctype>

namespace {

// Reads the next decimal header field, skipping white space and comments.
bool Field(std::span<const uint8_t> d, size_t& pos, int64_t& value) {
    for (;;) {
        while (pos < d.size() && std::isspace(d[pos])) ++pos;
        if (pos < d.size() && d[pos] == '#') {
            while (pos < d.size() && d[pos] != '\n') ++pos;
            continue;
        }
        break;
    }
    if (pos >= d.size() || !std::isdigit(d[pos])) return false;
    value = 0;
    while (pos < d.size() && std::isdigit(d[pos])) {
        value = value * 10 + (d[pos++] - '0');
        // Each field is capped at one billion, so the int64 cannot overflow and oversized values
        // fail as a broken header.
        if (value > 1'000'000'000) return false;
    }
    return true;
}

} // namespace

TImgReadResult ReadPortablePixmap(std::span<const uint8_t> d) {
    TImgReadResult r;
    size_t pos = 2;
    int64_t width = 0, height = 0, maxval = 0;
    // Parsing starts at 2, just past the magic; the || chain short-circuits, so the magic is
    // checked before any field is read.
    if (d.size() < 2 || d[0] != 'P' || d[1] != '6' || !Field(d, pos, width) || !Field(d, pos, height) ||
        !Field(d, pos, maxval) || pos >= d.size() || !std::isspace(d[pos])) {
        r.Error = "Damaged portable pixmap: the header is broken";
        return r;
    }
    ++pos;
    if (maxval != 255 || !ImgSizeAcceptable(width, height)) {
        r.Error = "Damaged portable pixmap: unsupported size or depth";
        return r;
    }
    const size_t count = size_t(width) * size_t(height);
    // pos is at most d.size() here because the separator byte was checked present before ++pos, so
    // the subtraction cannot wrap.
    if (d.size() - pos < count * 3) {
        r.Error = "Damaged portable pixmap: the pixels end early";
        return r;
    }
    r.Raster.Width = int(width);
    r.Raster.Height = int(height);
    r.Raster.Pixels.resize(count);
    const uint8_t* p = d.data() + pos;
    for (size_t i = 0; i < count; ++i, p += 3) r.Raster.Pixels[i] = ImgRgb(p[0], p[1], p[2]);
    return r;
}
