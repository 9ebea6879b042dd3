// TRichEditURL: the read-only rich text control of the viewer's vmodeRTF. It
// shows rich text through our own RTF reader, or plain UTF-8 text, marks the
// web links of its text (and the file's own HYPERLINK fields) and reports a
// left click on one through OnURLClick, once, with the link. Loading,
// scrolling and printing helpers live in VuxREProc.h.
#pragma once

#include <QPointer>
#include <QMenu>
#include <QTextBrowser>
#include <memory>

#include "viewer/gui/VuSubViews.h"

struct TRtfDocument;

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
    int64_t TextLength() const override;
    void SelectAll() override { selectAll(); }
    std::string SelText() const override;
    bool CopySelection() override;
    QFont StepFont(bool larger) override;
    int PrintRich(QPrinter& printer, bool selectionOnly, int copies, const QString& title) override;

    // The plain-text flag: true while the control shows a file as plain
    // text (anything not starting with "{\rtf").
    bool PlainText() const { return plainText_; }
    void SetPlainTextFlag(bool on) { plainText_ = on; }

    // Shows `doc` formatted (the control keeps it to redraw at another
    // font size); nullptr leaves the control empty.
    void ShowRichDocument(std::unique_ptr<TRtfDocument> doc);
    // Shows `text` unformatted in the text font.
    void ShowPlainText(const QString& text);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Rebuild();

    bool plainText_ = true;
    QFont textFont_;
    double scale_ = 1.0;      // rich text sizes × this, from StepFont
    QPointer<QMenu> popup_;
    std::unique_ptr<TRtfDocument> model_;
};

// The maker the application registers for the viewer's rich text view.
std::unique_ptr<TVuRichTextView> MakeRichTextView(QWidget* parent);
