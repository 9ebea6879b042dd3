#include "image/gui/JpegPictureReader.h"

#include <QFile>
#include <algorithm>
#include <utility>

#include "image/core/JpegDecoder.h"
#include "image/core/Orientation.h"
#include "image/gui/QtPictureReaders.h"
#include "text/gui/VuFileNames.h"

TPictureReadResult ReadJpegPicture(const TPictureReadRequest& request)
{
    TPictureReadResult result;
    auto fail = [&](const QString& detail) {
        result.error = PictureReaderMessage(request, detail);
        return result;
    };
    TPictureFileBytes bytes;
    if (!MapPictureFile(request, bytes, &result.error))
        return result;
    TJpegDecoder decoder(std::span<const uint8_t>(bytes.data, static_cast<size_t>(bytes.size)));
    if (!decoder.ReadHeader())
        return fail(QString::fromStdString(decoder.Error()));
    const TJpegInfo& info = decoder.Info();
    const QSize full(info.width, info.height);
    if (PictureBytes(full) > kMaxPictureBytes) {
        result.error = PictureTooLargeMessage(full);
        return result;
    }
    const bool sideways = OrientationSteps(info.orientation).SwapsSides();
    int denominator = 1;
    if (request.sizeHint.isValid() && !request.sizeHint.isEmpty()) {
        // The hint is in shown orientation; the decoder works as stored.
        const QSize hint = sideways ? request.sizeHint.transposed() : request.sizeHint;
        denominator = TJpegDecoder::CoveringScale(info.width, info.height, hint.width(), hint.height());
    }
    QImage image(TJpegDecoder::ScaledExtent(info.width, denominator),
                 TJpegDecoder::ScaledExtent(info.height, denominator), QImage::Format_RGB32);
    if (image.isNull())
        return fail(QStringLiteral("not enough memory"));
    // Taken before a progress step shares the raster: from then on the rows
    // are written through these, never through a call that could copy it.
    uint8_t* const bits = image.bits();
    const size_t stride = static_cast<size_t>(image.bytesPerLine());
    const QSize reducedOf = denominator != 1 ? full : QSize();
    // Steps are shown as decoded, so only for a picture stored upright (a
    // turned one is turned as a whole at the end).
    TJpegProgress steps;
    QImage scanImage;
    const bool stepping = request.progress && info.orientation == 1;
    if (stepping) {
        TPictureProgress* progress = request.progress;
        steps.due = [progress] { return progress->Due(); };
        steps.rows = [progress, &image, reducedOf](int rows) { progress->Rows(image, rows, reducedOf); };
        steps.scanBuffer = [&scanImage, &image](size_t& scanStride) -> uint8_t* {
            scanImage = QImage(image.size(), QImage::Format_RGB32);
            if (scanImage.isNull())
                return nullptr;
            scanStride = static_cast<size_t>(scanImage.bytesPerLine());
            return scanImage.bits();
        };
        steps.scan = [progress, &scanImage, reducedOf] { progress->Whole(std::exchange(scanImage, QImage()), reducedOf); };
    }
    if (!decoder.Decode(denominator, bits, stride, request.cancelled, stepping ? &steps : nullptr))
        return fail(QString::fromStdString(decoder.Error()));
    // Rows the decoder never reached in a broken file are mid grey; only
    // those are filled, so a whole picture is written once, by the decoder.
    for (int y = decoder.RowsDecoded(); y < image.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(bits + stride * static_cast<size_t>(y)), image.width(), 0xFF808080u);
    result.sourceBitsPerPixel = 24;
    result.orientation = info.orientation;
    result.image = ApplyOrientation(image, info.orientation);
    if (denominator != 1)
        result.fullSize = sideways ? full.transposed() : full;
    return result;
}
