/*
 * Converts between QImage rasters and the TVuBitmap buffers the pixel operations work on, and runs
 * one operation on a picture that is reached only through the callbacks of TVuOpPicture.
 * ApplyImageOpTo first makes the picture a 24-bit raster through PictureToBitmap24, which draws it
 * over a background with CorrectImageToBitmap and StretchGraphicToBitmap. It then reads that
 * raster back as a bitmap, runs the operation, puts the result in with replace and records it in
 * TVuImageEdits. Bitmaps become images without a copy, because ImageFromBitmap moves the bitmap to
 * the heap and the QImage frees it. SavePictureFile writes only once edits.converted is set, and
 * reads the raster in the format that edits records.
 */
#include "image/gui/VuImageOps.h"

#include <QPainter>
#include <cstring>
#include <new>
#include <stdexcept>

#include "image/core/VuImageSave.h"
#include "image/gui/Fsel255.h"
#include "text/core/VuViewerMsg.h"
#include "text/gui/VuFileNames.h"
#include "text/gui/VuSystemColors.h"

// Only a pf24bit request on a BGR888 image shares pixels. Every other case copies pixel by pixel
// from a 32-bit view and writes blue, green, red, so a red pixel 0xFFFF0000 becomes bytes 00 00
// FF, followed by FF in a 32-bit bitmap.
TVuBitmap BitmapFromImage(const QImage& image, TVuPixelFormat format)
{
    if (image.isNull())
        return {};
    if (format == TVuPixelFormat::pf24bit && image.format() == QImage::Format_BGR888) {
        // Same layout (rows padded to 4 bytes): share the pixels. Only
        // constBits, so the shared image is not detached; the operations
        // read their source and write new bitmaps.
        auto keep = std::make_shared<QImage>(image);
        // The const_cast only suits the pointer type Wrap takes. The heap QImage copy goes to Wrap
        // as the owner of the buffer, so the pixels live as long as the bitmap does.
        auto* data = const_cast<uint8_t*>(keep->constBits());
        return TVuBitmap::Wrap(data, image.width(), image.height(), format, std::move(keep));
    }
    // RGB32 and ARGB32 are read directly as QRgb words, and any other format is converted first.
    // Only the colour channels are taken, so alpha is dropped.
    const QImage rgb = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
                           ? image
                           : image.convertToFormat(QImage::Format_RGB32);
    // convertToFormat gives a null image when it cannot allocate, and this turns that into
    // bad_alloc like any other memory failure.
    if (rgb.isNull())
        throw std::bad_alloc();
    // Leaving the buffer uninitialised is enough because the loops below write every byte of every
    // pixel.
    TVuBitmap bitmap(rgb.width(), rgb.height(), format, TVuBitmap::kUninitialised);
    const int w = rgb.width();
    for (int y = 0; y < rgb.height(); ++y) {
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

namespace {

// QImage calls this when the last image sharing the buffer goes away. It deletes the TVuBitmap
// that ImageFromBitmap put on the heap, and so frees the pixels.
void ReleaseBitmap(void* bitmap)
{
    delete static_cast<TVuBitmap*>(bitmap);
}

}  // namespace

QImage ImageFromBitmap(TVuBitmap bitmap)
{
    if (bitmap.Empty())
        return {};
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "Format_RGB32 is blue, green, red, 0xFF in memory");
    const bool is32 = bitmap.PixelFormat() == TVuPixelFormat::pf32bit;
    // Format_RGB32 requires 0xFF in the fourth byte, and an operation may have left other values
    // there.
    if (is32) {
        for (int y = 0; y < bitmap.Height(); ++y) {
            uint8_t* p = bitmap.ScanLine(y);
            for (int x = 0; x < bitmap.Width(); ++x)
                p[4 * x + 3] = 0xFF;
        }
    }
    // The bitmap moves to the heap so that its buffer outlives this call. RowBytes is passed as
    // bytes per line so that padded rows line up.
    auto* held = new TVuBitmap(std::move(bitmap));
    return QImage(held->Data(), held->Width(), held->Height(), qsizetype(held->RowBytes()),
                  is32 ? QImage::Format_RGB32 : QImage::Format_BGR888, ReleaseBitmap, held);
}

QImage FlattenImage(const QImage& image, QColor background)
{
    // A null or opaque image is returned without a copy.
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

void StretchGraphicToBitmap(const TVuOpPicture& graphic, TVuBitmap& bitmap, const QRect& rect, QColor backColor,
                            bool smooth)
{
    // Flattening before scaling means smoothing blends in the background colour, not transparent
    // pixels.
    QImage scratch = graphic.flattened(backColor);
    if (scratch.isNull() || rect.isEmpty())
        return;
    if (scratch.size() != rect.size())
        scratch = scratch.scaled(rect.size(), Qt::IgnoreAspectRatio,
                                 smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    // When rect covers the whole bitmap, the bitmap is replaced outright rather than copied into.
    if (rect == QRect(0, 0, bitmap.Width(), bitmap.Height())) {
        // The whole bitmap: take the drawn pixels as they are.
        const TVuPixelFormat format = bitmap.PixelFormat();
        bitmap = BitmapFromImage(scratch, format);
        return;
    }
    const TVuBitmap drawn = BitmapFromImage(scratch, bitmap.PixelFormat());
    // Example: with a 100 x 50 bitmap and rect (-10, 0, 40, 20), target is (0, 0, 30, 20), and
    // each of rows 0 to 19 copies 30 pixels starting at column 10 of drawn.
    const QRect target = rect & QRect(0, 0, bitmap.Width(), bitmap.Height());
    const int step = bitmap.BytesPerPixel();
    for (int y = target.top(); y <= target.bottom(); ++y)
        std::memcpy(bitmap.ScanLine(y) + size_t(target.left()) * step,
                    drawn.ScanLine(y - rect.top()) + size_t(target.left() - rect.left()) * step,
                    size_t(target.width()) * step);
}

bool CorrectImageToBitmap(const TVuOpPicture& picture, TVuBitmap* bitmap, QColor backColor)
{
    // This check sits outside the try, so a null pointer always throws.
    if (!bitmap)
        throw std::logic_error("CorrectImageToBitmap: bitmap not assigned.");
    bool ok = false;
    try {
        const QSize size = picture.size();
        *bitmap = TVuBitmap(size.width(), size.height(), TVuPixelFormat::pf24bit, TVuBitmap::kUninitialised);
        // The fill shows when StretchGraphicToBitmap returns early on a null flattened image, or
        // throws after this point.
        bitmap->Fill(QColorToColor(backColor));
        // The rect is the whole bitmap, so StretchGraphicToBitmap replaces the bitmap with the
        // scaled drawing.
        StretchGraphicToBitmap(picture, *bitmap, QRect(QPoint(0, 0), size), backColor, false);
        ok = true;
    } catch (const std::exception&) {
        ok = false;
    }
    // This is reached after a caught exception as well. When the bitmap was never allocated,
    // because of an empty size or a failure before the assignment, it throws instead of returning
    // false.
    if (bitmap->Empty())
        throw std::logic_error("CorrectImageToBitmap: result bitmap is empty.");
    return ok;
}

bool PictureToBitmap24(TVuOpPicture& picture, QColor backColor, TVuImageEdits& edits)
{
    // A picture whose last operation left it 32-bit is converted to 24 bits again.
    if (edits.converted && edits.format == TVuPixelFormat::pf24bit)
        return true;
    try {
        TVuBitmap bitmap;
        const bool ok = CorrectImageToBitmap(picture, &bitmap, backColor);
        // This runs even when ok is false, so a partly drawn bitmap still becomes the picture.
        picture.replace(ImageFromBitmap(std::move(bitmap)));
        edits.converted = true;
        edits.format = TVuPixelFormat::pf24bit;
        return ok;
    } catch (const std::logic_error&) {
        return false;
    }
}

bool ApplyImageOpTo(TVuOpPicture& picture, int op, QColor background, TVuImageEdits& edits, QWidget* dialogParent,
                    const TVuAskImageParam& ask)
{
    try {
        // Step 1: a 24-bit bitmap, converted only when it is not one yet;
        // the operations then read the picture's own pixels.
        if (!PictureToBitmap24(picture, background, edits))
            return false;
        // After the conversion the raster is normally the BGR888 that ImageFromBitmap makes, and
        // then the pixels are shared rather than copied.
        const TVuBitmap bitmap = BitmapFromImage(picture.raster(), TVuPixelFormat::pf24bit);
        // ioNone performs the conversion alone.
        if (op == ioNone)
            return true;
        const TVuAskImageParam asker =
            ask ? ask : TVuAskImageParam([dialogParent](int maximum) { return Tfsel255::Ask(dialogParent, maximum); });
        const std::unique_ptr<TVuBitmap> result = RunImageOp(bitmap, TVuImageOp(op), asker);
        // A null result means the dialog was cancelled.
        if (!result)
            return true;  // cancelled: the picture stays as converted
        const TVuPixelFormat format = result->PixelFormat();
        picture.replace(ImageFromBitmap(std::move(*result)));
        edits.Record(op);
        // The result may be 32-bit, and saves and the check in PictureToBitmap24 read the format
        // from here.
        edits.format = format;
        return true;
    } catch (const std::bad_alloc&) {
        ViewerMessage(u"Not enough memory for the picture operation");
    } catch (const std::exception& e) {
        ViewerMessage(QString::fromUtf8(e.what()).toStdU16String());
    }
    return false;
}

QString SavePictureFile(const QString& fileName, const QImage& raster, const TVuImageEdits& edits, int exifApplied)
{
    // The name is turned into bytes here because the saver and SaveFormatOf take a std::string.
    const std::string name = FileNameStdBytes(fileName);
    // Never an empty image or the picture as first decoded: only what an
    // operation made is written.
    if (!edits.converted || raster.isNull() || SaveFormatOf(name) == TVuSaveFormat::None)
        return {};
    try {
        const TVuBitmap shown = BitmapFromImage(raster, edits.format);
        const TVuSaveResult r = SavePictureOver(name, shown, edits, exifApplied);
        // An empty string means the file was saved. Only bad_alloc is caught below; other
        // exceptions reach the caller.
        return r.ok ? QString() : QString::fromStdString(r.error);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Not enough memory");
    }
}
