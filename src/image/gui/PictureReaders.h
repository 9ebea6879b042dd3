// The picture loader: a reader function per reader class, picked by the
// file's extension through the table of image/core/PictureFormats. Readers
// run on worker threads and hand back a value (TPictureReadResult); the
// image box turns it into a TVuPicture on the user-interface thread.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>
#include <functional>

#include "image/core/PictureFormats.h"

// The largest picture the readers decode: its 32-bit pixels may take at
// most this many bytes. A larger picture is refused with a message instead
// of failing to allocate.
inline constexpr qint64 kMaxPictureBytes = qint64{1} << 30;

// A decoding progress step: the picture as far as it is decoded.
struct TPictureProgressStep {
    // The raster being decoded. Rows from rowsReady down may still be
    // written by the decoder: they must not be read.
    QImage image;
    int rowsReady = 0;
    // The picture's size when `image` is a reduced decode; empty otherwise.
    QSize fullSize;
};

// Where a reader reports its progress steps, throttled so that a picture
// that decodes quickly is not slowed: the first step goes out only after
// kFirstStepMs of decoding, later ones at least kStepEveryMs apart. Used
// on the reader's thread only; the sink carries the step elsewhere.
class TPictureProgress {
public:
    static constexpr int kFirstStepMs = 100;
    static constexpr int kStepEveryMs = 100;

    using Sink = std::function<void(TPictureProgressStep step)>;
    explicit TPictureProgress(Sink sink);

    // True when a step handed in now would go out (cheap: a clock read).
    bool Due() const;
    // Rows [0, rowsReady) of `image` are decoded and stay as they are: the
    // step shares the raster (no copy); the reader keeps writing the rows
    // below through the pointer it holds and must not touch `image` through
    // a QImage call that could copy it. Sent only when Due().
    void Rows(const QImage& image, int rowsReady, QSize fullSize = {});
    // A coarse picture of its own (a progressive scan, an interlaced pass),
    // handed over: the reader never writes to it again. Its rows from
    // `rowsReady` down (all rows when negative) have no data yet.
    void Whole(QImage image, QSize fullSize = {}, int rowsReady = -1);

private:
    void Send(TPictureProgressStep step);

    Sink sink_;
    QElapsedTimer clock_;
    qint64 last_ = -1;
};

// What a reader is asked.
struct TPictureReadRequest {
    QString path;
    QString formatName;  // the format name of the table ("PC TIF images" …)
    TPictureReaderClass readerClass = TPictureReaderClass::Bitmap;
    // The area the picture will be fitted into. A reader may decode a
    // reduced picture that still covers it (and say so in fullSize); an
    // empty hint asks for the full picture.
    QSize sizeHint;
    // Set by the caller when the result is no longer wanted; a reader may
    // look at it between steps and return early with any result.
    const std::atomic<bool>* cancelled = nullptr;
    bool Cancelled() const { return cancelled && cancelled->load(std::memory_order_relaxed); }
    // Where the reader reports progress steps; null when nobody watches.
    // Readers that decode row by row or pass by pass report there.
    TPictureProgress* progress = nullptr;
};

// What a reader hands back. Exactly one of error, svg, image carries the
// result; animation is an extra of an animated GIF.
struct TPictureReadResult {
    QString error;       // the reader's message; non-empty means failure
    QImage image;        // the raster (the first frame of an animation)
    QByteArray svg;      // a vector graphic as SVG (metafiles)
    // The picture's size when `image` was decoded reduced; empty when the
    // image is the full picture.
    QSize fullSize;
    // The EXIF orientation the pixels were turned by (1: none), so a later
    // save writes them as shown and resets the tag.
    int orientation = 1;
    // Bits per pixel of the stored picture (8 for an 8-bit bitmap); 0 when
    // the reader does not know.
    int sourceBitsPerPixel = 0;
    // An animated GIF's file bytes, played by the image control.
    QByteArray animation;
    // A reduced copy of a full-size `image` much larger than the box it is
    // fitted into, made by the loader off the user-interface thread so that
    // drawing the fitted picture never scales the whole raster; null when
    // not made.
    QImage preview;
};

// A result that carries only `message` as the reader's error.
inline TPictureReadResult PictureReadError(const QString& message)
{
    TPictureReadResult result;
    result.error = message;
    return result;
}

using TPictureReaderFn = std::function<TPictureReadResult(const TPictureReadRequest& request)>;

// Makes `reader` the reader of every extension of `readerClass`, replacing
// the one before. Call at start-up, before pictures are read.
void RegisterPictureReader(TPictureReaderClass readerClass, TPictureReaderFn reader);

// True when a reader is registered for `readerClass`.
bool HasPictureReader(TPictureReaderClass readerClass);

// Reads `path` with the reader its extension names. Safe on any thread.
// Errors: "Unknown picture file extension (.%s)" for an extension without a
// table entry, a message naming the format when its class has no reader,
// the reader's own message for damaged data, and a size message for a
// picture above kMaxPictureBytes.
TPictureReadResult ReadPictureFile(const QString& path, QSize sizeHint = {},
                                   const std::atomic<bool>* cancelled = nullptr, TPictureProgress* progress = nullptr);

// The message ReadPictureFile would give before reading a byte of `path`
// (an extension without a table entry, a class without a reader); empty
// when a reader will try the file.
QString PictureReaderMissing(const QString& path);

// The table's entry for the extension of `path` (a name that is not UTF-8
// included); null when the table has none.
const TPictureFormat* PictureFormatOf(const QString& path);

// Bytes of 32-bit pixels a picture of `size` takes.
inline qint64 PictureBytes(QSize size)
{
    return qint64{size.width()} * size.height() * 4;
}

// The message for a picture too large to show.
QString PictureTooLargeMessage(QSize size);
