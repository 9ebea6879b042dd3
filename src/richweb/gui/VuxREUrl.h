// TRichEditURL: the read-only rich text control of the viewer's vmodeRTF. It
// shows rich text through our own RTF reader, or plain UTF-8 text, marks the
// web links of its text (and the file's own HYPERLINK fields) and reports a
// left click on one through OnURLClick, once, with the link. Loading,
// scrolling and printing helpers live in VuxREProc.h.
#pragma once

#include <QPointer>
#include <QMenu>
#include <QTextBrowser>
#include <QTimer>
#include <memory>

#include "richweb/gui/RtfToQt.h"
#include "viewer/gui/VuSubViews.h"

class TRtfReader;

class TRichEditURL : public QTextBrowser, public TVuRichTextView {
    Q_OBJECT

public:
    explicit TRichEditURL(QWidget* parent = nullptr);
    ~TRichEditURL() override;

    // --- TVuRichTextView ---
    QWidget* Widget() override { return this; }
    void SetTextFont(const QFont& font) override;
    void SetColor(TColor color) override;
    void SetWordWrap(bool on) override;
    void SetBorder(QFrame::Shape shape) override;
    void SetPopupMenu(QMenu* menu) override { popup_ = menu; }
    bool LoadRichFile(const QString& fileName) override;
    void Clear() override;
    int64_t SelStart() const override;
    int64_t SelLength() const override;
    void SetSelection(int64_t start, int64_t length) override;
    // The length of the text shown so far: while a large file is still
    // going in (Loading), the part already in. SelectAll, a selection
    // beyond that part and printing put the rest in first.
    int64_t TextLength() const override;
    void SelectAll() override;
    std::string SelText() const override;
    bool CopySelection() override;
    QFont StepFont(bool larger) override;
    int PrintRich(QPrinter& printer, bool selectionOnly, int copies, const QString& title) override;

    // The plain-text flag: true while the control shows a file as plain
    // text (anything not starting with "{\rtf").
    bool PlainText() const { return plainText_; }
    void SetPlainTextFlag(bool on) { plainText_ = on; }

    // Shows what `reader` reads, formatted: the first screen at once, the
    // rest from the event loop. The control keeps the reader (and so the
    // model) to redraw at another font size; nullptr leaves it empty.
    void ShowRichDocument(std::unique_ptr<TRtfReader> reader);
    // Shows `text` unformatted in the text font.
    void ShowPlainText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    // True while the end of a large document is still being put in.
    bool Loading() const { return builder_ != nullptr; }
    // Puts in whatever of the document is still missing, at once.
    void FinishLoading();

private:
    void Rebuild();
    void ContinueLoading();
    // Reads and shows about `paragraphs` more; false while more is to come.
    bool LoadPart(int paragraphs);

    bool plainText_ = true;
    QFont textFont_;
    double scale_ = 1.0;      // rich text sizes × this, from StepFont
    QPointer<QMenu> popup_;
    std::unique_ptr<TRtfReader> model_;
    // Fills the document part by part after the first screen (see Rebuild).
    std::unique_ptr<TRichDocumentBuilder> builder_;
    QTimer* loadTimer_ = nullptr;
};

// The maker the application registers for the viewer's rich text view.
std::unique_ptr<TVuRichTextView> MakeRichTextView(QWidget* parent);
