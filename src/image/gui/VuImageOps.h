// The pixel operations on the picture the image box shows: the picture's
// raster to and from the plain bitmap of the operations, and the
// dispatcher with its parameter dialog.
//
// A 24-bit bitmap is kept in the picture as a Format_BGR888 raster and a
// 32-bit one (after posterize or noise) as Format_RGB32: both have the
// bitmap's own byte layout, so the pixels pass between the picture and the
// operations without a copy. The picture's TVuImageEdits say which of the
// two it is, and a save writes that.
#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <optional>

#include "image/core/VuBitmap.h"
#include "image/core/VuImageOp.h"
#include "image/core/VuImageEdits.h"

class QWidget;

// The raster of `image` (any format; alpha ignored: the caller lays a
// transparent picture over its background first) as a bitmap of `format`.
// A Format_BGR888 image read as 24 bits is shared, not copied (the bitmap
// keeps the image alive and must only be read). The fourth byte of a
// 32-bit bitmap is 0xFF. An empty bitmap for a null image.
TVuBitmap BitmapFromImage(const QImage& image, TVuPixelFormat format);

// The bitmap as an image over the same pixels, without a copy: 24-bit as
// Format_BGR888, 32-bit as Format_RGB32 (its fourth bytes set to 0xFF, as
// that format requires). A null image for an empty bitmap.
QImage ImageFromBitmap(TVuBitmap bitmap);

// `image` laid over `background`: transparent parts take that colour.
// An opaque image comes back as it is.
QImage FlattenImage(const QImage& image, QColor background);

// What the dispatcher needs of a picture: its size, its raster now, the
// graphic as drawn without transparency over a given background (a
// metafile rendered at its size), and a way to put a new raster in.
struct TVuOpPicture {
    std::function<QSize()> size;
    std::function<QImage(QColor background)> flattened;
    std::function<QImage()> raster;
    std::function<void(const QImage&)> replace;
};

// Draws the picture's graphic into `rect` of `bitmap`: the graphic over
// `backColor` first (what it draws transparently takes that colour), then
// stretched into the rectangle, smoothly or by dropping pixels. Parts of
// `rect` outside the bitmap are clipped.
void StretchGraphicToBitmap(const TVuOpPicture& graphic, TVuBitmap& bitmap, const QRect& rect, QColor backColor,
                            bool smooth);

// Makes `bitmap` a 24-bit bitmap of the picture's size showing the picture
// over `backColor`. True when drawn; false when drawing failed (the bitmap
// then holds as much as was drawn, at least the background). Throws
// std::logic_error "CorrectImageToBitmap: bitmap not assigned." for a null
// bitmap and "CorrectImageToBitmap: result bitmap is empty." when the
// picture has no pixels.
bool CorrectImageToBitmap(const TVuOpPicture& picture, TVuBitmap* bitmap, QColor backColor);

// Makes the picture a 24-bit bitmap over `backColor` unless `edits` say it
// is one already, and notes that in `edits`. A picture that failed to draw
// becomes the bitmap as far as it was drawn, and the result is false; a
// picture without pixels is left as it was, false.
bool PictureToBitmap24(TVuOpPicture& picture, QColor backColor, TVuImageEdits& edits);

// Runs operation `op` (TVuImageOp) on the picture:
// 1. The first operation on a picture turns it into a 24-bit bitmap over
//    `background` (so a metafile's empty background, a transparent GIF or
//    an icon's mask take that colour); a 32-bit one becomes 24-bit again.
// 2. The operation runs on a copy; a filter with a value asks `ask` first
//    (nullptr: the Tfsel255 dialog over `dialogParent`).
// 3. The result replaces the picture's raster and is noted in `edits`.
//
// True when the picture is now a bitmap, changed or not (a cancelled
// dialog changes nothing after step 1). False when it could not be
// converted (empty) or the operation failed; the failure is reported
// through ViewerMessage and the picture keeps its converted form.
bool ApplyImageOpTo(TVuOpPicture& picture, int op, QColor background, TVuImageEdits& edits, QWidget* dialogParent,
                    const TVuAskImageParam& ask = nullptr);

// Writes `raster` (the picture as the operations left it, in the pixel
// format `edits` records) over `fileName` by its extension: SavePictureOver.
// Nothing is written, and the result is empty, when no operation has made
// the picture a bitmap yet or the extension is not BMP, JPG or JPEG.
// `exifApplied` is the EXIF orientation the pixels were turned by for
// display (1: none). Result: empty when saved, else the reason.
QString SavePictureFile(const QString& fileName, const QImage& raster, const TVuImageEdits& edits, int exifApplied);
