/*
 * The rich text control builds large RTF documents in parts. LoadPart asks the reader for more
 * blocks and the builder for more paragraphs. The first part goes in from Rebuild; later parts
 * come from a zero-interval single-shot timer that ContinueLoading restarts until the builder
 * reports it is done. Any call that needs the whole text (SelectAll, selecting past the loaded
 * part, StepFont with a model, printing) first calls FinishLoading, which puts the rest in
 * synchronously. `model_` must stay alive while `builder_` exists, so every path that replaces the
 * model resets the builder first.
 */
#include "richweb/gui/VuxREUrl.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <climits>
#include <cstdint>

#include "richweb/core/RtfReader.h"
#include "richweb/gui/RtfToQt.h"
#include "richweb/gui/VuxREProc.h"
#include "text/core/VuxCodepages.h"
#include "text/gui/VuSystemColors.h"
#include "text/gui/VuxClipboard.h"

TRichEditURL::TRichEditURL(QWidget* parent) : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("richedit"));
    setReadOnly(true);
    // With link following off, anchor clicks reach mousePressEvent and OnURLClick instead of
    // making the browser load the target.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Links in our text go through OnURLClick only; the browser never follows them.
    setSearchPaths({});
    loadTimer_ = new QTimer(this);
    loadTimer_->setSingleShot(true);
    // A zero interval runs ContinueLoading on the next pass of the event loop, so input and
    // painting are handled between parts.
    loadTimer_->setInterval(0);
    connect(loadTimer_, &QTimer::timeout, this, &TRichEditURL::ContinueLoading);
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (OnSelectionChange)
            OnSelectionChange();
    });
}

TRichEditURL::~TRichEditURL()
{
    builder_.reset();  // it refers to the model and the document
}

namespace {

// Paragraphs put in before the control first shows (a screenful and more)
// and in each later part; the parts keep the interface responsive.
constexpr int kFirstParagraphs = 300;
constexpr int kPartParagraphs = 2000;

}  // namespace

bool TRichEditURL::LoadPart(int paragraphs)
{
    // The reader is asked for enough blocks to cover the model's current block count plus
    // `paragraphs`. Loading is complete only when both the reader and the builder report they are
    // finished.
    const bool read = model_->ReadSome(model_->Document().blocks.size() + static_cast<size_t>(paragraphs));
    const bool shown = builder_->Step(paragraphs);
    return read && shown;
}

void TRichEditURL::ContinueLoading()
{
    if (!builder_)
        return;
    // Each part that leaves work behind restarts the single-shot timer; the builder is dropped
    // once everything is in.
    if (LoadPart(kPartParagraphs)) {
        builder_.reset();
        // The text is whole now: whoever shows "Select all" looks again.
        if (OnSelectionChange)
            OnSelectionChange();
    } else
        loadTimer_->start();
}

void TRichEditURL::FinishLoading()
{
    loadTimer_->stop();
    if (!builder_)
        return;
    // SIZE_MAX makes the reader read to the end. The Step loop then repeats until the builder has
    // placed every block.
    model_->ReadSome(SIZE_MAX);
    while (!builder_->Step(INT_MAX)) {
    }
    builder_.reset();
}

void TRichEditURL::SetTextFont(const QFont& font)
{
    textFont_ = font;
    // A new base font cancels any earlier StepFont zoom.
    scale_ = 1.0;
    setFont(font);
    document()->setDefaultFont(font);
}

void TRichEditURL::SetColor(TColor color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, ColorToQColor(color, p));
    setPalette(p);
}

void TRichEditURL::SetWordWrap(bool on)
{
    setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
}

void TRichEditURL::SetBorder(QFrame::Shape shape)
{
    setFrameShape(shape);
}

bool TRichEditURL::LoadRichFile(const QString& fileName)
{
    return ::LoadRichFile(*this, fileName, 0, 0);
}

void TRichEditURL::Clear()
{
    loadTimer_->stop();
    builder_.reset();
    model_.reset();
    clear();
}

void TRichEditURL::ShowRichDocument(std::unique_ptr<TRtfReader> reader)
{
    loadTimer_->stop();
    // The builder refers to the previous model, so it goes before `model_` is replaced.
    builder_.reset();
    model_ = std::move(reader);
    Rebuild();
}

void TRichEditURL::ShowPlainText(const QString& text)
{
    loadTimer_->stop();
    builder_.reset();
    model_.reset();
    document()->setDefaultFont(textFont_);
    setPlainText(text);
    MarkWebLinks(*document());
}

void TRichEditURL::Rebuild()
{
    if (!model_) {
        clear();
        return;
    }
    loadTimer_->stop();
    // The builder is dropped before a new one is made; the new builder's constructor empties the
    // document.
    builder_.reset();
    document()->setDefaultFont(textFont_);
    // The first screen goes in now, the rest in parts from the event loop.
    builder_ = std::make_unique<TRichDocumentBuilder>(model_->Document(), *document(), textFont_, scale_);
    // If the first part already holds the whole document, the builder is dropped at once and no
    // timer runs.
    if (LoadPart(kFirstParagraphs))
        builder_.reset();
    else
        loadTimer_->start();
}

int64_t TRichEditURL::SelStart() const
{
    return textCursor().selectionStart();
}

int64_t TRichEditURL::SelLength() const
{
    const QTextCursor c = textCursor();
    return c.selectionEnd() - c.selectionStart();
}

int64_t TRichEditURL::TextLength() const
{
    // The positions a selection can take: every character, without the
    // document's closing paragraph mark.
    return std::max(0, document()->characterCount() - 1);
}

void TRichEditURL::SetSelection(int64_t start, int64_t length)
{
    // A range past the loaded text forces the rest in before clipping. For example, with "abc"
    // (characterCount 4, total 3), SetSelection(2, 5) gives start 2 and length 1.
    if (start + length > document()->characterCount() - 1)
        FinishLoading();
    const int64_t total = std::max(0, document()->characterCount() - 1);
    start = std::clamp<int64_t>(start, 0, total);
    length = std::clamp<int64_t>(length, 0, total - start);
    QTextCursor c(document());
    c.setPosition(static_cast<int>(start));
    c.setPosition(static_cast<int>(start + length), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

void TRichEditURL::SelectAll()
{
    FinishLoading();
    selectAll();
}

std::string TRichEditURL::SelText() const
{
    QString text = textCursor().selectedText();
    // Both paragraph and line separators become CRLF before UnicodeToAnsi converts the text.
    text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return UnicodeToAnsi(text.toStdU16String());
}

bool TRichEditURL::CopySelection()
{
    QString text = textCursor().selectedText();
    // An empty selection leaves the clipboard untouched and counts as success.
    if (text.isEmpty())
        return true;
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    // Object replacement characters stand in for pictures and are dropped from the copied text.
    text.remove(QChar::ObjectReplacementCharacter);
    return ClipboardPutWide(text.toStdU16String());
}

QFont TRichEditURL::StepFont(bool larger)
{
    // A font without a point size is treated as 10 pt. Each step adds or removes one point within
    // 4 to 96; for example, base 10 at scale 1 stepped larger gives 11 pt and scale 1.1.
    const qreal base = textFont_.pointSizeF() > 0 ? textFont_.pointSizeF() : 10;
    const qreal now = base * scale_;
    const qreal next = std::clamp<qreal>(now + (larger ? 1 : -1), 4, 96);
    scale_ = next / base;
    QFont shown = textFont_;
    shown.setPointSizeF(next);
    // The selection is saved because Rebuild replaces the document; it is restored afterwards.
    const int start = static_cast<int>(SelStart());
    const int length = static_cast<int>(SelLength());
    if (model_) {
        FinishLoading();
        Rebuild();
    } else {
        document()->setDefaultFont(shown);
        setFont(shown);
    }
    SetSelection(start, length);
    return shown;
}

int TRichEditURL::PrintRich(QPrinter& printer, bool selectionOnly, int copies, const QString& title)
{
    FinishLoading();
    return ::PrintRich(*this, printer, selectionOnly, copies, title);
}

void TRichEditURL::mousePressEvent(QMouseEvent* event)
{
    QTextBrowser::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QString href = anchorAt(event->position().toPoint());
    if (href.isEmpty())
        return;
    // Select the whole link: the run of characters around the click that
    // carry the same target.
    const QTextCursor at = cursorForPosition(event->position().toPoint());
    const QTextBlock block = at.block();
    const int pos = at.position();
    int start = -1;
    int end = -1;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // Adjacent fragments with the same target are merged into one run. For example, with
        // anchor fragments [5,12) and [12,20) followed by plain text, a click at 14 gives start 5
        // and end 20; the loop then stops at the plain fragment and selects 15 characters.
        if (!fragment.charFormat().isAnchor() || fragment.charFormat().anchorHref() != href) {
            // Reaching a non-matching fragment after a run that contains the click ends the
            // search; any other run is discarded.
            if (start >= 0 && pos >= start && pos <= end)
                break;
            start = end = -1;
            continue;
        }
        if (start < 0 || fragment.position() != end)
            start = fragment.position();
        end = fragment.position() + fragment.length();
    }
    // The end is inclusive, so a click just after the link's last character still counts.
    if (start < 0 || pos < start || pos > end)
        return;
    SetSelection(start, end - start);
    // A link inside the document names a place, not something to open.
    if (href.startsWith(QLatin1Char('#')))
        return;
    if (OnURLClick)
        OnURLClick(href);
}

void TRichEditURL::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a menu set by SetPopupMenu, the event is still accepted and no menu appears.
    if (popup_)
        popup_->popup(event->globalPos());
    event->accept();
}

std::unique_ptr<TVuRichTextView> MakeRichTextView(QWidget* parent)
{
    return std::make_unique<TRichEditURL>(parent);
}
