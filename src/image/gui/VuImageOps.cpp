#include "image/gui/VuImageOps.h"

#include <QPainter>
#include <new>
#include <stdexcept>

#include "image/gui/Fsel255.h"
#include "text/core/VuViewerMsg.h"

TVuBitmap BitmapFromImage(const QImage& image, TVuPixelFormat format)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    TVuBitmap bitmap(rgb.width(), rgb.height(), format);
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
        // Format_RGB32 is blue, green, red, 0xFF in memory on little-endian
        // machines, and QRgb values otherwise: read it as values.
        const QRgb* s = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uint8_t* d = bitmap.ScanLine(y);
        if (format == TVuPixelFormat::pf32bit) {
            for (int x = 0; x < w; ++x, d += 4) {
                d[0] = uint8_t(qBlue(s[x]));
                d[1] = uint8_t(qGreen(s[x]));
                d[2] = uint8_t(qRed(s[x]));
                d[3] = 0xFF;
            }
        } else {
            for (int x = 0; x < w; ++x, d += 3) {
                d[0] = uint8_t(qBlue(s[x]));
                d[1] = uint8_t(qGreen(s[x]));
                d[2] = uint8_t(qRed(s[x]));
            }
        }
    }
    return bitmap;
}

QImage ImageFromBitmap(const TVuBitmap& bitmap)
{
    if (bitmap.Empty())
        return {};
    QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    if (image.isNull())
        throw std::bad_alloc();
    const int step = bitmap.BytesPerPixel();
    const int w = bitmap.Width();
    for (int y = 0; y < bitmap.Height(); ++y) {
        const uint8_t* s = bitmap.ScanLine(y);
        QRgb* d = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x, s += step)
            d[x] = qRgb(s[2], s[1], s[0]);
    }
    return image;
}

QImage FlattenImage(const QImage& image, QColor background)
{
    if (image.isNull() || !image.hasAlphaChannel())
        return image;
    QImage out(image.size(), QImage::Format_RGB32);
    if (out.isNull())
        return {};
    out.fill(background);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

bool ApplyImageOpTo(TVuOpPicture& picture, int op, QColor background, TVuImageEdits& edits, QWidget* dialogParent,
                    const TVuAskImageParam& ask)
{
    try {
        // Step 1: a 24-bit bitmap, converted only when it is not one yet.
        const QImage current = edits.converted ? picture.raster() : picture.flattened(background);
        TVuBitmap bitmap = BitmapFromImage(current, TVuPixelFormat::pf24bit);
        if (bitmap.Empty())
            return false;
        if (!edits.converted || edits.format != TVuPixelFormat::pf24bit) {
            picture.replace(ImageFromBitmap(bitmap));
            edits.converted = true;
            edits.format = TVuPixelFormat::pf24bit;
        }
        if (op == ioNone)
            return true;
        const TVuAskImageParam asker =
            ask ? ask : TVuAskImageParam([dialogParent](int maximum) { return Tfsel255::Ask(dialogParent, maximum); });
        const std::unique_ptr<TVuBitmap> result = RunImageOp(bitmap, TVuImageOp(op), asker);
        if (!result)
            return true;  // cancelled: the picture stays as converted
        picture.replace(ImageFromBitmap(*result));
        edits.Record(op);
        edits.format = result->PixelFormat();
        return true;
    } catch (const std::bad_alloc&) {
        ViewerMessage(u"Not enough memory for the picture operation");
    } catch (const std::exception& e) {
        ViewerMessage(QString::fromUtf8(e.what()).toStdU16String());
    }
    return false;
}
