/*
 * A scrolling picture view built on QAbstractScrollArea: a TVuImage and an overlay label live in
 * its viewport, and every option change ends in LayoutImage, which packs the box's state into a
 * TImageLayoutInput, runs ::LayoutImage and applies the result to the scroll bars and the
 * control's geometry. Pictures come from loader_ in steps: LoadPicture clears the view and starts
 * a read, progress steps become partial pictures the control paints at once, and PictureArrived
 * completes, upgrades or replaces what is shown before raising OnLoaded. Keys, the wheel and
 * dragging only move the scroll bars; scrollContentsBy then moves the control without a full
 * layout. laying_ keeps the bar changes made inside a layout from calling back into it.
 */
#include "image/gui/VuImageBox.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <stdexcept>

#include "image/core/GifInfo.h"
#include "image/gui/VuImageOps.h"
#include "text/gui/VuSystemColors.h"

namespace {

// The tick of the last full layout during a drag, shared by all boxes, so a
// drag lays the picture out at most once per 5 ms.
qint64 DragThrottle = 0;
// Minimum gap in milliseconds between two full layouts while the picture is dragged.
constexpr qint64 kDragThrottleMs = 5;

// Milliseconds since the first call, plus kDragThrottleMs. DragThrottle starts at 0, so the first
// move reads at least 5, and 5 - 0 >= 5 lets it lay out.
qint64 TickCount()
{
    // Initialised once, on the first call, so the clock starts with the first drag move.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // Offset by the throttle so the first drag move always lays out.
    return clock.elapsed() + kDragThrottleMs;
}

// Pixels moved by one arrow key or one wheel notch.
constexpr int kScrollStep = 50;

}  // namespace

// The scroll bars start hidden; LayoutImage switches each on or off from the computed layout.
TVuImageBox::TVuImageBox(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("ImageBox"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No fill until a box colour is given (paintEvent).
    viewport()->setAutoFillBackground(false);

    // Parented to the viewport, so Qt deletes it with the box.
    image_ = new TVuImage(viewport());
    // Off because the box sets the control's size itself; with AutoSize on, the control would
    // resize to the picture's own size on each change and undo the zoom.
    image_->SetAutoSize(false);
    image_->SetIncrementalDisplay(true);
    // A progress step invalidates the box around the picture; the picture
    // itself was just painted by the control, so it is not painted twice.
    image_->OnProgress = [this] { viewport()->update(QRegion(viewport()->rect()) - image_->geometry()); };
    image_->OnMouseDown = [this](QMouseEvent* e) { ImageMouseDown(e); };
    image_->OnMouseMove = [this](QMouseEvent* e) { ImageMouseMove(e); };
    image_->OnMouseUp = [this](QMouseEvent* e) { ImageMouseUp(e); };
    // After a smoothed pass the overlay is painted again, so the label shows above the new pixels.
    image_->OnPaint = [this] {
        if (overlay_->isVisible())
            overlay_->repaint();
    };

    // Created after the image control, so as the later sibling it stacks above it; hidden until a
    // user of OverlayLabel shows it.
    overlay_ = new QLabel(viewport());
    overlay_->setObjectName(QStringLiteral("OverlayLabel"));
    QFont bold = overlay_->font();
    bold.setBold(true);
    overlay_->setFont(bold);
    QPalette white = overlay_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    overlay_->setPalette(white);
    overlay_->hide();

    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QAbstractSlider::actionTriggered, this, [this](int) {
            // The bar moves after this signal; notify once it has.
            QMetaObject::invokeMethod(this, [this] { ScrollNotify(); }, Qt::QueuedConnection);
        });

    // Both callbacks capture this; loader_ is a member, so it goes with the box.
    loader_.OnResult = [this](const TPictureReadResult& r, bool final) { PictureArrived(r, final); };
    loader_.OnProgress = [this](const TPictureProgressStep& step) { PictureProgress(step); };
}

// The override cursor is application-wide, so one left set by a drag or a wheel zoom is removed
// here.
TVuImageBox::~TVuImageBox()
{
    RestoreScreenCursor();
}

// --- Options -----------------------------------------------------------------------------------

void TVuImageBox::SetImageFitToWindow(bool on)
{
    // Leaving fit mode returns to 100 %, because while fitting zoom_ holds the fitted percentage
    // from the last layout. Either way the picture is placed from the top-left again.
    if (fit_ == on)
        return;
    if (!on)
        zoom_ = 100;
    fit_ = on;
    LayoutImage(true);
}

void TVuImageBox::SetImageFitOnlyBig(bool on)
{
    if (fitOnlyBig_ == on)
        return;
    fitOnlyBig_ = on;
    LayoutImage(true);
}

void TVuImageBox::SetImageCenter(bool on)
{
    if (center_ == on)
        return;
    center_ = on;
    LayoutImage(true);
}

// The range is checked before anything changes, and an unchanged value returns without a layout or
// OnOptionsChange. The layout keeps the current scroll position (false).
void TVuImageBox::SetImageZoom(int zoom)
{
    if (zoom < 0 || zoom > kMaxImageZoom)
        throw std::logic_error("Invalid scale value");
    if (zoom == zoom_)
        return;
    zoom_ = zoom;
    fit_ = false;
    LayoutImage(false);
    if (OnOptionsChange)
        OnOptionsChange();
}

void TVuImageBox::StepZoomBox(bool zoomIn)
{
    // StepZoomValue gives no value at either end of the steps, so nothing happens there.
    if (const std::optional<int> next = StepZoomValue(zoom_, zoomIn))
        SetImageZoom(*next);
}

void TVuImageBox::SetBoxColor(QColor color)
{
    boxColor_ = color;
    viewport()->update();
}

// Nothing is drawn while boxColor_ is invalid; the viewport also has auto-fill off.
void TVuImageBox::paintEvent(QPaintEvent*)
{
    // Painted here rather than through the palette: a skin's style sheet
    // would otherwise give the area around the picture its own colour.
    if (!boxColor_.isValid())
        return;
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), boxColor_);
}

// --- Layout ------------------------------------------------------------------------------------

void TVuImageBox::LayoutImage(bool resetPosition)
{
    // Changing bar policies and values below triggers resize and scroll events that would lay out
    // again while the first layout is still running.
    if (laying_)
        return;
    TImageLayoutInput in;
    in.fitToWindow = fit_;
    in.fitOnlyBig = fitOnlyBig_;
    in.center = center_;
    in.keepPosition = keepPosition_;
    in.resetPosition = resetPosition;
    in.holdPosition = dragging_;
    in.sourceWidth = sourceWidth_;
    in.sourceHeight = sourceHeight_;
    in.zoom = zoom_;
    const QSize box = BoxArea();
    in.boxWidth = box.width();
    in.boxHeight = box.height();
    // The bars' sizes go in so the layout can allow for the room a bar takes when it appears.
    in.vBarWidth = verticalScrollBar()->sizeHint().width();
    in.hBarHeight = horizontalScrollBar()->sizeHint().height();
    in.clientWidth = viewport()->width();
    in.clientHeight = viewport()->height();
    // The control's current place and the bar positions let the layout keep the view when no reset
    // is asked for.
    const QRect g = image_->geometry();
    in.imageLeft = g.left();
    in.imageTop = g.top();
    in.imageWidth = g.width();
    in.imageHeight = g.height();
    in.hPos = horizontalScrollBar()->value();
    in.vPos = verticalScrollBar()->value();

    layout_ = ::LayoutImage(in);
    // In fit mode the layout chooses the zoom, so zoom_ afterwards holds the fitted percentage.
    zoom_ = layout_.zoom;

    // While set, scrollContentsBy leaves the control alone; setGeometry below places it once.
    laying_ = true;
    setHorizontalScrollBarPolicy(layout_.hBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(layout_.vBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, layout_.hRange);
    // The page step is kept at least 1, even when the client area has no width.
    h->setPageStep(std::max(layout_.clientWidth, 1));
    h->setValue(layout_.hPos);
    v->setRange(0, layout_.vRange);
    v->setPageStep(std::max(layout_.clientHeight, 1));
    v->setValue(layout_.vPos);
    // Inside the box the control always stretches the picture to its size.
    image_->SetStretch(true);
    image_->setGeometry(layout_.ImageLeft(), layout_.ImageTop(), layout_.shownWidth, layout_.shownHeight);
    laying_ = false;
}

QSize TVuImageBox::BoxArea() const
{
    // Inside the frame, with whatever scroll bars there are now counted in.
    return contentsRect().size();
}

// Copies the bars' values into layout_ so ImageLeft and ImageTop follow the scroll, then only
// moves the control; sizes and ranges stay as laid out.
void TVuImageBox::PlaceImageControl()
{
    layout_.hPos = horizontalScrollBar()->value();
    layout_.vPos = verticalScrollBar()->value();
    image_->move(layout_.ImageLeft(), layout_.ImageTop());
}

// Overridden so a scroll moves the control rather than scrolling the viewport's pixels.
void TVuImageBox::scrollContentsBy(int, int)
{
    if (!laying_)
        PlaceImageControl();
}

void TVuImageBox::resizeEvent(QResizeEvent*)
{
    LayoutImage(false);
}

// The size and zoom are reset first; for an empty picture the method returns before laying out, so
// the last geometry stays.
void TVuImageBox::RefreshImageSize()
{
    sourceWidth_ = 0;
    sourceHeight_ = 0;
    zoom_ = 100;
    const TVuPicture& picture = image_->Picture();
    if (picture.IsEmpty())
        return;
    if (picture.IsIcon()) {
        // Icons are shown over the box colour, never see-through.
        image_->SetTransparent(false);
        // Uses white when no box colour is set.
        image_->MakeOpaqueBitmap(boxColor_.isValid() ? boxColor_ : QColor(Qt::white));
    }
    // Read after the icon conversion, from the picture the control now holds.
    sourceWidth_ = image_->Picture().Width();
    sourceHeight_ = image_->Picture().Height();
    LayoutImage(true);
}

// --- Pictures ----------------------------------------------------------------------------------

void TVuImageBox::SetLook(const TVuImageLook& look)
{
    // The look is stored because ShowPicture, LoadPicture and PreloadPicture read its transparency
    // and fit flags later.
    look_ = look;
    SetBoxColor(ColorToQColor(look.background));
    image_->SetTransparent(look.transparent);
    image_->SetResample(look.resample);
    image_->SetResampleBackColor(ColorToQColor(look.resampleColor));
}

void TVuImageBox::SetBorder(QFrame::Shape shape)
{
    setFrameShape(shape);
}

void TVuImageBox::ShowPicture(const TVuPicture& picture)
{
    // Edits belong to the picture they were made on, so a new picture starts with none.
    edits_ = TVuImageEdits();
    image_->SetTransparent(look_.transparent);
    image_->SetPicture(picture);
    TVuPicture& shown = image_->MutablePicture();
    // A GIF's transparency is decided from its frame count, whether any frame is transparent and
    // the look's setting. PictureChanged runs because the picture was changed in place after
    // SetPicture.
    if (shown.IsGif()) {
        TGifInfo info;
        info.frameCount = shown.FrameCount();
        info.anyTransparent = shown.AnyFrameTransparent();
        shown.SetGifTransparent(GifDrawTransparent(info, look_.transparent));
        image_->PictureChanged();
    }
    RefreshImageSize();
}

// A picture given by the caller is shown at once and the empty result means no error. Otherwise
// the view is emptied, and a missing reader returns its message with loadingFile_ still empty, so
// stray progress steps are ignored. In fit mode the box size goes to the loader as a target size;
// otherwise an empty size is passed.
QString TVuImageBox::LoadPicture(const QString& fileName, const TVuPicture* picture)
{
    loader_.Cancel();
    loadingFile_.clear();
    if (picture) {
        ShowPicture(*picture);
        return {};
    }
    // Nothing of the picture before stays on screen while the next decodes.
    ShowPicture(TVuPicture());
    const QString missing = PictureReaderMissing(fileName);
    if (!missing.isEmpty())
        return missing;
    const TPictureFormat* format = PictureFormatOf(fileName);
    loadingClass_ = format->readerClass;
    loadingFile_ = fileName;
    loader_.Load(fileName, look_.fit ? BoxArea() : QSize());
    return {};
}

void TVuImageBox::PictureProgress(const TPictureProgressStep& step)
{
    // Steps that come after a cancel or a clear find loadingFile_ empty and are dropped.
    if (loadingFile_.isEmpty())
        return;
    const TVuPicture partial = TVuPicture::Partial(step, loadingClass_, loadingFile_);
    if (partial.IsEmpty())
        return;
    if (image_->IncrementalDisplay() && (image_->Picture().IsEmpty() || partial.Width() != sourceWidth_ ||
                                         partial.Height() != sourceHeight_)) {
        // The first step places the picture as its arrival would, so the
        // rows are painted where the picture will be.
        sourceWidth_ = partial.Width();
        sourceHeight_ = partial.Height();
        zoom_ = 100;
        LayoutImage(true);
    }
    image_->ProgressStep(partial);
}

// The results are tried in order: a partial picture completed at the same size, the full image
// behind a preview, an error, then any other picture as a new one. The final flag is not read.
void TVuImageBox::PictureArrived(const TPictureReadResult& result, bool)
{
    const TVuPicture& shown = image_->Picture();
    // Only the partial picture of the file now loading, without error, is completed in place; a
    // size mismatch falls through to the later cases.
    if (result.error.isEmpty() && shown.IsPartial() && shown.FileName() == loadingFile_) {
        TVuPicture whole = TVuPicture::FromResult(result, loadingClass_, loadingFile_);
        if (!whole.IsEmpty() && whole.Size() == shown.Size()) {
            // The picture that was drawn as it decoded is complete: laid out
            // already, so the view stays where the user may have moved it.
            edits_ = TVuImageEdits();
            image_->SetPicture(whole);
            if (OnLoaded)
                OnLoaded(QString());
            return;
        }
    }
    // The preview case needs a result with no separate full size and an image exactly the size
    // already shown.
    const bool fullOfPreview = result.error.isEmpty() && !shown.IsEmpty() && shown.IsPreview() && !shown.IsPartial() &&
                               shown.FileName() == loadingFile_ && result.fullSize.isEmpty() &&
                               result.image.size() == shown.Size();
    if (fullOfPreview) {
        // The full picture behind a reduced first screen: same size, so no
        // layout; drawing at the fitted size still uses the reduced one.
        image_->MutablePicture().SetFullImage(result.image);
        image_->PictureChanged();
        return;
    }
    // On error the view is emptied and OnLoaded gets the message; success passes an empty string.
    if (!result.error.isEmpty()) {
        ShowPicture(TVuPicture());
        if (OnLoaded)
            OnLoaded(result.error);
        return;
    }
    ShowPicture(TVuPicture::FromResult(result, loadingClass_, loadingFile_));
    if (OnLoaded)
        OnLoaded(QString());
}

// LoadPicture empties the view before reading, so a busy loader still counts as a picture.
bool TVuImageBox::HasPicture() const
{
    return !image_->Picture().IsEmpty() || loader_.Busy();
}

void TVuImageBox::ClearPicture()
{
    loader_.Cancel();
    loadingFile_.clear();
    image_->SetPicture(TVuPicture());
    RefreshImageSize();
}

bool TVuImageBox::IsIcon() const
{
    // An icon is a bitmap once shown; the reader class still tells.
    return !image_->Picture().IsEmpty() && image_->Picture().ReaderClass() == TPictureReaderClass::Icon;
}

bool TVuImageBox::IsMetafile() const
{
    return image_->Picture().IsMetafile();
}

// The wait uses the default 30 s. The four callbacks give the op the size, a flattened copy over a
// colour (a metafile rendered at its size), the raw image, and a way to set the result.
bool TVuImageBox::ApplyImageOp(int op, TColor background)
{
    // The operations need every pixel, not the reduced first screen.
    if (!WaitForPicture() || image_->Picture().IsEmpty() || image_->Picture().IsPreview())
        return false;
    TVuOpPicture picture{
        [this] { return image_->Picture().Size(); },
        [this](QColor back) {
            const TVuPicture& p = image_->Picture();
            return p.IsMetafile() ? p.RenderMetafile(p.Size(), back) : FlattenImage(p.Image(), back);
        },
        [this] { return image_->Picture().Image(); },
        [this](const QImage& result) {
            // A new picture object, so an animation stops; the file's name
            // and orientation stay with it.
            TVuPicture changed = image_->Picture();
            changed.SetImage(result);
            image_->SetPicture(changed);
        },
    };
    if (!ApplyImageOpTo(picture, op, ColorToQColor(background), edits_, window()))
        return false;
    // After a successful op the size may have changed, so the layout starts again at 100 % from
    // the top-left.
    RefreshImageSize();
    return true;
}

QString TVuImageBox::SavePicture(const QString& fileName)
{
    // Only a whole picture is written: a decode still running is waited for.
    if (image_->Picture().IsPartial())
        WaitForPicture();
    const TVuPicture& p = image_->Picture();
    if (p.IsPartial())
        return QStringLiteral("The picture is still being read");
    if (p.IsEmpty())
        return {};
    // An empty picture returns an empty string, as success does. The orientation goes to the
    // writer only when it was applied to the pixels; otherwise 1 is passed.
    return SavePictureFile(fileName, p.Image(), edits_, p.OrientationApplied() ? p.Orientation() : 1);
}

bool TVuImageBox::WaitForPicture(int timeoutMs)
{
    return loader_.WaitForFinal(timeoutMs);
}

// With no reader for the file, any preload under way is cancelled instead.
void TVuImageBox::PreloadPicture(const QString& fileName)
{
    if (!PictureReaderMissing(fileName).isEmpty()) {
        loader_.CancelPreload();
        return;
    }
    loader_.Preload(fileName, look_.fit ? BoxArea() : QSize());
}

// --- Keys, wheel, mouse -----------------------------------------------------------------------------

void TVuImageBox::ScrollNotify()
{
    // The label is put back at the viewport's top-left corner after each scroll.
    overlay_->move(0, 0);
    if (OnScroll)
        OnScroll();
}

// Modifiers are masked to the four listed, so keypad and similar flags do not block a match. Home
// and End move a page left and right. QScrollBar clamps each value to its range. Unhandled keys
// are ignored so they reach the parent.
void TVuImageBox::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    bool handled = true;
    if (mods == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Left: h->setValue(h->value() - kScrollStep); break;
        case Qt::Key_Right: h->setValue(h->value() + kScrollStep); break;
        case Qt::Key_Up: v->setValue(v->value() - kScrollStep); break;
        case Qt::Key_Down: v->setValue(v->value() + kScrollStep); break;
        case Qt::Key_PageUp: v->setValue(v->value() - PageStep(viewport()->height())); break;
        case Qt::Key_PageDown: v->setValue(v->value() + PageStep(viewport()->height())); break;
        case Qt::Key_Home: h->setValue(h->value() - PageStep(viewport()->width())); break;
        case Qt::Key_End: h->setValue(h->value() + PageStep(viewport()->width())); break;
        default: handled = false;
        }
    } else if (mods == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Left: h->setValue(0); break;
        case Qt::Key_Right: h->setValue(h->maximum()); break;
        case Qt::Key_Up: v->setValue(0); break;
        case Qt::Key_Down: v->setValue(v->maximum()); break;
        default: handled = false;
        }
    } else {
        handled = false;
    }
    if (!handled) {
        event->ignore();
        return;
    }
    ScrollNotify();
    event->accept();
}

// Always accepted, so the wheel never scrolls a parent. A vertical turn wins over a horizontal
// one.
void TVuImageBox::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPoint delta = event->angleDelta();
    const int turn = delta.y() != 0 ? delta.y() : delta.x();
    if (turn == 0)
        return;
    const Qt::KeyboardModifiers mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl or a held left button zooms instead. Dragging stops so the next move does not pan, and
    // with the button held the scale cursor shows. A positive turn zooms in.
    if (mods == Qt::ControlModifier || leftHeld_) {
        dragging_ = false;
        if (leftHeld_)
            SetScreenCursor(scaleCursor_);
        StepZoomBox(turn > 0);
        return;
    }
    // No modifier scrolls vertically and Shift horizontally; any other combination does nothing. A
    // positive turn moves up or left by 50.
    QScrollBar* bar = nullptr;
    if (mods == Qt::NoModifier)
        bar = verticalScrollBar();
    else if (mods == Qt::ShiftModifier)
        bar = horizontalScrollBar();
    if (!bar)
        return;
    bar->setValue(bar->value() + (turn > 0 ? -kScrollStep : kScrollStep));
    ScrollNotify();
}

// A press on the box outside the picture only takes focus.
void TVuImageBox::mousePressEvent(QMouseEvent* event)
{
    if (focusable_)
        setFocus(Qt::MouseFocusReason);
    event->accept();
}

// grab_ stays in the control's coordinates for the whole drag. Without drag_ the left button is
// only recorded, for wheel zoom.
void TVuImageBox::ImageMouseDown(QMouseEvent* event)
{
    if (focusable_)
        setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton)
        return;
    leftHeld_ = true;
    if (drag_) {
        dragging_ = true;
        grab_ = event->position().toPoint();
        SetScreenCursor(dragCursor_);
    }
}

void TVuImageBox::ImageMouseMove(QMouseEvent* event)
{
    if (!dragging_)
        return;
    const QPoint at = event->position().toPoint();
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // Pressing at x = 100 and moving to x = 90 adds 10 to the horizontal bar.
    h->setValue(h->value() + grab_.x() - at.x());
    v->setValue(v->value() + grab_.y() - at.y());
    // A full layout with holdPosition set runs at most once per 5 ms across all boxes; between
    // layouts the bar changes only move the control.
    const qint64 now = TickCount();
    if (now - DragThrottle >= kDragThrottleMs) {
        LayoutImage(false);
        DragThrottle = now;
    }
}

void TVuImageBox::ImageMouseUp(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    leftHeld_ = false;
    dragging_ = false;
    RestoreScreenCursor();
}

// The first call pushes one override cursor and later calls replace it, so RestoreScreenCursor has
// exactly one entry to pop.
void TVuImageBox::SetScreenCursor(const QCursor& cursor)
{
    if (cursorSet_) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        cursorSet_ = true;
    }
}

void TVuImageBox::RestoreScreenCursor()
{
    if (cursorSet_) {
        QGuiApplication::restoreOverrideCursor();
        cursorSet_ = false;
    }
}

// The maker hands ownership of the new box to the caller through the unique_ptr.
void RegisterImageViewMaker(TVuSubViewMakers& makers)
{
    makers.image = [](QWidget* parent) -> std::unique_ptr<TVuImageView> { return std::make_unique<TVuImageBox>(parent); };
}
