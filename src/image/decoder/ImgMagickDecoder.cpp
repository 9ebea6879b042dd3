#include <Magick++.h>
#include <magick/policy.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "image/decoder/ImgLibraryDecoders.h"

namespace {

struct TMagickFormat {
    TImgDecoderFormat Format;
    const char* Coder;
    const char* Name; // for messages
};

constexpr TMagickFormat kFormats[] = {
    {TImgDecoderFormat::TGA, "TGA", "Truevision image"},  {TImgDecoderFormat::PCX, "PCX", "ZSoft Paintbrush image"},
    {TImgDecoderFormat::SGI, "SGI", "SGI image"},         {TImgDecoderFormat::PSD, "PSD", "Photoshop image"},
    {TImgDecoderFormat::PCD, "PCD", "Kodak Photo-CD image"},
};

const TMagickFormat* Find(TImgDecoderFormat format) {
    for (const auto& f : kFormats)
        if (f.Format == format) return &f;
    return nullptr;
}

// Every coder is denied, then our five allowed for reading (ImageMagick
// applies the last matching rule); no delegate programs, no temporary
// files. Which of the five reads a picture is never left to ImageMagick: the
// reader names it.
std::string Policy() {
    std::string xml = "<policymap><policy domain=\"coder\" rights=\"none\" pattern=\"*\"/>";
    for (const auto& f : kFormats)
        xml += std::string("<policy domain=\"coder\" rights=\"read\" pattern=\"") + f.Coder + "\"/>";
    return xml +
           "<policy domain=\"delegate\" rights=\"none\" pattern=\"*\"/>"
           "<policy domain=\"path\" rights=\"none\" pattern=\"@*\"/>"
           "<policy domain=\"resource\" name=\"disk\" value=\"0\"/>"
           "<policy domain=\"resource\" name=\"thread\" value=\"1\"/>"
           "</policymap>";
}

bool gMagickReady = false;

// ImageMagick's reason without its source location: "improper image header".
std::string Reason(const char* what) {
    std::string s = what ? what : "";
    const auto colon = s.find(": ");
    if (colon != std::string::npos) s.erase(0, colon + 2);
    for (const char* cut : {" `", " @"}) {
        const auto at = s.find(cut);
        if (at != std::string::npos) s.erase(at);
    }
    // Without its message file (not readable in the sandbox) ImageMagick
    // gives the reason's tag, "ImproperImageHeader": spelled out as words.
    std::string words;
    for (char c : s) {
        if (std::isupper(static_cast<unsigned char>(c)) && !words.empty() && words.back() != ' ') words += ' ';
        words += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return words.empty() ? "unreadable data" : words;
}

} // namespace

void ImgPreloadMagick() {
    std::string ignored;
    ImgPrepareMagick(TImgDecoderFormat::TGA, ignored);
}

bool ImgPrepareMagick(TImgDecoderFormat format, std::string& error) {
    const TMagickFormat* f = Find(format);
    if (!f) {
        error = "no ImageMagick coder for this format";
        return false;
    }
    if (gMagickReady) return true;
    Magick::InitializeMagick(nullptr);
    namespace MC = MagickCore;
    MC::ExceptionInfo* exception = MC::AcquireExceptionInfo();
    const MC::MagickBooleanType policy = MC::SetMagickSecurityPolicy(Policy().c_str(), exception);
    // Loads the coder modules now: after the sandbox is entered no library
    // could be opened.
    bool loaded = true;
    for (const auto& each : kFormats) loaded = MC::GetMagickInfo(each.Coder, exception) && loaded;
    MC::DestroyExceptionInfo(exception);
    if (policy == MC::MagickFalse || !loaded) {
        error = std::string("ImageMagick cannot read ") + f->Name + "s here";
        return false;
    }
    Magick::ResourceLimits::thread(1);
    Magick::ResourceLimits::disk(0);
    Magick::ResourceLimits::width(kImgMaxSide);
    Magick::ResourceLimits::height(kImgMaxSide);
    Magick::ResourceLimits::area(MagickCore::MagickSizeType(kImgMaxPixels));
    gMagickReady = true;
    return true;
}

TImgDecodeOutput ImgDecodeMagick(TImgDecoderFormat format, std::span<const uint8_t> file) {
    TImgDecodeOutput out;
    const TMagickFormat* f = Find(format);
    if (!f) {
        out.Error = "no ImageMagick coder for this format";
        return out;
    }
    try {
        // The file is read where it is mapped, not copied into a blob of
        // ImageMagick's own.
        namespace MC = MagickCore;
        MC::ImageInfo* info = MC::AcquireImageInfo();
        std::snprintf(info->magick, sizeof info->magick, "%s", f->Coder);
        std::snprintf(info->filename, sizeof info->filename, "%s:", f->Coder);
        info->affirm = MC::MagickTrue;
        // A Photoshop file's first picture is its composite: its layers
        // need not be decoded. (Photo-CD takes the scene count as a size.)
        if (format == TImgDecoderFormat::PSD) info->number_scenes = 1;
        MC::ExceptionInfo* exception = MC::AcquireExceptionInfo();
        MC::Image* read = MC::BlobToImage(info, file.data(), file.size(), exception);
        MC::DestroyImageInfo(info);
        std::string reason;
        if (!read) reason = Reason(exception->reason ? exception->reason : "unreadable data");
        MC::DestroyExceptionInfo(exception);
        if (!read) {
            out.Error = std::string("Damaged ") + f->Name + ": " + reason;
            return out;
        }
        // Only the first picture is shown; the rest of a list is dropped.
        if (read->next) MC::DestroyImageList(MC::SplitImageList(read));
        Magick::Image image(read);
        image.quiet(true);
        // Photo-CD's YCC, a Photoshop file's CMYK or Lab: exported as RGB.
        if (image.colorSpace() != Magick::sRGBColorspace && image.colorSpace() != Magick::RGBColorspace &&
            image.colorSpace() != Magick::GRAYColorspace)
            image.colorSpace(Magick::sRGBColorspace);
        const size_t width = image.columns(), height = image.rows();
        if (!ImgSizeAcceptable(int64_t(width), int64_t(height))) {
            out.Error = std::string("Damaged ") + f->Name + ": the size is not possible";
            return out;
        }
        out.Raster.Width = int(width);
        out.Raster.Height = int(height);
        out.Raster.HasAlpha = image.matte();
        out.Raster.Pixels.resize(width * height);
        // BGRA bytes are 0xAARRGGBB words on this little-endian machine.
        image.write(0, 0, width, height, "BGRA", Magick::CharPixel, out.Raster.Pixels.data());
        // Without an alpha channel ImageMagick 6 exports whatever its unused
        // opacity field holds (not always opaque): the pixels are made opaque.
        if (!out.Raster.HasAlpha)
            for (uint32_t& px : out.Raster.Pixels) px |= 0xFF000000u;
        out.Kind = TImgDecodeOutput::TKind::Raster;
    } catch (const Magick::Exception& e) {
        out = TImgDecodeOutput();
        out.Error = std::string("Damaged ") + f->Name + ": " + Reason(e.what());
    }
    return out;
}
