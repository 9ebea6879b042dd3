/*
 * Each rare picture class is decoded by the helper: RegisterHelperPictureReaders starts a spare
 * helper, then registers one reader per class that carries the helper's path and that class's
 * format name. Read passes the file's name and the format name to DecodeInHelper and turns its
 * result into a picture, an SVG or an error message. A raster becomes a QImage without a copy: the
 * image either owns the helper's pixel vector or points into a shared mapping it keeps alive.
 */
#include "image/gui/HelperPictureReaders.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "image/core/ImgDecodeClient.h"
#include "image/core/ImgHelperSpare.h"
#include "image/gui/PictureReaders.h"
#include "text/gui/VuFileNames.h"

namespace {

// The helper's format name for each class it reads.
struct THelperClass {
    TPictureReaderClass ReaderClass;
    const char* Format;
};

// The metafile class has no fixed format name; Read picks EMF or WMF for it.
constexpr THelperClass kClasses[] = {
    {TPictureReaderClass::Targa, "TGA"},   {TPictureReaderClass::PCX, "PCX"}, {TPictureReaderClass::SGI, "SGI"},
    {TPictureReaderClass::PSD, "PSD"},     {TPictureReaderClass::RLA, "RLA"}, {TPictureReaderClass::Autodesk, "CEL"},
    {TPictureReaderClass::PCD, "PCD"},     {TPictureReaderClass::CUT, "CUT"}, {TPictureReaderClass::PSP, "PSP"},
    {TPictureReaderClass::EPS, "EPS"},     {TPictureReaderClass::Metafile, nullptr},
};

// QImage calls these cleanup functions when it lets its buffer go; each deletes the heap object
// passed to it as `info`.
void FreePixels(void* info) { delete static_cast<std::vector<uint32_t>*>(info); }
void ReleaseMapping(void* info) { delete static_cast<std::shared_ptr<const void>*>(info); }

// The helper's pixels as a QImage, in place where they are mapped (the
// image keeps the mapping; a change to the image detaches a copy).
QImage DecodedToImage(TImgDecoded& d) {
    if (!d.MappedPixels) return RasterToImage(std::move(d.Raster));
    const TImgRaster& r = d.Raster;
    if (r.Width <= 0 || r.Height <= 0) return {};
    // This heap copy of the shared pointer keeps the mapping alive until ReleaseMapping deletes
    // it.
    auto* keep = new std::shared_ptr<const void>(d.Mapped);
    // Rows are Width * 4 bytes: a picture 100 pixels wide has 400-byte rows.
    return QImage(reinterpret_cast<const uchar*>(d.MappedPixels), r.Width, r.Height, qsizetype(r.Width) * 4,
                  r.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, ReleaseMapping, keep);
}

TPictureReadResult Read(const std::string& helper, const char* format, const TPictureReadRequest& request) {
    TPictureReadResult result;
    std::string name = format ? format : "";
    // "a.EMF" gives EMF; "a.wmf" or a name without a suffix gives WMF.
    if (!format) {
        // The metafile class covers both kinds; the extension tells which.
        name = QFileInfo(request.path).suffix().compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0 ? "EMF" : "WMF";
    }
    TImgDecoded decoded = DecodeInHelper(helper, FileNameStdBytes(request.path), name);
    switch (decoded.Kind) {
    case TImgDecoded::TKind::Raster:
        result.sourceBitsPerPixel = decoded.Raster.HasAlpha ? 32 : 24;
        result.image = DecodedToImage(decoded);
        // A null image comes from a non-positive size or, for owned pixels, a pixel count that
        // does not match the size.
        if (result.image.isNull()) result.error = QStringLiteral("The picture could not be decoded");
        break;
    case TImgDecoded::TKind::Svg:
        result.svg = QByteArray::fromStdString(decoded.Svg);
        break;
    case TImgDecoded::TKind::Error:
        result.error = QString::fromStdString(decoded.Error);
        break;
    }
    return result;
}

} // namespace

QImage RasterToImage(TImgRaster&& raster) {
    // A 3 x 2 raster needs exactly 6 pixels; on a mismatch the pixels are left in `raster`, not
    // moved.
    if (raster.Width <= 0 || raster.Height <= 0 || raster.Pixels.size() != size_t(raster.Width) * raster.Height) return {};
    auto* pixels = new std::vector<uint32_t>(std::move(raster.Pixels));
    return QImage(reinterpret_cast<uchar*>(pixels->data()), raster.Width, raster.Height, qsizetype(raster.Width) * 4,
                  raster.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, FreePixels, pixels);
}

void RegisterHelperPictureReaders(const QString& programDir) {
    const std::string helper = ImgHelperPath(QFile::encodeName(programDir).toStdString());
    // The first rare picture then finds a helper with its libraries loaded.
    ImgStartSpareHelper(helper);
    for (const auto& c : kClasses) {
        const char* format = c.Format;
        // The format pointer refers to the static table, so it stays valid for every later read.
        RegisterPictureReader(c.ReaderClass, [helper, format](const TPictureReadRequest& request) {
            return Read(helper, format, request);
        });
    }
}
