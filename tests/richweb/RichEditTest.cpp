// The rich text control and its place in the viewer: what a file shows as,
// link clicks, printing (all or the selection) and the load error.
#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextTable>

#include "richweb/gui/VuxREProc.h"
#include "richweb/gui/VuxREUrl.h"
#include "text/core/VuViewerMsg.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"
#include "support/GuiWait.h"

namespace {

class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // Writes the bytes unchanged and returns the path even if opening failed; the EXPECT records
    // that failure without stopping the test.
    QString Make(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
};

TEST_F(RichEditTest, WhatAFileShowsAs)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        QString text;
        bool plain;
    };
    const QByteArray utf8 = "Привет, мир – naïve\n";
    // The mark is dropped and both UTF-8 files show as plain text; only the lower-case "{\rtf"
    // signature reads as rich, so the upper-case one is shown verbatim as plain text.
    const Case cases[] = {
        {"utf8 without mark", utf8, QStringLiteral("Привет, мир – naïve\n"), true},
        {"utf8 with mark", "\xEF\xBB\xBF" + utf8, QStringLiteral("Привет, мир – naïve\n"), true},
        {"rich text", R"({\rtf1\ansi{\b bold} and \'e9\par})", QStringLiteral("bold and é\n"), false},
        {"upper-case signature is plain", R"({\RTF1 {\b x}})", QStringLiteral(R"({\RTF1 {\b x}})"), true},
    };
    TRichEditURL edit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One control and one file name serve every case, so each load must replace the previous
        // text and selection; SelLength 0 checks that the selection starts empty.
        ASSERT_TRUE(edit.LoadRichFile(Make(QStringLiteral("f.txt"), c.bytes)));
        // A rich document's plain text lacks the break from its final \par, so one newline is
        // added back for rich cases before comparing.
        EXPECT_EQ(edit.toPlainText() + (c.plain ? QString() : QStringLiteral("\n")), c.text);
        EXPECT_EQ(edit.PlainText(), c.plain);
        EXPECT_EQ(edit.SelLength(), 0);
    }
    // A failed load returns false and leaves the control empty rather than keeping the last case's
    // text.
    EXPECT_FALSE(edit.LoadRichFile(dir_.filePath(QStringLiteral("missing.rtf"))));
    EXPECT_TRUE(edit.toPlainText().isEmpty());
}

TEST_F(RichEditTest, RichTextKeepsFormattingTablesPicturesAndLinks)
{
    TRichEditURL edit;
    // One document holds a bold heading in colour 1, a one-row, two-cell table, a HYPERLINK field
    // and a PNG picture in hex.
    ASSERT_TRUE(edit.LoadRichFile(Make(
        QStringLiteral("t.rtf"),
        R"({\rtf1{\colortbl;\red255\green0\blue0;}{\b\cf1 Head}\par)"
        R"(\trowd\cellx1000\cellx2000\pard\intbl A\cell B\cell\row\pard)"
        R"({\field{\*\fldinst HYPERLINK "https://example.org/"}{\fldrslt site}} {\pict\pngblip\picwgoal300\pichgoal300 )"
        "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001249444154789c63f8cfc0c000c20cff8100"
        "001fee05fb0bd9688b0000000049454e44ae426082}\\par}")));
    QTextDocument* doc = edit.document();
    QTextCursor c(doc);
    // charFormat reports the character before the position, so position 1 reads the "H" of "Head"
    // in the first block.
    c.setPosition(1);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
    // The second block is the table's first cell, so one past its start lies inside the table.
    c.setPosition(doc->begin().next().position() + 1);
    ASSERT_NE(c.currentTable(), nullptr);
    EXPECT_EQ(c.currentTable()->columns(), 2);
    EXPECT_EQ(c.currentTable()->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("B"));
    const int site = doc->toPlainText().indexOf(QStringLiteral("site"));
    c.setPosition(site + 1);
    EXPECT_EQ(c.charFormat().anchorHref(), QStringLiteral("https://example.org/"));
    // "site" takes offsets site to site+3 and a space follows, so the picture character is at
    // site+5 and position site+6 reads its format.
    c.setPosition(site + 6);
    EXPECT_TRUE(c.charFormat().isImageFormat());
}

TEST_F(RichEditTest, LeftClickOnALinkFiresOnceRightClickNever)
{
    TRichEditURL edit;
    edit.resize(500, 200);
    QStringList clicked;
    edit.OnURLClick = [&](const QString& url) { clicked << url; };
    ASSERT_TRUE(edit.LoadRichFile(Make(QStringLiteral("l.txt"), "see http://example.org/page now\n")));
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QTextCursor at(edit.document());
    // "see " is four characters, so position 8 falls inside the link, and the click lands at the
    // centre of the cursor rectangle there.
    at.setPosition(8);
    const QPoint point = edit.cursorRect(at).center();

    // The right click comes first, so any callback it fired would show before the left click adds
    // one.
    QTest::mouseClick(edit.viewport(), Qt::RightButton, {}, point);
    EXPECT_TRUE(clicked.isEmpty());
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(clicked, QStringList{QStringLiteral("http://example.org/page")});
    EXPECT_EQ(edit.SelStart(), 4);
    EXPECT_EQ(edit.SelLength(), 23);
    // Plain words are no link.
    at.setPosition(1);
    // Position 1 is inside "see", outside any link, so the callback count stays at one.
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(at).center());
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(RichEditTest, PrintingTheSelectionLeavesTheViewAsItWas)
{
    TRichEditURL edit;
    ASSERT_TRUE(edit.LoadRichFile(Make(QStringLiteral("p.rtf"), R"({\rtf1 first line\par second line\par third\par})")));
    const QString whole = edit.toPlainText();
    // Offsets 6 to 16 are "line", the paragraph break and "second", so the selection crosses a
    // block boundary that printing must restore.
    edit.SetSelection(6, 11);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("out.pdf"));
    printer.setOutputFileName(pdf);

    // Printing the selection reports 1 here; afterwards the text and selection must be exactly as
    // before, and a copy count of 0 becomes 1 on the printer.
    EXPECT_EQ(edit.PrintRich(printer, true, 0, QStringLiteral("Viewer: p.rtf")), 1);
    EXPECT_EQ(printer.copyCount(), 1);  // 0 copies prints one
    EXPECT_EQ(printer.docName(), QStringLiteral("Viewer: p.rtf"));
    EXPECT_EQ(edit.toPlainText(), whole);
    EXPECT_EQ(edit.SelStart(), 6);
    EXPECT_EQ(edit.SelLength(), 11);
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_TRUE(out.read(5) == "%PDF-");

    edit.SetSelection(0, 0);
    EXPECT_EQ(edit.PrintRich(printer, true, 1, QString()), 0);  // an empty selection prints nothing
}

TEST_F(RichEditTest, LargeFilesShowTheirStartFirstAndTheRestFollows)
{
    // 5000 paragraphs are enough that LoadRichFile returns with only the start in the document and
    // Loading still true.
    QByteArray rtf = "{\\rtf1 ";
    for (int i = 0; i < 5000; ++i)
        rtf += "Paragraph " + QByteArray::number(i) + " {\\b bold} text\\par\n";
    rtf += "}";
    const QString path = Make(QStringLiteral("big.rtf"), rtf);
    TRichEditURL edit;
    ASSERT_TRUE(edit.LoadRichFile(path));
    EXPECT_TRUE(edit.Loading());
    EXPECT_LT(edit.document()->blockCount(), 5000);
    // The rest is added later, so the test waits until Loading turns false before checking for the
    // last paragraph.
    PW_WAIT_TRUE_MS(!edit.Loading(), 20000);
    EXPECT_TRUE(edit.toPlainText().endsWith(QStringLiteral("Paragraph 4999 bold text")));

    // Asking for a place beyond what is shown puts in the rest at once.
    ASSERT_TRUE(edit.LoadRichFile(path));
    const QString whole = QStringLiteral("Paragraph 4999");
    // A position far past the current character count makes the control put in all remaining
    // paragraphs at once, so Loading is already false.
    edit.SetSelection(edit.document()->characterCount() + 100000, 0);
    EXPECT_FALSE(edit.Loading());
    EXPECT_TRUE(edit.toPlainText().contains(whole));
    ASSERT_TRUE(edit.LoadRichFile(path));
    // SelectAll also completes loading, so the selection covers the full text: each paragraph has
    // at least 21 characters, so 5000 of them exceed 100000.
    edit.SelectAll();
    EXPECT_FALSE(edit.Loading());
    EXPECT_EQ(edit.SelLength(), edit.TextLength());
    EXPECT_GT(edit.TextLength(), 100000);
}

TEST_F(RichEditTest, StepFontScalesRichTextAndKeepsTheSelection)
{
    TRichEditURL edit;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    // The base font of 10 points steps to 11; the rich runs are scaled by the same factor of 1.1.
    edit.SetTextFont(font);
    ASSERT_TRUE(edit.LoadRichFile(Make(QStringLiteral("s.rtf"), R"({\rtf1\fs24 twelve {\fs48 big}\par})")));
    edit.SetSelection(2, 3);
    EXPECT_EQ(edit.StepFont(true).pointSizeF(), 11);
    QTextCursor c(edit.document());
    c.setPosition(1);
    // \fs24 is 12 points, so the first run becomes 13.2; \fs48 is 24 points and becomes 26.4.
    EXPECT_NEAR(c.charFormat().fontPointSize(), 12 * 1.1, 0.01);
    // "twelve " is seven characters, so position 9 reads the "i" of "big".
    c.setPosition(9);
    EXPECT_NEAR(c.charFormat().fontPointSize(), 24 * 1.1, 0.01);
    EXPECT_EQ(edit.SelStart(), 2);
    EXPECT_EQ(edit.SelLength(), 3);
    edit.StepFont(false);
    // Two steps down from 11 pass through 10 and end at 9.
    EXPECT_EQ(edit.StepFont(false).pointSizeF(), 9);
}

TEST_F(RichEditTest, ViewerShowsRichTextAndReprintsWithTheSameSelection)
{
    // The extension lists and sub-view makers are global, so they are reset here and the makers
    // cleared at the end to keep other tests unaffected.
    ResetExtensionLists();
    TVuSubViewMakers makers;
    makers.richText = MakeRichTextView;
    SetViewerSubViewMakers(makers);
    QStringList messages;
    SetViewerMessageHandler([&](const std::u16string& text, const std::u16string&) {
        messages << QString::fromStdU16String(text);
    });
    {
        TVuViewer viewer;
        const QString bom = Make(QStringLiteral("bom.txt"), "\xEF\xBB\xBFtext with a mark\n");
        ASSERT_TRUE(viewer.Open(bom));
        // A .txt file with the UTF-8 mark opens in the rich text mode, and the mark is not shown.
        EXPECT_EQ(viewer.Mode(), vmodeRTF);
        auto* rich = static_cast<TRichEditURL*>(viewer.RichTextView());
        ASSERT_NE(rich, nullptr);
        EXPECT_EQ(rich->toPlainText(), QStringLiteral("text with a mark\n"));

        const QString pdf = dir_.filePath(QStringLiteral("viewer.pdf"));
        ASSERT_TRUE(viewer.Open(Make(QStringLiteral("doc.rtf"), R"({\rtf1 alpha\par beta\par gamma\par})")));
        // In "alpha\nbeta\ngamma" offset 6 starts "beta", four characters long.
        rich->SetSelection(6, 4);
        TVuPrintDialogs dialogs;
        // The dialog callback shows nothing: it sends output to a PDF file, asks for the selection
        // range and returns true as if the user confirmed.
        dialogs.print = [&](QPrinter& printer, int, QWidget*) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPrintRange(QPrinter::Selection);
            return true;
        };
        viewer.SetPrintDialogs(dialogs);
        viewer.PrintFile();
        EXPECT_EQ(rich->toPlainText(), QStringLiteral("alpha\nbeta\ngamma"));
        EXPECT_EQ(rich->SelStart(), 6);
        EXPECT_EQ(rich->SelLength(), 4);
        EXPECT_TRUE(QFileInfo(pdf).size() > 0);
        // The print job is named "Viewer: " followed by the file name, the same form as the title
        // passed to PrintRich above.
        EXPECT_EQ(viewer.Printer().docName(), QStringLiteral("Viewer: ") + viewer.FileName());
    }
    // The viewer is destroyed at the end of the block above, so any message it reports while
    // closing is caught here too.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    SetViewerMessageHandler({});
    SetViewerSubViewMakers({});
}

}  // namespace
