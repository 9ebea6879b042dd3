#include "image/gui/HelperPictureReaders.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <vector>

#include "image/core/ImgDecodeClient.h"
#include "image/gui/PictureReaders.h"

namespace {

// The helper's format name for each class it reads.
struct THelperClass {
    TPictureReaderClass ReaderClass;
    const char* Format;
};

constexpr THelperClass kClasses[] = {
    {TPictureReaderClass::Targa, "TGA"},   {TPictureReaderClass::PCX, "PCX"}, {TPictureReaderClass::SGI, "SGI"},
    {TPictureReaderClass::PSD, "PSD"},     {TPictureReaderClass::RLA, "RLA"}, {TPictureReaderClass::Autodesk, "CEL"},
    {TPictureReaderClass::PCD, "PCD"},     {TPictureReaderClass::CUT, "CUT"}, {TPictureReaderClass::PSP, "PSP"},
    {TPictureReaderClass::EPS, "EPS"},     {TPictureReaderClass::Metafile, nullptr},
};

void FreePixels(void* info) { delete static_cast<std::vector<uint32_t>*>(info); }

TPictureReadResult Read(const std::string& helper, const char* format, const TPictureReadRequest& request) {
    TPictureReadResult result;
    std::string name = format ? format : "";
    if (!format) {
        // The metafile class covers both kinds; the extension tells which.
        name = QFileInfo(request.path).suffix().compare(QLatin1String("emf"), Qt::CaseInsensitive) == 0 ? "EMF" : "WMF";
    }
    TImgDecoded decoded = DecodeInHelper(helper, QFile::encodeName(request.path).toStdString(), name);
    switch (decoded.Kind) {
    case TImgDecoded::TKind::Raster:
        result.sourceBitsPerPixel = decoded.Raster.HasAlpha ? 32 : 24;
        result.image = RasterToImage(std::move(decoded.Raster));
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
    if (raster.Width <= 0 || raster.Height <= 0 || raster.Pixels.size() != size_t(raster.Width) * raster.Height) return {};
    auto* pixels = new std::vector<uint32_t>(std::move(raster.Pixels));
    return QImage(reinterpret_cast<uchar*>(pixels->data()), raster.Width, raster.Height, qsizetype(raster.Width) * 4,
                  raster.HasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32, FreePixels, pixels);
}

void RegisterHelperPictureReaders(const QString& programDir) {
    const std::string helper = ImgHelperPath(QFile::encodeName(programDir).toStdString());
    for (const auto& c : kClasses) {
        const char* format = c.Format;
        RegisterPictureReader(c.ReaderClass, [helper, format](const TPictureReadRequest& request) {
            return Read(helper, format, request);
        });
    }
}
