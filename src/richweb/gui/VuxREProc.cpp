/*
 * Free functions that drive a TRichEditURL from outside. LoadRichFile probes the file and reads it
 * whole into memory. It then passes the bytes either to the RTF reader and ShowRichDocument or, as
 * UTF-8, to ShowPlainText, and finally scrolls to the top and sets the selection. PrintRich works
 * on a clone of the control's document, so the control's own text and selection are never touched.
 */
#include "richweb/gui/VuxREProc.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPrinter>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "richweb/core/RtfReader.h"
#include "richweb/gui/VuxREUrl.h"
#include "text/core/VuxFileTests.h"
#include "text/gui/VuFileNames.h"

void ScrollRichHorz(TRichEditURL& edit, int position)
{
    edit.horizontalScrollBar()->setValue(position);
}

void ScrollRichToStart(TRichEditURL& edit)
{
    edit.verticalScrollBar()->setValue(0);
    ScrollRichHorz(edit, 0);
}

bool LoadRichFile(TRichEditURL& edit, const QString& fileName, int64_t selStart, int64_t selLength, QString* error)
{
    bool isRichText = false;
    bool hasBom = false;
    // The plain-text flag is set from the probe before the file is opened, so it keeps that value
    // even when the read below fails.
    ProbeRtfAndUtf8(FileNameStdBytes(fileName), isRichText, hasBom);
    edit.SetPlainTextFlag(!isRichText);

    QFile file;
    QByteArray bytes;
    QString openError;
    if (!OpenFileByName(file, fileName, QIODevice::ReadOnly, &openError)) {
        edit.Clear();
        if (error)
            *error = openError;
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        edit.Clear();
        if (error)
            *error = file.errorString();
        return false;
    }
    file.close();

    if (isRichText) {
        auto reader = std::make_unique<TRtfReader>(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
        // The reader holds its own std::string copy of the bytes, so this buffer is freed before
        // the document is built.
        bytes.clear();
        edit.ShowRichDocument(std::move(reader));
    } else {
        // Plain text is read as UTF-8 whether or not it carries the mark.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        edit.ShowPlainText(QString::fromUtf8(bytes));
    }
    ScrollRichToStart(edit);
    // Selecting comes after the text is in; SetSelection clips the range to the text it finds.
    edit.SetSelection(selStart, selLength);
    return true;
}

int PrintRich(TRichEditURL& edit, QPrinter& printer, bool selectionOnly, int copies, const QString& title)
{
    printer.setCopyCount(copies > 0 ? copies : 1);
    printer.setDocName(title);
    std::unique_ptr<QTextDocument> doc(edit.document()->clone());
    doc->setDefaultFont(edit.font());
    if (selectionOnly) {
        const int start = static_cast<int>(edit.SelStart());
        const int length = static_cast<int>(edit.SelLength());
        if (length <= 0)
            return 0;
        QTextCursor cut(doc.get());
        // The tail is cut first so that `start` still names the same character when the head is
        // cut. For example, start 3 and length 4 in a 10-character text removes 7 onwards, then 0
        // to 3, leaving the four selected characters.
        cut.setPosition(start + length);
        cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
        cut.setPosition(0);
        cut.setPosition(start, QTextCursor::KeepAnchor);
        cut.removeSelectedText();
    }
    // Lay the copy out on the printer's page so its page count is the one printed.
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setPageSize(printer.pageLayout().paintRectPixels(printer.resolution()).size());
    const int pages = doc->pageCount();
    if (!printer.isValid())
        return 0;
    doc->print(&printer);
    return pages;
}
