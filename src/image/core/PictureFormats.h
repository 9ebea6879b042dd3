// The picture loader's table: which file extensions have a reader, which
// reader class serves each, and the format name each is registered under.
// Lookup is by the extension without its dot, in any letter case.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// The reader classes. A reader function is registered per class (see
// image/gui/PictureReaders.h); every extension of a class is read by it.
enum class TPictureReaderClass {
    Bitmap,     // TBitmap: bmp rle dib
    Icon,       // TIcon: ico
    Metafile,   // TMetafile: wmf emf (read as an SVG graphic)
    JPEG,       // TJPEGImage: jpg jpeg jfif jpe
    Targa,      // TTargaGraphic
    TIFF,       // TTIFFGraphic: tif tiff fax
    EPS,        // TEPSGraphic
    PCX,        // TPCXGraphic
    RLA,        // TRLAGraphic
    SGI,        // TSGIGraphic
    PSD,        // TPSDGraphic
    PPM,        // TPPMGraphic: ppm pgm pbm
    Autodesk,   // TAutodeskGraphic
    PCD,        // TPCDGraphic
    CUT,        // TCUTGraphic
    PSP,        // TPSPGraphic
    PNG,        // TPNGGraphic
    GIF,        // TGIFImage
};
inline constexpr int kPictureReaderClassCount = static_cast<int>(TPictureReaderClass::GIF) + 1;

// One registered extension.
struct TPictureFormat {
    const char* extension;    // lower case, no dot
    TPictureReaderClass readerClass;
    const char* formatName;   // the description it is registered under
};

// Every registered extension, in registration order (each extension once:
// where an extension was registered twice, the later name is kept).
std::span<const TPictureFormat> PictureFormats();

// The entry for `extension` (with or without its leading dot, any case);
// nullptr when no reader is registered for it.
const TPictureFormat* FindPictureFormat(std::string_view extension);

// The extension of `path` after its last dot, without the dot, as written;
// empty when the file name has none.
std::string PictureExtension(std::string_view path);

// The class name ("TBitmap", "TJPEGImage" …) and the common description
// its class entry stores ("Windows bitmaps", "JPG images" …).
const char* ReaderClassName(TPictureReaderClass readerClass);
const char* ReaderClassDescription(TPictureReaderClass readerClass);

// "Unknown picture file extension (.%s)" with `extension` put in for %s.
std::string UnknownExtensionMessage(std::string_view extension);
