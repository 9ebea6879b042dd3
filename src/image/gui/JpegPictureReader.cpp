#include "image/gui/JpegPictureReader.h"

#include <QFile>
#include <algorithm>

#include "image/core/JpegDecoder.h"
#include "image/core/Orientation.h"
#include "image/gui/QtPictureReaders.h"
#include "text/gui/VuFileNames.h"

TPictureReadResult ReadJpegPicture(const TPictureReadRequest& request)
{
    TPictureReadResult result;
    auto fail = [&](const QString& detail) {
        result.error = QStringLiteral("Cannot read %1 file: %2").arg(request.formatName, detail);
        return result;
    };
    QFile file;
    QString openError;
    if (!OpenFileByName(file, request.path, QIODevice::ReadOnly, &openError))
        return fail(openError);
    if (file.size() == 0)
        return fail(QStringLiteral("the file is empty"));
    // Mapped, not read: the decoder walks the file once and the pages are
    // dropped with the mapping.
    const qint64 size = file.size();
    uchar* mapped = file.map(0, size);
    QByteArray copy;
    if (!mapped) {
        copy = file.readAll();
        mapped = reinterpret_cast<uchar*>(copy.data());
    }
    TJpegDecoder decoder(std::span<const uint8_t>(mapped, static_cast<size_t>(size)));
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
    if (!decoder.Decode(denominator, image.bits(), static_cast<size_t>(image.bytesPerLine()), request.cancelled))
        return fail(QString::fromStdString(decoder.Error()));
    // Rows the decoder never reached in a broken file are mid grey; only
    // those are filled, so a whole picture is written once, by the decoder.
    for (int y = decoder.RowsDecoded(); y < image.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), image.width(), 0xFF808080u);
    result.sourceBitsPerPixel = 24;
    result.orientation = info.orientation;
    result.image = ApplyOrientation(image, info.orientation);
    if (denominator != 1)
        result.fullSize = sideways ? full.transposed() : full;
    return result;
}
