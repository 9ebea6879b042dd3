// The pixel operations on the picture the image box shows: the picture's
// raster to and from the plain bitmap of the operations, and the
// dispatcher with its parameter dialog.
//
// The picture keeps the result as a 32-bit raster (Format_RGB32), the
// format Qt draws fastest; whether it stands for a 24- or a 32-bit bitmap
// (after posterize or noise) is kept in the picture's TVuImageEdits, and
// is what a save writes.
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
// The fourth byte of a 32-bit bitmap is 0xFF. An empty bitmap for a null
// image.
TVuBitmap BitmapFromImage(const QImage& image, TVuPixelFormat format);

// The bitmap as an opaque Format_RGB32 image (the fourth byte dropped).
QImage ImageFromBitmap(const TVuBitmap& bitmap);

// `image` laid over `background`: transparent parts take that colour.
// An opaque image comes back as it is.
QImage FlattenImage(const QImage& image, QColor background);

// What the dispatcher needs of a picture: its raster now, as shown without
// transparency over a given background (a metafile rendered at its size),
// and a way to put a new raster in.
struct TVuOpPicture {
    std::function<QImage(QColor background)> flattened;
    std::function<QImage()> raster;
    std::function<void(const QImage&)> replace;
};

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
