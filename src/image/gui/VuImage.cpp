#include "image/gui/VuImage.h"

#include <QBuffer>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>

namespace {

// The smoothed pass keeps a scaled copy of the whole picture when it is
// at most this many pixels; larger (a strong zoom) it smooths as it draws.
constexpr qint64 kMaxResampledPixels = 16 * 1024 * 1024;

}  // namespace

TVuImage::TVuImage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageControl"));
    resize(105, 105);
    resampleTimer_.setInterval(300);
    resampleTimer_.setSingleShot(true);
    connect(&resampleTimer_, &QTimer::timeout, this, [this] { ResamplePaint(); });
}

TVuImage::~TVuImage()
{
    StopAnimation();
}

void TVuImage::StopAnimation()
{
    if (movie_)
        movie_->stop();
    movie_.reset();
    movieBuffer_.reset();
}

void TVuImage::SetPicture(const TVuPicture& picture)
{
    StopAnimation();
    picture_ = picture;
    if (picture_.IsGif() && !picture_.AnimationData().isEmpty()) {
        movieBuffer_ = std::make_unique<QBuffer>();
        movieBuffer_->setData(picture_.AnimationData());
        movieBuffer_->open(QIODevice::ReadOnly);
        movie_ = std::make_unique<QMovie>(movieBuffer_.get(), "gif");
        movie_->setCacheMode(QMovie::CacheNone);
        connect(movie_.get(), &QMovie::frameChanged, this, [this] { update(); });
        movie_->start();
    }
    PictureChanged();
}

void TVuImage::ProgressStep(const TVuPicture& partial)
{
    if (incrementalDisplay_ && !partial.IsEmpty()) {
        StopAnimation();
        picture_ = partial;
        DropResampled();
        if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
            resize(picture_.Width(), picture_.Height());
        // Painted now, not when the event loop comes round: the decoder
        // asked for the rows to be seen.
        repaint();
    }
    if (OnProgress)
        OnProgress();
}

void TVuImage::PictureChanged()
{
    DropResampled();
    if (autoSize_ && picture_.Width() > 0 && picture_.Height() > 0)
        resize(picture_.Width(), picture_.Height());
    update();
}

void TVuImage::DropResampled()
{
    resampled_ = false;
    resampled_image_ = QImage();
}

void TVuImage::SetStretch(bool on)
{
    if (stretch_ != on) {
        stretch_ = on;
        PictureChanged();
    }
}

void TVuImage::SetProportional(bool on)
{
    if (proportional_ != on) {
        proportional_ = on;
        PictureChanged();
    }
}

void TVuImage::SetCenter(bool on)
{
    if (center_ != on) {
        center_ = on;
        PictureChanged();
    }
}

void TVuImage::SetTransparent(bool on)
{
    if (transparent_ != on) {
        transparent_ = on;
        PictureChanged();
    }
}

void TVuImage::SetResampleBackColor(QColor color)
{
    if (resampleBackColor_ != color) {
        resampleBackColor_ = color;
        DropResampled();
    }
}

void TVuImage::SetAutoSize(bool on)
{
    if (autoSize_ != on) {
        autoSize_ = on;
        if (on)
            PictureChanged();
    }
}

TDrawRect TVuImage::DrawRect() const
{
    return ::DrawRect(picture_.Width(), picture_.Height(), width(), height(), stretch_, proportional_, center_);
}

bool TVuImage::MakeOpaqueBitmap(QColor backColor)
{
    StopAnimation();
    const bool done = picture_.MakeOpaqueBitmap(backColor);
    PictureChanged();
    return done;
}

void TVuImage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    DropResampled();
}

void TVuImage::paintEvent(QPaintEvent*)
{
    if (picture_.IsEmpty())
        return;
    const TDrawRect r = DrawRect();
    const QRectF target(r.left, r.top, r.width, r.height);
    QPainter painter(this);
    // Icons and metafiles ignore the control's transparency setting.
    const bool transparent = picture_.IsIcon() || picture_.IsMetafile() || transparent_;
    if (movie_ && movie_->isValid()) {
        TVuPicture::DrawFrame(painter, target, movie_->currentImage(), resampled_);
    } else if (resampled_ && !resampled_image_.isNull()) {
        painter.drawImage(target.topLeft(), resampled_image_);
    } else {
        picture_.Draw(painter, target, resampled_, transparent);
    }
    if (OnPainted)
        OnPainted();
    // A picture still decoding is never smoothed: the pass would read rows
    // the decoder is writing.
    if (resampled_ || picture_.IsPartial())
        return;
    // Each ordinary paint restarts the wait, so the smoothed pass comes
    // only once the picture stands still.
    if (resample_ && !picture_.IsMetafile()) {
        resampleTimer_.stop();
        resampleTimer_.start();
    }
}

void TVuImage::ResamplePaint()
{
    resampleTimer_.stop();
    if (picture_.IsEmpty() || picture_.IsMetafile() || picture_.IsPartial())
        return;
    const TDrawRect r = DrawRect();
    resampled_image_ = QImage();
    if (!movie_ && qint64{r.width} * r.height <= kMaxResampledPixels && r.width > 0 && r.height > 0) {
        // The picture over the resample colour, then scaled with an
        // averaging filter: a picture shrunk to fit keeps its fine detail.
        // A reduced copy that covers the target is the source when there is
        // one, so a large picture is not laid flat whole on this thread.
        const QImage& source = picture_.SourceFor(QSizeF(r.width, r.height));
        QImage flat(source.size(), QImage::Format_RGB32);
        if (!flat.isNull()) {
            flat.fill(resampleBackColor_);
            {
                QPainter p(&flat);
                picture_.Draw(p, QRectF(QPointF(0, 0), QSizeF(source.size())), false,
                              picture_.IsIcon() || transparent_);
            }
            resampled_image_ = flat.scaled(r.width, r.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    resampled_ = true;
    repaint();
    if (OnPaint)
        OnPaint();
}

void TVuImage::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event);
}

void TVuImage::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event);
}

void TVuImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (OnMouseUp)
        OnMouseUp(event);
}
