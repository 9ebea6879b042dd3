#include "image/gui/PngPictureReader.h"

#include <QFile>
#include <algorithm>
#include <utility>

#include "image/core/PngDecoder.h"
#include "image/gui/QtPictureReaders.h"
#include "text/gui/VuFileNames.h"

namespace {

// The piece of the file fed at a time: small enough that a dropped load
// stops soon, large enough that feeding costs nothing.
constexpr qint64 kPieceBytes = 256 * 1024;

}  // namespace

TPictureReadResult ReadPngPicture(const TPictureReadRequest& request)
{
    TPictureReadResult result;
    auto fail = [&](const QString& detail) {
        result.error = PictureReaderMessage(request, detail);
        return result;
    };
    TPictureFileBytes bytes;
    if (!MapPictureFile(request, bytes, &result.error))
        return result;
    const uchar* data = bytes.data;
    const qint64 size = bytes.size;

    TPngDecoder decoder;
    QImage image;
    uint8_t* bits = nullptr;
    size_t stride = 0;
    QString tooLarge;
    decoder.OnHeader = [&](const TPngInfo& info, size_t& rowStride) -> uint8_t* {
        const QSize pictureSize(info.width, info.height);
        if (PictureBytes(pictureSize) > kMaxPictureBytes) {
            tooLarge = PictureTooLargeMessage(pictureSize);
            return nullptr;
        }
        image = QImage(pictureSize, info.alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        if (image.isNull())
            return nullptr;
        // The passes after the first of an interlaced picture combine with
        // what is there.
        if (info.interlaced)
            image.fill(0u);
        // Taken before a progress step shares the raster: from then on the
        // rows are written through these only.
        bits = image.bits();
        stride = static_cast<size_t>(image.bytesPerLine());
        rowStride = stride;
        return bits;
    };
    if (TPictureProgress* progress = request.progress) {
        decoder.OnRows = [&image, progress](int rows) { progress->Rows(image, rows); };
        // An interlaced picture is rewritten by every pass: a step gets a
        // copy of its own, the rows the running pass has not reached yet
        // filled from those above; rows no pass reached are not shown.
        decoder.OnInterlacedRow = [&, progress] {
            if (!progress->Due() || decoder.RowsReached() == 0)
                return;
            QImage coarse(image.size(), image.format());
            if (coarse.isNull())
                return;
            decoder.FillDown(bits, stride, coarse.bits(), static_cast<size_t>(coarse.bytesPerLine()));
            progress->Whole(std::move(coarse), {}, decoder.RowsReached());
        };
    }
    for (qint64 at = 0; at < size && !decoder.Finished(); at += kPieceBytes) {
        if (request.Cancelled())
            return result;
        const qint64 piece = std::min(kPieceBytes, size - at);
        if (!decoder.Feed(std::span<const uint8_t>(data + at, static_cast<size_t>(piece))))
            break;
    }
    if (!tooLarge.isEmpty()) {
        result.error = tooLarge;
        return result;
    }
    if (!decoder.HeaderRead() || decoder.RowsDecoded() == 0 || !bits)
        return fail(decoder.Error().empty() ? QStringLiteral("the file ends before the picture")
                                            : QString::fromStdString(decoder.Error()));
    if (!decoder.Finished()) {
        // Truncated or damaged part way: what decoded is kept.
        if (decoder.Info().interlaced)
            decoder.FillDown(bits, stride, bits, stride);
        for (int y = decoder.RowsReached(); y < image.height(); ++y)
            std::fill_n(reinterpret_cast<QRgb*>(bits + stride * static_cast<size_t>(y)), image.width(), 0xFF808080u);
    }
    result.sourceBitsPerPixel = decoder.Info().sourceBitsPerPixel;
    result.image = std::move(image);
    return result;
}
