#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/font.h>
#include <libwmf/ipa.h>
#include <libwmf/svg.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/decoder/ImgLibraryDecoders.h"

namespace {

// libwmf's player, made before the sandbox (it reads its font maps and
// fonts then) and used for the one metafile the helper decodes: a player
// cannot be used for a second metafile.
wmfAPI* gWmf = nullptr;

// A metafile's SVG larger than this is refused (the viewer would have to
// parse it on every draw).
constexpr unsigned long kMaxSvgBytes = 256ul << 20;

TImgDecodeOutput Fail(const char* kind, const char* why) {
    TImgDecodeOutput out;
    out.Error = std::string("Damaged ") + kind + ": " + why;
    return out;
}

// libwmf opens the font file of a face when a metafile first uses it,
// which the sandbox refuses. Mapping every face its Windows fonts can land
// on (serif, sans serif, monospace, symbol; plain, bold, italic) here loads
// them into the player's font cache, where later lookups find them (a
// lookup still checks the file's path, so the sandbox lets stat through).
void LoadWmfFaces(wmfAPI* api) {
    auto* fontData = static_cast<wmfFontData*>(api->font_data);
    if (!fontData || !fontData->map) return;
    for (const char* name : {"Times New Roman", "Arial", "Courier New", "Symbol"})
        for (int style = 0; style < 4; ++style) {
            wmfFont font{};
            font.lfHeight = 12;
            font.lfWeight = style & 1 ? 700 : 400;
            font.lfItalic = style & 2 ? 1 : 0;
            font.lfFaceName = const_cast<char*>(name);
            fontData->map(api, &font);
        }
}

} // namespace

bool ImgPrepareWmf(std::string& error) {
    if (gWmf) return true; // a spare prepared it already
    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR | WMF_OPT_NO_DEBUG;
    if (wmf_api_create(&gWmf, flags, &options) != wmf_E_None || !gWmf) {
        error = "the metafile player cannot start";
        return false;
    }
    LoadWmfFaces(gWmf);
    return true;
}

TImgDecodeOutput ImgDecodeWmf(std::span<const uint8_t> file) {
    const char* kind = "Windows metafile";
    if (!gWmf) return Fail(kind, "the metafile player is not ready");
    // libwmf reads from a writable buffer pointer but does not change it.
    std::vector<unsigned char> copy(file.begin(), file.end());
    if (wmf_mem_open(gWmf, copy.data(), long(copy.size())) != wmf_E_None) return Fail(kind, "the header is broken");
    struct TClose {
        ~TClose() { wmf_mem_close(gWmf); }
    } closeAtEnd;
    wmfD_Rect bbox{};
    if (wmf_scan(gWmf, 0, &bbox) != wmf_E_None) return Fail(kind, "its records are broken");
    unsigned int width = 0, height = 0;
    if (wmf_display_size(gWmf, &width, &height, 72, 72) != wmf_E_None || !ImgSizeAcceptable(width, height))
        return Fail(kind, "its size is not possible");
    wmf_svg_t* svg = WMF_SVG_GetData(gWmf);
    svg->out = wmf_stream_create(gWmf, nullptr);
    svg->Description = const_cast<char*>("Peekwell");
    svg->bbox = bbox;
    svg->width = width;
    svg->height = height;
    svg->flags |= WMF_SVG_INLINE_IMAGES;
    const wmf_error_t played = wmf_play(gWmf, 0, &bbox);
    char* text = nullptr;
    unsigned long length = 0;
    wmf_stream_destroy(gWmf, svg->out, &text, &length);
    svg->out = nullptr;
    TImgDecodeOutput out;
    if (played != wmf_E_None || !text || length == 0) out = Fail(kind, "its records are broken");
    else if (length > kMaxSvgBytes) out = Fail(kind, "it draws too much");
    else {
        out.Kind = TImgDecodeOutput::TKind::Svg;
        out.Svg.assign(text, length);
    }
    std::free(text);
    return out;
}

TImgDecodeOutput ImgDecodeEmf(std::span<const uint8_t> file) {
    const char* kind = "Windows enhanced metafile";
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("");
    options.emfplus = true;
    options.svgDelimiter = true;
    std::vector<char> copy(file.begin(), file.end());
    char* text = nullptr;
    size_t length = 0;
    const int ok = emf2svg(copy.data(), copy.size(), &text, &length, &options);
    TImgDecodeOutput out;
    if (!ok || !text || length == 0) out = Fail(kind, "its records are broken");
    else if (length > kMaxSvgBytes) out = Fail(kind, "it draws too much");
    else {
        out.Kind = TImgDecodeOutput::TKind::Svg;
        out.Svg.assign(text, length);
    }
    std::free(text);
    return out;
}
