/*
 * Holds two fixed tables, extension to reader class and reader class to name and description, and
 * answers lookups over them. FindPictureFormat drops one leading dot, lower-cases the rest and
 * scans the extension table from the top, returning the first match. PictureExtension pulls the
 * raw extension out of a path so it can be handed to FindPictureFormat, and
 * UnknownExtensionMessage words the case where no entry matches. ReaderClassName and
 * ReaderClassDescription index the class table by the enum's value. Both tables are constexpr, so
 * the pointers these functions return stay valid for the whole run.
 */
#include "image/core/PictureFormats.h"

#include <array>
#include <cctype>

namespace {

using C = TPictureReaderClass;

// The JPEG wrapper first registers jpg and jpeg as "JPEG Image File"; the
// format list registers them again as "JPG images" and "JPEG images", and
// the later registration is the one that holds.
constexpr std::array kFormats{
    TPictureFormat{"bmp", C::Bitmap, "Windows bitmaps"},
    TPictureFormat{"rle", C::Bitmap, "Run length encoded Windows bitmaps"},
    TPictureFormat{"dib", C::Bitmap, "Device independant Windows bitmaps"},
    TPictureFormat{"ico", C::Icon, "Windows icons"},
    TPictureFormat{"wmf", C::Metafile, "Windows metafiles"},
    TPictureFormat{"emf", C::Metafile, "Windows enhanced meta files"},
    TPictureFormat{"jpg", C::JPEG, "JPG images"},
    TPictureFormat{"jpeg", C::JPEG, "JPEG images"},
    TPictureFormat{"jfif", C::JPEG, "JFIF images"},
    TPictureFormat{"jpe", C::JPEG, "JPE images"},
    TPictureFormat{"win", C::Targa, "Truevision images"},
    TPictureFormat{"vst", C::Targa, "Truevision images"},
    TPictureFormat{"vda", C::Targa, "Truevision images"},
    TPictureFormat{"tga", C::Targa, "Truevision images"},
    TPictureFormat{"icb", C::Targa, "Truevision images"},
    TPictureFormat{"tiff", C::TIFF, "Macintosh TIFF images"},
    TPictureFormat{"tif", C::TIFF, "PC TIF images"},
    TPictureFormat{"fax", C::TIFF, "GFI fax images"},
    TPictureFormat{"eps", C::EPS, "Encapsulated Postscript images"},
    TPictureFormat{"pcx", C::PCX, "ZSoft Paintbrush images"},
    TPictureFormat{"pcc", C::PCX, "ZSoft Paintbrush images"},
    TPictureFormat{"scr", C::PCX, "Word 5.x screen capture images"},
    TPictureFormat{"rpf", C::RLA, "Alias/Wavefront images"},
    TPictureFormat{"rla", C::RLA, "Alias/Wavefront images"},
    TPictureFormat{"sgi", C::SGI, "SGI true color images"},
    TPictureFormat{"rgb", C::SGI, "SGI true color images"},
    TPictureFormat{"rgba", C::SGI, "SGI true color images with alpha"},
    TPictureFormat{"bw", C::SGI, "SGI black/white images"},
    TPictureFormat{"psd", C::PSD, "Photoshop images"},
    TPictureFormat{"pdd", C::PSD, "Photoshop images"},
    TPictureFormat{"ppm", C::PPM, "Portable pixel map images"},
    TPictureFormat{"pgm", C::PPM, "Portable gray map images"},
    TPictureFormat{"pbm", C::PPM, "Portable bitmap images"},
    TPictureFormat{"cel", C::Autodesk, "Autodesk images"},
    TPictureFormat{"pic", C::Autodesk, "Autodesk images"},
    TPictureFormat{"pcd", C::PCD, "Kodak Photo-CD images"},
    TPictureFormat{"cut", C::CUT, "Dr. Halo images"},
    TPictureFormat{"psp", C::PSP, "Paintshop Pro images"},
    TPictureFormat{"png", C::PNG, "Portable network graphic images"},
    TPictureFormat{"gif", C::GIF, "GIF Image"},
};

// One row of kClasses; its position in the array is the TPictureReaderClass value it describes, so
// the rows must follow the enum's order.
struct TClassInfo {
    const char* name;
    const char* description;
};

// Indexed by TPictureReaderClass. The platform's own classes (bitmap, icon,
// metafile) and the GIF reader keep the description of their first
// registration; the family's classes store their common description.
constexpr std::array<TClassInfo, kPictureReaderClassCount> kClasses{{
    {"TBitmap", "Windows bitmaps"},
    {"TIcon", "Windows icons"},
    {"TMetafile", "Windows metafiles"},
    {"TJPEGImage", "JPG images"},
    {"TTargaGraphic", "Truevision images"},
    {"TTIFFGraphic", "Tagged image file format images"},
    {"TEPSGraphic", "Encapsulated Postscript images"},
    {"TPCXGraphic", "ZSoft Paintbrush images"},
    {"TRLAGraphic", "Alias/Wavefront images"},
    {"TSGIGraphic", "SGI images"},
    {"TPSDGraphic", "Photoshop images"},
    {"TPPMGraphic", "Portable map images"},
    {"TAutodeskGraphic", "Autodesk images"},
    {"TPCDGraphic", "Kodak Photo-CD images"},
    {"TCUTGraphic", "Dr. Halo images"},
    {"TPSPGraphic", "Paintshop Pro images"},
    {"TPNGGraphic", "Portable network graphic images"},
    {"TGIFImage", "GIF Image"},
}};

}  // namespace

// A view over the constexpr table, in table order; no copy is made, so the span never dangles.
std::span<const TPictureFormat> PictureFormats()
{
    return kFormats;
}

// Case-insensitive because every table extension is stored in lower case and the argument is
// lowered before comparing.
const TPictureFormat* FindPictureFormat(std::string_view extension)
{
    // Only one dot is dropped: ".JPG" becomes "JPG", but "..jpg" stays ".jpg" and finds nothing.
    if (!extension.empty() && extension.front() == '.')
        extension.remove_prefix(1);
    // A copy is needed because the view cannot be lowered in place.
    std::string lower(extension);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A linear scan; the first equal entry is returned, so an extension listed twice would resolve
    // to its earlier row.
    for (const TPictureFormat& format : kFormats)
        if (lower == format.extension)
            return &format;
    return nullptr;
}

std::string PictureExtension(std::string_view path)
{
    // Only '/' separates directories, so a dot in a directory name is not taken: "a.b/pic" gives
    // the name "pic" and an empty result.
    const size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // The last dot counts: "scan.tar.gz" gives "gz", ".hidden" gives "hidden", and "name." gives
    // an empty string.
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos)
        return {};
    return std::string(name.substr(dot + 1));
}

// No range check; the argument must be one of the enum's values, each of which has a row because
// the array is sized by kPictureReaderClassCount.
const char* ReaderClassName(TPictureReaderClass readerClass)
{
    return kClasses[static_cast<size_t>(readerClass)].name;
}

const char* ReaderClassDescription(TPictureReaderClass readerClass)
{
    return kClasses[static_cast<size_t>(readerClass)].description;
}

std::string UnknownExtensionMessage(std::string_view extension)
{
    return "Unknown picture file extension (." + std::string(extension) + ")";
}
