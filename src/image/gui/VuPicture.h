// TVuPicture: the picture the image box shows. It holds one graphic of a
// reader class of the picture table: a raster (bitmaps, icons, JPEG, the
// reader family, the first frame of a GIF) or a vector graphic (metafiles,
// kept as SVG and drawn by Qt SVG at any size without resampling).
//
// A raster may arrive in two steps: a reduced decode first (Image() smaller
// than Width() x Height()), then the full picture (SetFullImage). Drawing
// uses the reduced one while it has enough pixels for the target, so the
// swap does not show at the fitted size.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <memory>

#include "image/core/PictureFormats.h"
#include "image/gui/PictureReaders.h"

class QPainter;
class QSvgRenderer;

enum class TVuPictureKind {
    Empty,
    Bitmap,    // any raster of the reader family, JPEG, PNG …
    Icon,
    Metafile,  // a vector graphic
    Gif,
};

class TVuPicture {
public:
    TVuPicture();
    ~TVuPicture();
    TVuPicture(const TVuPicture& other);
    TVuPicture& operator=(const TVuPicture& other);

    // A picture from a reader's result for `fileName` (read by the reader
    // of `readerClass`). A result with an error gives an empty picture.
    static TVuPicture FromResult(TPictureReadResult result, TPictureReaderClass readerClass, const QString& fileName);
    // A bitmap picture of `image` (any format; kept as it is).
    static TVuPicture FromImage(const QImage& image);
    // The picture of a decode that is still running (`step`): drawn as far
    // as its rows are ready, the rows below left to the background. It
    // shares the decoder's raster, so nothing but drawing may read it; its
    // rows below RowsReady() are never read. Empty for an empty step.
    static TVuPicture Partial(const TPictureProgressStep& step, TPictureReaderClass readerClass,
                              const QString& fileName);

    bool IsEmpty() const { return kind_ == TVuPictureKind::Empty; }
    TVuPictureKind Kind() const { return kind_; }
    bool IsIcon() const { return kind_ == TVuPictureKind::Icon; }
    bool IsMetafile() const { return kind_ == TVuPictureKind::Metafile; }
    bool IsGif() const { return kind_ == TVuPictureKind::Gif; }
    TPictureReaderClass ReaderClass() const { return readerClass_; }

    // The picture's size in pixels (the full size, also while only a
    // reduced decode is held); 0 x 0 when empty.
    int Width() const { return size_.width(); }
    int Height() const { return size_.height(); }
    QSize Size() const { return size_; }

    // The raster as decoded (its QImage format kept: an 8-bit bitmap is
    // Format_Indexed8). Null for a metafile and when empty. While IsPreview,
    // this is the reduced decode.
    const QImage& Image() const { return image_; }
    // Replaces the raster (after an image operation): the picture becomes a
    // full-size bitmap of `image`, whatever it was before; an animation
    // stops being one.
    void SetImage(const QImage& image);
    // The raster drawn into a `target` of that size: the reduced copy (a
    // JPEG's first decode, or the loader's copy of a large picture) when it
    // is at least as large, else Image().
    const QImage& SourceFor(QSizeF target) const;
    // True for the picture of a decode still running (Partial); rows of
    // Image() from RowsReady() down are not decoded yet.
    bool IsPartial() const { return rowsReady_ >= 0; }
    int RowsReady() const { return rowsReady_ >= 0 ? rowsReady_ : image_.height(); }
    // True while Image() is a reduced decode of a larger picture.
    bool IsPreview() const { return !image_.isNull() && image_.size() != size_; }
    // Hands in the full decode of a picture that is a preview now; ignored
    // when its size is not the picture's.
    void SetFullImage(const QImage& image);

    // The raster drawn for an opaque (non-transparent) picture: alpha laid
    // over white, and a GIF's transparent colour shown as that colour.
    // Metafile: the graphic rendered at `size` over `background`.
    QImage RenderMetafile(QSize size, QColor background) const;
    const QByteArray& SvgData() const { return svg_; }

    // Draws into `target` of `painter`: a raster stretched (smoothly when
    // `smooth`), a metafile as vectors. `transparent` keeps the alpha of
    // the picture; without it transparent parts are drawn opaque.
    void Draw(QPainter& painter, const QRectF& target, bool smooth, bool transparent) const;
    // Draws one raster frame the same way (animations).
    static void DrawFrame(QPainter& painter, const QRectF& target, const QImage& frame, bool smooth);

    // Turns the picture into a 24-bit bitmap over `background` (icons before
    // display, metafiles before a pixel operation). True when it is one
    // afterwards; false leaves the picture as it was (always for a partial
    // picture).
    bool MakeOpaqueBitmap(QColor background);

    // The file the picture was read from; empty when assigned.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& name) { fileName_ = name; }
    // Bits per pixel as stored in the file (8 for an 8-bit BMP); 0 unknown.
    int SourceBitsPerPixel() const { return sourceBits_; }

    // EXIF orientation: the stored value, and whether the pixels were turned
    // by it for display (so a save writes them as shown and resets the tag).
    int Orientation() const { return orientation_; }
    bool OrientationApplied() const { return orientation_ != 1; }

    // GIF: the number of frames, whether a frame declares a transparent
    // colour, the transparency draw option, the colour that stands for the
    // transparent index when drawn opaque (0xRRGGBB), and the file's bytes
    // to play when it has more than one frame.
    int FrameCount() const { return frameCount_; }
    bool AnyFrameTransparent() const { return anyTransparent_; }
    bool GifTransparent() const { return gifTransparent_; }
    void SetGifTransparent(bool on) { gifTransparent_ = on; }
    const QByteArray& AnimationData() const { return animation_; }
    QRgb GifTransparentColor() const { return gifTransparentRgb_; }

private:
    void DrawSvg(QPainter& painter, const QRectF& target) const;
    void DrawPartial(QPainter& painter, const QRectF& target, bool smooth, bool keepAlpha) const;

    TVuPictureKind kind_ = TVuPictureKind::Empty;
    TPictureReaderClass readerClass_ = TPictureReaderClass::Bitmap;
    QSize size_;
    QImage image_;
    // Rows of image_ decoded so far while partial; -1 for a whole picture.
    int rowsReady_ = -1;
    // The reduced first decode (kept after the full one arrived), or the
    // loader's reduced copy of a large picture: drawn at sizes it covers.
    QImage preview_;
    QByteArray svg_;
    mutable std::unique_ptr<QSvgRenderer> svgRenderer_;
    // The raster as drawn opaque, made on the first opaque paint of a
    // raster with alpha and kept while that raster (by cache key) stays.
    mutable QImage opaque_;
    mutable qint64 opaqueKey_ = 0;
    QString fileName_;
    int sourceBits_ = 0;
    int orientation_ = 1;
    int frameCount_ = 0;
    bool anyTransparent_ = false;
    bool gifTransparent_ = false;
    QRgb gifTransparentRgb_ = 0xFFFFFF;
    QByteArray animation_;
};
