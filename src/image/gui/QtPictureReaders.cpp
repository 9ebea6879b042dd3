/*
 * Builds the readers that decode through Qt's image plugins and the helpers other readers share:
 * error messages, file mapping, and EXIF orientation. RegisterQtPictureReaders raises Qt's
 * allocation limit and hands one reader per class to the registry. Bitmap, icon, TIFF and portable
 * maps go through ReadFile into ReadWithQt. GIF is read whole so its frames can be counted, and
 * JPEG and PNG go to their own readers. ReadFile and ReadGif never look at the size hint, the
 * cancel flag or the progress sink: they always decode the full picture in one step.
 */
#include "image/gui/QtPictureReaders.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTransform>
#include <span>

#include "image/core/GifInfo.h"
#include "image/core/Orientation.h"
#include "image/gui/JpegPictureReader.h"
#include "image/gui/PngPictureReader.h"
#include "text/gui/VuFileNames.h"

QString PictureReaderMessage(const TPictureReadRequest& request, const QString& detail)
{
    // Example: format "PC TIF images" with detail "the file is empty" gives "Cannot read PC TIF
    // images file: the file is empty".
    return QStringLiteral("Cannot read %1 file: %2").arg(request.formatName, detail);
}

bool MapPictureFile(const TPictureReadRequest& request, TPictureFileBytes& bytes, QString* error)
{
    QString openError;
    // bytes.file stays open inside bytes, because a mapping from QFile::map lives only as long as
    // its file.
    if (!OpenFileByName(bytes.file, request.path, QIODevice::ReadOnly, &openError)) {
        *error = PictureReaderMessage(request, openError);
        return false;
    }
    bytes.size = bytes.file.size();
    // An empty file is refused before mapping.
    if (bytes.size == 0) {
        *error = PictureReaderMessage(request, QStringLiteral("the file is empty"));
        return false;
    }
    bytes.data = bytes.file.map(0, bytes.size);
    // When mapping fails, the whole file is read into bytes.copy, which then owns the data. The
    // size is taken from the copy, since it holds what was actually read.
    if (!bytes.data) {
        bytes.copy = bytes.file.readAll();
        bytes.data = reinterpret_cast<const uchar*>(bytes.copy.constData());
        bytes.size = bytes.copy.size();
    }
    return true;
}

namespace {

// The checks every reader makes before decoding: the file is there and
// not empty. Empty result when it may be decoded.
QString CheckFile(const TPictureReadRequest& request)
{
    // The file opened here is closed on return; the reader opens the file again to decode.
    QFile file;
    QString openError;
    if (!OpenFileByName(file, request.path, QIODevice::ReadOnly, &openError))
        return PictureReaderMessage(request, openError);
    if (file.size() == 0)
        return PictureReaderMessage(request, QStringLiteral("the file is empty"));
    return {};
}

int BitsPerPixel(const QImage& image)
{
    // This is the bit depth of the decoded image's in-memory format.
    return image.isNull() ? 0 : image.depth();
}

// Decodes with Qt's plugin for `qtFormat`: the size is checked against the
// limit before a pixel is allocated; a decoder that fails part way keeps
// what it decoded when the library hands it back.
TPictureReadResult ReadWithQt(const TPictureReadRequest& request, QIODevice* device, const QByteArray& qtFormat,
                              bool pickLargest)
{
    TPictureReadResult result;
    QImageReader reader(device, qtFormat);
    // The plugin is chosen from the extension's format name, not by sniffing the content.
    reader.setDecideFormatFromContent(false);
    // Qt does not rotate the pixels; ApplyOrientation does, so result.orientation records the turn
    // made.
    reader.setAutoTransform(false);
    // Scans every image's size and keeps the first with the largest area. Example: an icon of
    // 16x16, 48x48 and 32x32 picks index 1. A failed jump ends the scan with the best index so
    // far.
    if (pickLargest && reader.imageCount() > 1) {
        int best = 0;
        qint64 bestArea = -1;
        for (int i = 0; i < reader.imageCount(); ++i) {
            if (!reader.jumpToImage(i))
                break;
            const QSize s = reader.size();
            if (qint64{s.width()} * s.height() > bestArea) {
                bestArea = qint64{s.width()} * s.height();
                best = i;
            }
        }
        reader.jumpToImage(best);
    }
    const QSize size = reader.size();
    // When the plugin cannot tell the size before decoding, only Qt's allocation limit bounds the
    // decode.
    if (size.isValid() && PictureBytes(size) > kMaxPictureBytes) {
        result.error = PictureTooLargeMessage(size);
        return result;
    }
    // The transformation is taken before read, from the header, and mapped to an EXIF value.
    result.orientation = OrientationFromTransformation(static_cast<int>(reader.transformation()));
    // A failed read may leave rows the library never wrote: only what it
    // calls a picture is shown.
    QImage image;
    if (!reader.read(&image)) {
        result.error = PictureReaderMessage(request, reader.errorString());
        return result;
    }
    // The depth is taken before orientation is applied, from the image as decoded.
    result.sourceBitsPerPixel = BitsPerPixel(image);
    result.image = ApplyOrientation(image, result.orientation);
    return result;
}

TPictureReadResult ReadFile(const TPictureReadRequest& request, const QByteArray& qtFormat, bool pickLargest = false)
{
    // The file is opened a second time below for the decode itself.
    if (QString error = CheckFile(request); !error.isEmpty())
        return PictureReadError(error);
    QFile file;
    QString openError;
    if (!OpenFileByName(file, request.path, QIODevice::ReadOnly, &openError))
        return PictureReadError(PictureReaderMessage(request, openError));
    return ReadWithQt(request, &file, qtFormat, pickLargest);
}

// The portable maps share one Qt plugin that tells them apart by content.
TPictureReadResult ReadPortableMap(const TPictureReadRequest& request)
{
    return ReadFile(request, "ppm");
}

// GIF: the first frame as the picture, the whole file for the player when
// there is more than one frame.
TPictureReadResult ReadGif(const TPictureReadRequest& request)
{
    if (QString error = CheckFile(request); !error.isEmpty())
        return PictureReadError(error);
    QFile file;
    QString openError;
    if (!OpenFileByName(file, request.path, QIODevice::ReadOnly, &openError))
        return PictureReadError(PictureReaderMessage(request, openError));
    // The whole file is kept in memory: it feeds the GIF frame count, the Qt decode through a
    // QBuffer and, when animated, the player.
    const QByteArray bytes = file.readAll();
    const TGifInfo info =
        ReadGifInfo(std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
    // Data that ReadGifInfo does not accept is refused before Qt decodes it.
    if (!info.valid)
        return PictureReadError(PictureReaderMessage(request, QStringLiteral("not a GIF file")));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TPictureReadResult result = ReadWithQt(request, &buffer, "gif", false);
    // A single-frame GIF is shown as a still picture with no animation bytes.
    if (result.error.isEmpty() && info.frameCount > 1)
        result.animation = bytes;
    return result;
}

}  // namespace

int OrientationFromTransformation(int t)
{
    // Maps Qt's transformation to the EXIF orientation value. Example: Rotate90 gives 6.
    // TransformationNone and any value not listed give 1.
    switch (static_cast<QImageIOHandler::Transformation>(t)) {
    case QImageIOHandler::TransformationMirror: return 2;
    case QImageIOHandler::TransformationRotate180: return 3;
    case QImageIOHandler::TransformationFlip: return 4;
    case QImageIOHandler::TransformationFlipAndRotate90: return 5;
    case QImageIOHandler::TransformationRotate90: return 6;
    case QImageIOHandler::TransformationMirrorAndRotate90: return 7;
    case QImageIOHandler::TransformationRotate270: return 8;
    default: return 1;
    }
}

QImage ApplyOrientation(const QImage& image, int orientation)
{
    const TOrientationSteps steps = OrientationSteps(orientation);
    // An identity orientation or a null image returns the input itself.
    if (steps.IsIdentity() || image.isNull())
        return image;
    // The mirror is applied first, then the clockwise turn by the step's degrees. In Qt's downward
    // y axis, a positive QTransform angle turns clockwise.
    QImage out = steps.mirror ? image.mirrored(true, false) : image;
    if (steps.clockwise != 0)
        out = out.transformed(QTransform().rotate(steps.clockwise));
    return out;
}

void RegisterQtPictureReaders(const std::function<void(TPictureReaderClass, TPictureReaderFn)>& add)
{
    // Decoding is bounded by kMaxPictureBytes, not by Qt's smaller default.
    QImageReader::setAllocationLimit(static_cast<int>(kMaxPictureBytes / (1024 * 1024)) + 1);
    using C = TPictureReaderClass;
    add(C::Bitmap, [](const TPictureReadRequest& r) { return ReadFile(r, "bmp"); });
    // Icon files may hold several sizes; the reader decodes the largest.
    add(C::Icon, [](const TPictureReadRequest& r) { return ReadFile(r, "ico", true); });
    // JPEG and PNG use their own readers, which can report progress.
    add(C::JPEG, ReadJpegPicture);
    add(C::TIFF, [](const TPictureReadRequest& r) { return ReadFile(r, "tiff"); });
    add(C::PPM, ReadPortableMap);
    add(C::PNG, ReadPngPicture);
    add(C::GIF, ReadGif);
}
