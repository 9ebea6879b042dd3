/*
 * Implements the control's source, property, drawing and font members on top of TVuBinHexModel.
 * Each change goes to the model first and then through Redraw. Redraw has the painter lay out the
 * visible lines into the off-screen canvas, sets the scroll bars from the model and the drawn
 * result, and asks the viewport to repaint; paintEvent only copies the canvas. A source change
 * stops the file watcher before the model reopens and starts it again afterwards. TDrawLock holds
 * back a file change that arrives during a redraw until the last lock is released.
 */
#include "binhex/gui/VuBinHex.h"

#include "binhex/core/VuBinHexScrollBars.h"
#include "binhex/gui/VuScrollCursors.h"
#include "text/gui/VuSystemColors.h"
#include "text/gui/VuFileNames.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace {

QFont DefaultFont()
{
    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    return font;
}

// The OEM font shows OEM bytes through the OEM code page in a monospace face.
QFont DefaultOemFont()
{
    QFont font(QStringLiteral("Terminal"), 9);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}

}  // namespace

// The canvas is created at the widget's vertical logical DPI. fontOem_ is set here because
// UpdateFonts, below, hands both fonts to the canvas before the painter is given it.
TVuBinHex::TVuBinHex(QWidget* parent)
    : QAbstractScrollArea(parent), canvas_(QImage::Format_RGB32, logicalDpiY()), fontOem_(DefaultOemFont())
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The whole viewport is painted from the off-screen image every time.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    setFont(DefaultFont());
    UpdateFonts();
    painter_.SetCanvas(&canvas_);

    dragTimer_.setInterval(kDragScrollMs);
    connect(&dragTimer_, &QTimer::timeout, this, &TVuBinHex::DragScrollTick);
    middleTimer_.setInterval(kMiddleScrollMs);
    connect(&middleTimer_, &QTimer::timeout, this, &TVuBinHex::MiddleScrollTick);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TVuBinHex::VertScrollAction);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, &TVuBinHex::HorzScrollAction);

    notification_.SetOptions({foNotifyFilename, foNotifySize, foNotifyLastWrite});
    connect(&notification_, &TVuFileNotification::OnChanged, this, &TVuBinHex::FileChanged);
    reappearTimer_.setSingleShot(true);
    reappearTimer_.setInterval(kReappearMs);
    connect(&reappearTimer_, &QTimer::timeout, this, [this] { HandleFileChange(true); });

    CreateContextMenu();
    resize(200, 150);
}

TVuBinHex::~TVuBinHex() = default;

// --- Source -------------------------------------------------------------------

bool TVuBinHex::OpenFile(const QString& fileName, bool redraw)
{
    // Names are compared as the byte strings the model stores. A file already shown returns true
    // without reopening, and so does an empty name while the model's name is also empty, whatever
    // its source.
    const std::string name = FileNameStdBytes(fileName);
    if (name == model_.FileName() && (model_.SourceKind() == vsrcFile || name.empty()))
        return true;
    // The old watch ends before the model switches, and a new one starts only after a successful
    // open, so a name that failed to open is never watched.
    StopWatching();
    const bool ok = model_.OpenFile(name);
    SourceChanged();
    if (ok)
        WatchCurrentFile(true);
    if (redraw)
        Redraw();
    else
        RefreshPopupStates();
    return ok;
}

bool TVuBinHex::OpenStream(TVuStream* stream)
{
    StopWatching();
    const bool ok = model_.OpenStream(stream);
    SourceChanged();
    Redraw();
    return ok;
}

void TVuBinHex::CloseSource()
{
    StopWatching();
    model_.CloseSource();
    SourceChanged();
    Redraw();
}

// Middle scrolling and the mouse state refer to offsets in the old source, so both are dropped
// whenever the source or its mode changes.
void TVuBinHex::SourceChanged()
{
    StopMiddleScroll();
    ResetMouseState();
}

// --- Mode and encoding ------------------------------------------------------------

void TVuBinHex::SetMode(TVuBinHexMode mode)
{
    // Sampled before the model switches mode. Only a file keeps its place and gets its watch back.
    const bool wasFile = model_.SourceKind() == vsrcFile;
    StopMiddleScroll();
    model_.SetMode(mode);
    SourceChanged();
    if (wasFile) {
        // A view that followed the end of a watched file keeps following it.
        if (autoReload_ && autoReloadFollowTail_ && model_.Memo().endVisible && model_.HasSource())
            model_.GoEnd();
        WatchCurrentFile(false);
    }
    if (!model_.HasSource()) {
        RefreshPopupStates();
        return;
    }
    Redraw();
    // The horizontal position saved in the model's memo is applied only after the first Redraw has
    // laid out the lines in the new mode; the second Redraw shows it.
    if (wasFile) {
        model_.SetHorzScrollPos(model_.Memo().horzScrollPos);
        Redraw();
    }
}

void TVuBinHex::SetTextEncoding(TVuEncoding enc)
{
    if (model_.SetTextEncoding(enc))
        Redraw();
}

void TVuBinHex::SetByteOrder(uint8_t order)
{
    model_.SetByteOrder(order);
    if (IsUnicodeMode(model_.Mode()))
        Redraw();
}

// --- Properties ----------------------------------------------------------------------

void TVuBinHex::SetTextWidth(int value)
{
    // The model reports whether the value changed, and each of these setters redraws only then.
    if (model_.SetTextWidth(value))
        Redraw();
}

void TVuBinHex::SetTextWidthHex(int value)
{
    if (model_.SetTextWidthHex(value))
        Redraw();
}

void TVuBinHex::SetTextWidthUHex(int value)
{
    if (model_.SetTextWidthUHex(value))
        Redraw();
}

void TVuBinHex::SetTextWrap(bool value)
{
    if (model_.SetTextWrap(value))
        Redraw();
}

void TVuBinHex::SetTextNonPrintable(bool value)
{
    if (model_.SetTextNonPrintable(value))
        Redraw();
}

void TVuBinHex::SetTextOemSpecial(bool value)
{
    if (model_.SetTextOemSpecial(value))
        Redraw();
}

void TVuBinHex::SetTextTabSize(int value)
{
    if (model_.SetTextTabSize(value))
        Redraw();
}

void TVuBinHex::SetColorAndRedraw(TVuColor& slot, TVuColor color)
{
    if (slot == color)
        return;
    slot = color;
    Redraw();
}

void TVuBinHex::SetColor(TVuColor color) { SetColorAndRedraw(color_, color); }
void TVuBinHex::SetFontColor(TVuColor color) { SetColorAndRedraw(fontColor_, color); }
void TVuBinHex::SetTextColorHex(TVuColor color) { SetColorAndRedraw(colorHex_, color); }
void TVuBinHex::SetTextColorHex2(TVuColor color) { SetColorAndRedraw(colorHex2_, color); }
void TVuBinHex::SetTextColorHexBack(TVuColor color) { SetColorAndRedraw(colorHexBack_, color); }
void TVuBinHex::SetTextColorLines(TVuColor color) { SetColorAndRedraw(colorLines_, color); }
void TVuBinHex::SetTextColorError(TVuColor color) { SetColorAndRedraw(colorError_, color); }
void TVuBinHex::SetTextColorGutter(TVuColor color) { SetColorAndRedraw(colorGutter_, color); }

void TVuBinHex::SetFontOEM(const QFont& font)
{
    fontOem_ = font;
    UpdateFonts();
    Redraw();
}

void TVuBinHex::UpdateFonts() { canvas_.SetFonts(font(), fontOem_); }

bool TVuBinHex::ChangeFontSize(bool grow)
{
    const bool oem = model_.UsesOemFont();
    QFont stepped = oem ? fontOem_ : font();
    // Heights are measured at the resolution the view draws at.
    QImage device(1, 1, QImage::Format_RGB32);
    const int dpi = logicalDpiY() > 0 ? logicalDpiY() : 96;
    device.setDotsPerMeterX(qRound(dpi / 0.0254));
    device.setDotsPerMeterY(qRound(dpi / 0.0254));
    int size = stepped.pointSize();
    // A font set in pixels reports no point size, so it is converted at the same DPI: 16 pixels at
    // 96 DPI give 12 points, and the result is at least 1.
    if (size <= 0)
        size = qMax(1, qRound(stepped.pixelSize() * 72.0 / dpi));
    const int height = QFontMetrics(stepped, &device).height();
    // Steps one point at a time until the measured height differs from the starting one, so sizes
    // that render at the same height are passed over. At 10 points, if 11 measures the same, 12 is
    // tried. Hitting a limit first returns false with the fonts untouched, because only the copy
    // changed.
    for (;;) {
        if ((grow && size > 71) || (!grow && size < 2))
            return false;
        size += grow ? 1 : -1;
        stepped.setPointSize(size);
        if (QFontMetrics(stepped, &device).height() != height)
            break;
    }
    if (oem)
        SetFontOEM(stepped);
    else
        setFont(stepped);  // the font change redraws
    emit OnOptionsChange();
    return true;
}

TVuViewColors TVuBinHex::Colors() const
{
    const QPalette& pal = palette();
    TVuViewColors c;
    c.background = ResolveColor(color_, pal);
    c.text = ResolveColor(fontColor_, pal);
    c.hex = ResolveColor(colorHex_, pal);
    c.hex2 = ResolveColor(colorHex2_, pal);
    c.hexBack = ResolveColor(colorHexBack_, pal);
    c.lines = ResolveColor(colorLines_, pal);
    c.error = ResolveColor(colorError_, pal);
    c.gutter = ResolveColor(colorGutter_, pal);
    c.grayText = ResolveColor(clGrayText, pal);
    return c;
}

// --- Drawing ---------------------------------------------------------------------------

void TVuBinHex::ScrollTo(int64_t offset, bool redraw)
{
    model_.ScrollTo(offset);
    if (redraw)
        Redraw();
}

// Locks nest through a counter, so only the outermost destructor passes a pending change on.
TVuBinHex::TDrawLock::TDrawLock(TVuBinHex& view) : view_(view) { ++view_.drawLock_; }

TVuBinHex::TDrawLock::~TDrawLock()
{
    if (--view_.drawLock_ == 0 && view_.changePending_) {
        // Handled from the event loop: the drawing that held the lock may
        // still be on the stack of whoever released it.
        view_.changePending_ = false;
        QMetaObject::invokeMethod(&view_, &TVuBinHex::FileChanged, Qt::QueuedConnection);
    }
}

void TVuBinHex::Redraw()
{
    if (!drawingEnabled_)
        return;
    TDrawLock lock(*this);
    // Showing or hiding a scroll bar resizes the viewport, and clamping the
    // horizontal position shifts the lines: draw again then, a few times at
    // most.
    for (int pass = 0; pass < 3; ++pass) {
        // Cleared at the start of each pass. resizeEvent sets it when a scroll bar appears or
        // vanishes while the lock is held, and a horizontal position moved by UpdateScrollBars
        // sets it below. Three passes bound the loop if the layout keeps changing.
        pendingRedraw_ = false;
        const QSize size = viewport()->size();
        // An empty source draws no lines, but it still sizes the model's bitmap and clears the
        // canvas to the viewport's size, so paintEvent copies an image that fits.
        if (model_.IsEmptySource()) {
            positions_.Clear(model_.CharSize());  // nothing drawn: no line under the mouse
            HideScrollBars();
            model_.SetBitmapSize(size.width(), size.height());
            canvas_.Clear(size.width(), size.height(), Colors().background);
        } else {
            const int horz = model_.HorzScrollPos();
            TVuDrawRequest request;
            request.width = size.width();
            request.height = size.height();
            request.enabled = isEnabled();
            request.positions = &positions_;
            const TVuDrawResult result = painter_.DrawTo(canvas_, request, Colors());
            UpdateScrollBars(result);
            if (model_.HorzScrollPos() != horz)
                pendingRedraw_ = true;
        }
        if (!pendingRedraw_)
            break;
    }
    canvas_.Finish();
    viewport()->update();
    RefreshPopupStates();
}

void TVuBinHex::HideScrollBars()
{
    vertScrollMax_ = 0;
    verticalScrollBar()->setRange(0, 0);
    horizontalScrollBar()->setRange(0, 0);
}

void TVuBinHex::UpdateScrollBars(const TVuDrawResult& result)
{
    const TVuBinHexModel& m = model_;
    const TVuScrollInfo vert = VertScrollInfo(m.ReadOK(), m.FileSize(), m.LineUnit(), m.ViewPos(), result.visibleBytes);
    // Signals stay on: the scroll area shows and hides a bar on its range
    // signal. Value changes made here are the view's own, not the user's.
    settingScrollBars_ = true;
    vertScrollMax_ = vert.max;
    QScrollBar* v = verticalScrollBar();
    if (vert.Visible()) {
        // The upper end is max − page + 1: a max of 1000 with a page of 40 gives 961.
        v->setRange(0, vert.max - vert.page + 1);
        v->setPageStep(vert.page);
        v->setSingleStep(1);
        v->setValue(vert.pos);
    } else {
        v->setRange(0, 0);
        vertScrollMax_ = 0;
    }

    // No horizontal bar when nothing was read, the source is empty, text is wrapped, or binary
    // lines fitted to the width use a fixed-pitch font. In those cases the widest line is not
    // measured.
    const bool hidden = !m.ReadOK() || m.IsEmptySource() || (IsTextMode(m.Mode()) && m.TextWrap()) ||
                        (m.Mode() == vbmodeBinary && m.TextWidthFit() && m.FontMetrics().fixedPitch);
    int horz = m.HorzScrollPos();
    int horzMax = m.HorzMax();
    const int widest = hidden ? 0 : positions_.WidestLine(canvas_, TextOutputOptionsOf(m, false));
    const TVuScrollInfo info = HorzScrollInfo(hidden, widest, viewport()->width(), horz, horzMax);
    // The position and maximum, as they stand after HorzScrollInfo, go back to the model; Redraw
    // compares that position with the one it had before drawing.
    model_.SetHorzScrollPos(horz);
    model_.SetHorzMax(horzMax);
    QScrollBar* h = horizontalScrollBar();
    if (info.Visible()) {
        h->setRange(0, info.max - info.page + 1);
        h->setPageStep(info.page);
        h->setSingleStep(200);
        h->setValue(info.pos);
    } else {
        h->setRange(0, 0);
    }
    settingScrollBars_ = false;
}

void TVuBinHex::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.drawImage(0, 0, canvas_.Image());
    if (middleScroll_) {
        const QPixmap& mark = MiddleScrollMark();
        p.drawPixmap(middleOrigin_ - QPoint(mark.width() / 2, mark.height() / 2), mark);
    }
}

void TVuBinHex::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize during drawing, such as a scroll bar shown or hidden inside Redraw, only marks the
    // redraw as pending. Redraw's loop picks it up instead of recursing.
    if (drawLock_ > 0)
        pendingRedraw_ = true;
    else
        Redraw();
}

void TVuBinHex::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    switch (event->type()) {
    // The canvas must get the new font before Redraw measures with it. Enabling and palette
    // changes only alter colours and the enabled flag of the request, so they just redraw.
    case QEvent::FontChange:
        UpdateFonts();
        Redraw();
        break;
    case QEvent::EnabledChange:
    case QEvent::PaletteChange:
        Redraw();
        break;
    default:
        break;
    }
}

// The view's position lives in the model; the bars only reflect it.
void TVuBinHex::scrollContentsBy(int, int) {}
