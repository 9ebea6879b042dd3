/*
 * Holds the one picture being shown, either as a raster or as SVG bytes that a QSvgRenderer draws.
 * A raster may be a reduced decode that SetFullImage later swaps for the full one, or a partial
 * decode whose rows below rowsReady_ are still being written. FromResult, Partial and FromImage
 * build a picture from reader output, and SetImage replaces the raster after an operation. Draw
 * picks one of several paths: the SVG, a view over the decoded rows only, the preview or full
 * raster, or a cached opaque copy of a raster with alpha. RenderMetafile and MakeOpaqueBitmap draw
 * through those paths into a new RGB888 image.
 */
#include "image/gui/VuPicture.h"

#include <QFile>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <span>

#include "image/core/GifInfo.h"
#include "text/gui/VuFileNames.h"

TVuPicture::TVuPicture() = default;
TVuPicture::~TVuPicture() = default;

// The members are first default-initialised, then filled in by assignment.
TVuPicture::TVuPicture(const TVuPicture& other)
{
    *this = other;
}

TVuPicture& TVuPicture::operator=(const TVuPicture& other)
{
    if (this == &other)
        return *this;
    kind_ = other.kind_;
    readerClass_ = other.readerClass_;
    size_ = other.size_;
    image_ = other.image_;
    rowsReady_ = other.rowsReady_;
    preview_ = other.preview_;
    svg_ = other.svg_;
    // unique_ptr cannot be copied, so DrawSvg makes a new renderer from svg_ the next time this
    // picture is drawn.
    svgRenderer_.reset();  // made again from the bytes when first drawn
    fileName_ = other.fileName_;
    sourceBits_ = other.sourceBits_;
    orientation_ = other.orientation_;
    frameCount_ = other.frameCount_;
    anyTransparent_ = other.anyTransparent_;
    gifTransparent_ = other.gifTransparent_;
    gifTransparentRgb_ = other.gifTransparentRgb_;
    animation_ = other.animation_;
    return *this;
}

TVuPicture TVuPicture::FromResult(TPictureReadResult result, TPictureReaderClass readerClass, const QString& fileName)
{
    TVuPicture p;
    // A result with an error leaves kind_ Empty and every field at its default.
    if (!result.error.isEmpty())
        return p;
    p.readerClass_ = readerClass;
    p.fileName_ = fileName;
    p.sourceBits_ = result.sourceBitsPerPixel;
    p.orientation_ = result.orientation;
    if (!result.svg.isEmpty()) {
        QSvgRenderer renderer(result.svg);
        // An SVG that fails to parse returns a wholly empty picture, dropping the reader class and
        // file name set above.
        if (!renderer.isValid())
            return TVuPicture();
        p.kind_ = TVuPictureKind::Metafile;
        p.svg_ = std::move(result.svg);
        p.size_ = renderer.defaultSize();
        return p;
    }
    // With neither SVG nor image, kind_ stays Empty but the file facts set above remain.
    if (result.image.isNull())
        return p;
    p.image_ = std::move(result.image);
    // Example: with fullSize 4000 x 3000 and an image of 1000 x 750, size_ is 4000 x 3000 and
    // IsPreview is true. preview_ stays null until SetFullImage moves the reduced image there.
    p.size_ = result.fullSize.isEmpty() ? p.image_.size() : result.fullSize;
    if (result.fullSize.isEmpty())
        p.preview_ = std::move(result.preview);
    p.frameCount_ = 1;
    if (readerClass == TPictureReaderClass::Icon) {
        p.kind_ = TVuPictureKind::Icon;
    } else if (readerClass == TPictureReaderClass::GIF) {
        p.kind_ = TVuPictureKind::Gif;
        QByteArray bytes = result.animation;
        if (bytes.isEmpty() && !fileName.isEmpty()) {
            // A still GIF: its blocks are read again only for the facts.
            QFile file;
            if (OpenFileByName(file, fileName))
                bytes = file.read(16 * 1024 * 1024);
        }
        const TGifInfo info = ReadGifInfo(
            std::span(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
        // The frame count is at least 1 whatever ReadGifInfo reports.
        p.frameCount_ = std::max(info.frameCount, 1);
        p.anyTransparent_ = info.anyTransparent;
        // Otherwise the default 0xFFFFFF is kept.
        if (info.firstHasTransparent)
            p.gifTransparentRgb_ = info.firstTransparentRgb;
        // A still GIF keeps no animation bytes, even though its file was read above.
        p.animation_ = std::move(result.animation);
    } else {
        p.kind_ = TVuPictureKind::Bitmap;
    }
    return p;
}

TVuPicture TVuPicture::Partial(const TPictureProgressStep& step, TPictureReaderClass readerClass,
                               const QString& fileName)
{
    TVuPicture p;
    if (step.image.isNull() || step.rowsReady <= 0)
        return p;
    p.kind_ = TVuPictureKind::Bitmap;
    p.readerClass_ = readerClass;
    p.fileName_ = fileName;
    // The QImage copy shares the decoder's buffer, so nothing here may write to it.
    p.image_ = step.image;
    // The clamp keeps DrawPartial's view within the image even if the step reports more rows than
    // it has.
    p.rowsReady_ = std::min(step.rowsReady, step.image.height());
    p.size_ = step.fullSize.isEmpty() ? step.image.size() : step.fullSize;
    p.frameCount_ = 1;
    return p;
}

TVuPicture TVuPicture::FromImage(const QImage& image)
{
    TVuPicture p;
    if (image.isNull())
        return p;
    p.kind_ = TVuPictureKind::Bitmap;
    p.image_ = image;
    p.size_ = image.size();
    // depth gives, for example, 32 for RGB32 and 8 for Indexed8.
    p.sourceBits_ = image.depth();
    return p;
}

void TVuPicture::SetImage(const QImage& image)
{
    if (image.isNull()) {
        *this = TVuPicture();
        return;
    }
    kind_ = TVuPictureKind::Bitmap;
    image_ = image;
    // Setting rowsReady_ to -1 ends any partial state.
    rowsReady_ = -1;
    // The new raster is full size, so the preview goes. The reader class, file name, orientation
    // and GIF facts stay.
    preview_ = QImage();
    size_ = image.size();
    svg_.clear();
    svgRenderer_.reset();
    animation_.clear();
    frameCount_ = 1;
}

void TVuPicture::SetFullImage(const QImage& image)
{
    // The image is taken only while a preview is held and only at the exact full size. The reduced
    // image is kept as preview_, so draws at sizes it covers go on using it.
    if (image.size() != size_ || image_.isNull() || !IsPreview())
        return;
    preview_ = image_;
    image_ = image;
}

void TVuPicture::DrawSvg(QPainter& painter, const QRectF& target) const
{
    // The renderer is made from svg_ on the first draw and then reused.
    if (!svgRenderer_)
        svgRenderer_ = std::make_unique<QSvgRenderer>(svg_);
    svgRenderer_->render(&painter, target);
}

QImage TVuPicture::RenderMetafile(QSize size, QColor background) const
{
    // If allocation fails, the null image is returned.
    QImage out(size, QImage::Format_RGB888);
    if (out.isNull())
        return out;
    out.fill(background);
    QPainter painter(&out);
    if (IsMetafile())
        const_cast<TVuPicture*>(this)->DrawSvg(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    else
        Draw(painter, QRectF(QPointF(0, 0), QSizeF(size)), true, true);
    return out;
}

namespace {

// The raster as drawn without transparency: a GIF's transparent pixels
// take the colour their index stands for, other alpha goes over white.
QImage OpaqueRaster(const QImage& image, bool gif, QRgb gifColour)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage out(image.size(), QImage::Format_RGB32);
    // If allocation fails, the raster is returned with its alpha.
    if (out.isNull())
        return image;
    if (gif) {
        const QImage src = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y) {
            const QRgb* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            QRgb* o = reinterpret_cast<QRgb*>(out.scanLine(y));
            for (int x = 0; x < src.width(); ++x)
                o[x] = qAlpha(in[x]) == 0 ? (0xFF000000u | gifColour) : (in[x] | 0xFF000000u);
        }
        return out;
    }
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, image);
    return out;
}

}  // namespace

void TVuPicture::DrawFrame(QPainter& painter, const QRectF& target, const QImage& frame, bool smooth)
{
    // The hint stays set on the painter after this returns.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    painter.drawImage(target, frame);
}

const QImage& TVuPicture::SourceFor(QSizeF target) const
{
    // The reduced copy has every pixel a target it covers needs.
    const bool reduced = !preview_.isNull() && target.width() <= preview_.width() && target.height() <= preview_.height();
    return reduced ? preview_ : image_;
}

void TVuPicture::Draw(QPainter& painter, const QRectF& target, bool smooth, bool transparent) const
{
    if (IsMetafile()) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        const_cast<TVuPicture*>(this)->DrawSvg(painter, target);
        painter.restore();
        return;
    }
    if (image_.isNull())
        return;
    // A GIF follows its own option and ignores `transparent`.
    const bool keepAlpha = IsGif() ? gifTransparent_ : transparent;
    if (IsPartial()) {
        DrawPartial(painter, target, smooth, keepAlpha);
        return;
    }
    const QImage& source = SourceFor(target.size());
    if (keepAlpha || !source.hasAlphaChannel()) {
        DrawFrame(painter, target, source, smooth);
        return;
    }
    // A change of source, such as a switch between the preview and image_, changes the cache key
    // and rebuilds the cache.
    if (opaque_.isNull() || opaqueKey_ != source.cacheKey()) {
        opaque_ = OpaqueRaster(source, IsGif(), gifTransparentRgb_);
        opaqueKey_ = source.cacheKey();
    }
    DrawFrame(painter, target, opaque_, smooth);
}

void TVuPicture::DrawPartial(QPainter& painter, const QRectF& target, bool smooth, bool keepAlpha) const
{
    const int rows = std::min(rowsReady_, image_.height());
    if (rows <= 0)
        return;
    // A view of the decoded rows only (no copy), so not even a smoothing
    // filter reaches a row the decoder may be writing.
    const QImage decoded(image_.constBits(), image_.width(), rows, image_.bytesPerLine(), image_.format());
    // Only the decoded share of the target is drawn. Example: with a target 600 high, an image
    // 3000 high and 1500 rows ready, the part is 300 high.
    const QRectF part(target.x(), target.y(), target.width(), target.height() * rows / image_.height());
    // Drawn opaque, alpha goes over white, as for a whole picture.
    if (!keepAlpha && decoded.hasAlphaChannel())
        painter.fillRect(part, Qt::white);
    DrawFrame(painter, part, decoded, smooth);
}

bool TVuPicture::MakeOpaqueBitmap(QColor background)
{
    if (IsPartial())
        return false;
    // RGB888 is the format this produces, so such a bitmap is already done.
    if (kind_ == TVuPictureKind::Bitmap && image_.format() == QImage::Format_RGB888)
        return true;
    if (IsEmpty() || size_.isEmpty())
        return false;
    QImage out(size_, QImage::Format_RGB888);
    if (out.isNull())
        return false;
    out.fill(background);
    {
        QPainter painter(&out);
        // Keeping transparency lets alpha fall on the background fill rather than on white.
        Draw(painter, QRectF(QPointF(0, 0), QSizeF(size_)), false, true);
    }
    // SetImage makes the picture a Bitmap and drops the SVG, the preview and any animation.
    SetImage(out);
    return true;
}
