/*
 * Builds a QTextDocument from a TRtfDocument. TBuilder turns each top-level block into Qt blocks.
 * A paragraph gets a block format from its indents, spacing and alignment, and its runs go in as
 * formatted text or images. A table becomes a QTextTable whose cells are filled by the same code,
 * so nested tables recurse. Each TRichDocumentBuilder::Step appends blocks at the target's end
 * until a paragraph budget is spent, then marks bare web addresses in the new text. Between steps
 * the builder keeps the next block's index and topFirst_. BuildRichDocument runs every step in one
 * call.
 */
#include "richweb/gui/RtfToQt.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <climits>

#include "richweb/core/LinkDetect.h"

namespace {

// Twips to the device-independent pixels a QTextDocument lays out in.
qreal Px(int twips) { return twips / 15.0; }

class TBuilder {
public:
    TBuilder(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont, double scale)
        : doc_(doc), target_(target), baseFamily_(baseFont.family()), scale_(scale)
    {
    }

    // Inserts top-level blocks from `next` on until about `budget`
    // paragraphs went in; returns the index of the first block left.
    size_t InsertSome(QTextCursor& cursor, size_t next, int budget)
    {
        // The budget counts paragraphs, and a table counts the blocks directly in its cells. A
        // table always goes in whole, so the budget can end below zero: with 10 left, a table
        // whose cells hold 12 blocks still goes in and leaves -2, which stops the loop.
        while (next < doc_.blocks.size() && budget > 0) {
            const TRtfBlock& block = doc_.blocks[next++];
            topFirst_ = InsertBlock(cursor, block, topFirst_);
            budget -= block.table ? Paragraphs(*block.table) : 1;
        }
        return next;
    }

private:
    static int Paragraphs(const TRtfTable& table)
    {
        int n = 0;
        for (const TRtfRow& row : table.rows)
            for (const TRtfCell& cell : row.cells)
                n += static_cast<int>(cell.blocks.size());
        return n;
    }

    // Inserts one block at the cursor. With `first`, a paragraph goes into
    // the empty block the cursor stands in (a fresh document or cell, the
    // block after a table); otherwise it opens a block of its own. Returns
    // `first` for the next block.
    bool InsertBlock(QTextCursor& cursor, const TRtfBlock& block, bool first)
    {
        if (block.table) {
            InsertTable(cursor, *block.table);
            // After a table the cursor stands in the empty block below it, so the next paragraph
            // fills that block.
            return true;
        }
        // A fresh document or cell already has one empty block; opening another there would leave
        // an empty line at the start.
        if (!first)
            cursor.insertBlock();
        cursor.setBlockFormat(BlockFormat(block.paragraph.format));
        InsertParagraph(cursor, block.paragraph);
        return false;
    }

    QTextCharFormat CharFormat(const TRtfCharFormat& f, const std::u16string& link) const
    {
        QTextCharFormat c;
        // A font index outside the table, or a font without a name, leaves only the base family.
        // Otherwise the base family is the fallback after the RTF font.
        if (f.font >= 0 && static_cast<size_t>(f.font) < doc_.fonts.size() && !doc_.fonts[static_cast<size_t>(f.font)].name.empty())
            c.setFontFamilies({QString::fromStdU16String(doc_.fonts[static_cast<size_t>(f.font)].name), baseFamily_});
        else
            c.setFontFamilies({baseFamily_});
        // Half-points become points, times the scale, never below 1: \fs24 at scale 1.5 gives 12 *
        // 1.5 = 18 points.
        c.setFontPointSize(std::max(1.0, f.halfPoints / 2.0 * scale_));
        if (f.bold)
            c.setFontWeight(QFont::Bold);
        c.setFontItalic(f.italic);
        c.setFontUnderline(f.underline);
        c.setFontStrikeOut(f.strike);
        if (f.vertical == TRtfVertical::Super)
            c.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        else if (f.vertical == TRtfVertical::Sub)
            c.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        // Index 0 is the RTF automatic colour, so it keeps Qt's default, as does any index past
        // the colour table.
        if (f.foreground > 0 && static_cast<size_t>(f.foreground) < doc_.colors.size()) {
            const TRtfColor& rgb = doc_.colors[static_cast<size_t>(f.foreground)];
            c.setForeground(QColor(rgb.red, rgb.green, rgb.blue));
        }
        if (f.background > 0 && static_cast<size_t>(f.background) < doc_.colors.size()) {
            const TRtfColor& rgb = doc_.colors[static_cast<size_t>(f.background)];
            c.setBackground(QColor(rgb.red, rgb.green, rgb.blue));
        }
        if (!link.empty()) {
            c.setAnchor(true);
            c.setAnchorHref(QString::fromStdU16String(link));
        }
        return c;
    }

    static QTextBlockFormat BlockFormat(const TRtfParaFormat& p)
    {
        QTextBlockFormat b;
        switch (p.align) {
        case TRtfAlign::Left: b.setAlignment(Qt::AlignLeft); break;
        case TRtfAlign::Center: b.setAlignment(Qt::AlignHCenter); break;
        case TRtfAlign::Right: b.setAlignment(Qt::AlignRight); break;
        case TRtfAlign::Justify: b.setAlignment(Qt::AlignJustify); break;
        }
        // Negative side indents are clamped to 0. A negative first-line indent is kept, giving a
        // hanging indent: \fi-360 becomes -24 pixels.
        b.setLeftMargin(std::max<qreal>(0, Px(p.leftIndent)));
        b.setRightMargin(std::max<qreal>(0, Px(p.rightIndent)));
        b.setTextIndent(Px(p.firstIndent));
        b.setTopMargin(Px(p.spaceBefore));
        b.setBottomMargin(Px(p.spaceAfter));
        return b;
    }

    void InsertParagraph(QTextCursor& cursor, const TRtfParagraph& para)
    {
        for (const TRtfRun& run : para.runs) {
            if (run.picture >= 0) {
                InsertPicture(cursor, run);
                continue;
            }
            QString text = QString::fromStdU16String(run.text);
            // insertText starts a new block at '\n'. A line separator instead breaks the line
            // inside this paragraph's one block, which keeps its block format.
            text.replace(QChar(u'\n'), QChar::LineSeparator);
            cursor.insertText(text, CharFormat(run.format, run.link));
        }
    }

    void InsertPicture(QTextCursor& cursor, const TRtfRun& run)
    {
        // run.picture is used unchecked, so it must index doc_.pictures. Data the named decoder
        // cannot read drops the picture silently.
        const TRtfPicture& pic = doc_.pictures[static_cast<size_t>(run.picture)];
        QImage image;
        if (!image.loadFromData(pic.data.data(), static_cast<int>(pic.data.size()),
                                pic.kind == TRtfPictureKind::Png ? "PNG" : "JPEG"))
            return;
        // The name depends only on the picture index, so a picture used twice shares one resource.
        const QString name = QStringLiteral("rtfpicture:%1").arg(run.picture);
        target_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.setName(name);
        // A size given in twips is scaled like the text, e.g. 1500 twips = 100 pixels before
        // scaling. Without one, the image's own pixel size is used unscaled.
        f.setWidth(pic.widthTwips > 0 ? Px(pic.widthTwips) * scale_ : image.width());
        f.setHeight(pic.heightTwips > 0 ? Px(pic.heightTwips) * scale_ : image.height());
        if (!run.link.empty()) {
            f.setAnchor(true);
            f.setAnchorHref(QString::fromStdU16String(run.link));
        }
        cursor.insertImage(f);
    }

    void InsertBlocks(QTextCursor& cursor, const std::vector<TRtfBlock>& blocks)
    {
        // Each cell starts with one empty block, which its first paragraph fills.
        bool first = true;
        for (const TRtfBlock& block : blocks)
            first = InsertBlock(cursor, block, first);
    }

    void InsertTable(QTextCursor& cursor, const TRtfTable& table)
    {
        // A row with fewer cells than the widest leaves its last cells empty. A table with no
        // cells at all is dropped.
        int columns = 0;
        for (const TRtfRow& row : table.rows)
            columns = std::max(columns, static_cast<int>(row.cells.size()));
        if (columns == 0)
            return;
        QTextTableFormat format;
        format.setBorder(1);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(3);
        // Column widths from the first row's right edges, when it has them.
        QList<QTextLength> widths;
        int left = 0;
        for (const TRtfCell& cell : table.rows.front().cells) {
            // Edges must rise from 0: edges 1440 and 2880 give two 96-pixel columns, while 1440
            // then 1000 drop all widths. Widths apply only when the first row has as many cells as
            // the widest row.
            if (cell.rightEdge <= left) {
                widths.clear();
                break;
            }
            widths << QTextLength(QTextLength::FixedLength, Px(cell.rightEdge - left));
            left = cell.rightEdge;
        }
        if (widths.size() == columns)
            format.setColumnWidthConstraints(widths);
        QTextTable* qt = cursor.insertTable(static_cast<int>(table.rows.size()), columns, format);
        for (size_t r = 0; r < table.rows.size(); ++r) {
            const TRtfRow& row = table.rows[r];
            for (size_t c = 0; c < row.cells.size(); ++c) {
                QTextCursor cellCursor = qt->cellAt(static_cast<int>(r), static_cast<int>(c)).firstCursorPosition();
                InsertBlocks(cellCursor, row.cells[c].blocks);
            }
        }
        // Text after the table continues below it.
        cursor = qt->lastCursorPosition();
        // From the end of the last cell, NextBlock reaches the empty block Qt keeps after the
        // table's frame.
        cursor.movePosition(QTextCursor::NextBlock);
    }

    const TRtfDocument& doc_;
    QTextDocument& target_;
    QString baseFamily_;
    double scale_;
    bool topFirst_ = true;  // the document's own flow stands in an empty block
};

}  // namespace

class TRichDocumentBuilder::TImpl {
public:
    TImpl(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont, double scale)
        : doc_(doc), target_(target), builder_(doc, target, baseFont, scale)
    {
    }

    bool Step(int paragraphs)
    {
        // Returns true at once when every block is already in; otherwise it returns true after the
        // Step that inserts the last block.
        if (next_ >= doc_.blocks.size())
            return true;
        QTextCursor cursor(&target_);
        cursor.movePosition(QTextCursor::End);
        // Starting at the last block that existed before the insert lets MarkWebLinks scan that
        // block and everything new, without going over earlier text again.
        const int from = cursor.block().position();
        // One edit block groups the insert and the link marking, so layout is redone once per
        // Step.
        cursor.beginEditBlock();
        next_ = builder_.InsertSome(cursor, next_, paragraphs);
        MarkWebLinks(target_, from);
        cursor.endEditBlock();
        return next_ >= doc_.blocks.size();
    }

private:
    const TRtfDocument& doc_;
    QTextDocument& target_;
    TBuilder builder_;
    size_t next_ = 0;
};

TRichDocumentBuilder::TRichDocumentBuilder(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont,
                                           double scale)
{
    // After clear the target holds a single empty block, which is what topFirst_ = true assumes.
    target.clear();
    // Tab stops every half inch, as rich text files expect by default.
    QTextOption option = target.defaultTextOption();
    // Px(720) is 48 pixels.
    option.setTabStopDistance(Px(720));
    target.setDefaultTextOption(option);
    impl_ = std::make_unique<TImpl>(doc, target, baseFont, scale);
}

TRichDocumentBuilder::~TRichDocumentBuilder() = default;

bool TRichDocumentBuilder::Step(int paragraphs)
{
    return impl_->Step(paragraphs);
}

void BuildRichDocument(const TRtfDocument& doc, QTextDocument& target, const QFont& baseFont, double scale)
{
    TRichDocumentBuilder builder(doc, target, baseFont, scale);
    // With an INT_MAX budget the first Step normally inserts every block; the loop goes on if it
    // does not.
    while (!builder.Step(INT_MAX)) {
    }
}

int MarkWebLinks(QTextDocument& target, int from)
{
    int marked = 0;
    QTextCursor cursor(&target);
    // One edit for all links: the document is laid out again once, not
    // after every link.
    cursor.beginEditBlock();
    // Scanning starts at the block holding `from`, so a `from` of 0 scans the whole document.
    for (QTextBlock block = target.findBlock(from); block.isValid(); block = block.next()) {
        const QString text = block.text();
        if (text.size() < 4)
            continue;
        // FindLinks gets UTF-16 offsets into the block's text, which match cursor positions
        // counted from block.position().
        const std::u16string_view view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
        for (const TLinkSpan& span : FindLinks(view)) {
            const int start = block.position() + static_cast<int>(span.start);
            cursor.setPosition(start);
            cursor.setPosition(start + static_cast<int>(span.length), QTextCursor::KeepAnchor);
            // With a selection, charFormat reports the span's last character. When that character
            // is already an anchor, as in an RTF link, the span keeps its own target.
            if (cursor.charFormat().isAnchor())
                continue;
            QTextCharFormat f;
            f.setAnchor(true);
            f.setAnchorHref(text.mid(static_cast<int>(span.start), static_cast<int>(span.length)));
            f.setFontUnderline(true);
            f.setForeground(QColor(0, 0, 255));
            // Merging adds the anchor, underline and blue to the text's existing font and size
            // instead of replacing them.
            cursor.mergeCharFormat(f);
            ++marked;
        }
    }
    cursor.endEditBlock();
    // Only spans newly marked here are counted; spans that were already anchors are not.
    return marked;
}
