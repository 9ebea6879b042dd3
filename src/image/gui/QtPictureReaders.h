// The readers built on Qt's image plugins (bmp, ico, png, gif, the
// portable maps, tiff) and on libjpeg-turbo (jpeg).
#pragma once

#include <QByteArray>
#include <QFile>
#include <functional>

#include "image/gui/PictureReaders.h"

// Hands each built-in reader to `add` with its class.
void RegisterQtPictureReaders(const std::function<void(TPictureReaderClass, TPictureReaderFn)>& add);

// The EXIF orientation value (1..8) Qt reports as a transformation.
int OrientationFromTransformation(int transformation);

// `image` turned upright from EXIF orientation `orientation`.
QImage ApplyOrientation(const QImage& image, int orientation);

// A reader's message: "Cannot read <format> file: <detail>".
QString PictureReaderMessage(const TPictureReadRequest& request, const QString& detail);

// The whole picture file of a request, for decoders that walk it once:
// mapped, so its pages are dropped with the mapping, or read where the
// file cannot be mapped.
struct TPictureFileBytes {
    QFile file;
    QByteArray copy;
    const uchar* data = nullptr;
    qint64 size = 0;
};

// Opens the file of `request` by its name's bytes and maps it into `bytes`;
// false with the reader's message in `error` when it cannot be opened or
// is empty.
bool MapPictureFile(const TPictureReadRequest& request, TPictureFileBytes& bytes, QString* error);
