// TVuViewer: printing by mode, with the print dialog offering the
// selection, and the printer set-up dialog.
#include "viewer/gui/VuViewer.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "binhex/gui/VuBinHex.h"
#include "text/core/VuViewerMsg.h"

namespace {

// Shows a Qt print dialog bound to the given printer and returns true only when the user accepts
// it; the printer then holds the user's choices, such as range, copies and file output.
bool RunQtPrintDialog(QPrinter& printer, int options, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    // The options arrive as a plain int of QAbstractPrintDialog flags and are cast back to the
    // flag set here.
    dialog.setOptions(QAbstractPrintDialog::PrintDialogOptions(options));
    // The dialog opens on the range the caller already set on the printer, so a Selection range
    // set beforehand is shown preselected.
    dialog.setPrintRange(QAbstractPrintDialog::PrintRange(printer.printRange()));
    return dialog.exec() == QDialog::Accepted;
}

bool RunQtPageSetupDialog(QPrinter& printer, QWidget* parent)
{
    QPageSetupDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

// The preview dialog asks for its pages through paintRequested, and each such request is passed to
// paint with the dialog's printer.
void RunQtPreviewDialog(QPrinter& printer, const std::function<void(QPrinter&)>& paint, QWidget* parent)
{
    QPrintPreviewDialog dialog(&printer, parent);
    // paint is captured by reference, which holds because exec blocks until the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* pages) { paint(*pages); });
    dialog.exec();
}

}  // namespace

// The printer is made on first use and then kept, so settings chosen in one dialog, such as page
// size or file output, carry over to later prints, previews and page setup.
QPrinter& TVuViewer::Printer()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool TVuViewer::RunPrintDialog(bool hasSelection)
{
    QPrinter& printer = Printer();
    // Copies and range are reset before every dialog, so an earlier job's copy count or selection
    // range does not carry over.
    printer.setCopyCount(1);
    printer.setPrintRange(hasSelection ? QPrinter::Selection : QPrinter::AllPages);
    int options = QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize;
    if (hasSelection)
        options |= QAbstractPrintDialog::PrintSelection;
    // A runner installed in printDialogs_ takes the place of the Qt dialog; when it is empty, the
    // Qt dialog is used.
    const auto& run = printDialogs_.print ? printDialogs_.print : RunQtPrintDialog;
    return run(printer, options, this);
}

void TVuViewer::RunPageSetup()
{
    const auto& run = printDialogs_.pageSetup ? printDialogs_.pageSetup : RunQtPageSetupDialog;
    run(Printer(), this);
}

void TVuViewer::PrintText()
{
    // The selection option is offered only when the text model has a selection length above zero.
    if (!RunPrintDialog(textView_->Model().SelLength() > 0))
        return;
    QPrinter& printer = Printer();
    // After the dialog, the printer's range tells whether the user chose the selection or all
    // pages.
    textView_->PrintText(printer, printer.printRange() == QPrinter::Selection, printer.copyCount(), QString());
}

void TVuViewer::PrintRichText()
{
    if (!rich_)
        return;
    if (!RunPrintDialog(rich_->SelLength() > 0))
        return;
    QPrinter& printer = Printer();
    // The job's title carries the file name only when a file is loaded.
    const QString title = HasFile() ? QStringLiteral("Viewer: ") + fileName_ : QStringLiteral("Viewer");
    // The selection is saved before printing so it can be put back after the reload below.
    const int64_t start = rich_->SelStart();
    const int64_t length = rich_->SelLength();
    rich_->PrintRich(printer, printer.printRange() == QPrinter::Selection, printer.copyCount(), title);
    // Printing may reflow the document; it is read again with the same
    // selection so the view is what it was.
    if (HasFile() && rich_->LoadRichFile(fileName_))
        rich_->SetSelection(start, length);
}

void TVuViewer::PrintFile()
{
    // Each mode prints through its own sub-view; Text, Binary, Hex and Unicode all print through
    // the text view.
    switch (mode_) {
    case vmodeText:
    case vmodeBinary:
    case vmodeHex:
    case vmodeUnicode:
        PrintText();
        break;
    case vmodeRTF:
        PrintRichText();
        break;
    case vmodeMedia:
        // Pictures and media have no printing of their own: the dialog is
        // shown and its answer changes nothing.
        RunPrintDialog(false);
        break;
    case vmodeWeb:
        // The web view prints by itself, without this viewer's dialog or printer.
        if (web_)
            web_->Print();
        break;
    case vmodeWLX:
        // The plugin paints on the printer the user chose here (a PDF
        // file among them).
        if (pluginHost_ && RunPrintDialog(false))
            pluginHost_->PrintActive(&Printer());
        break;
    }
}

void TVuViewer::PrintPreview()
{
    // The same fallback as for the print dialog: an installed preview runner takes the place of
    // the Qt dialog.
    const auto& run = printDialogs_.preview ? printDialogs_.preview : RunQtPreviewDialog;
    switch (mode_) {
    case vmodeText:
    case vmodeBinary:
    case vmodeHex:
    case vmodeUnicode:
        if (HasFile())
            run(Printer(), [this](QPrinter& pages) { textView_->PrintText(pages, false, 1, QString()); }, this);
        break;
    case vmodeRTF:
        if (rich_ && HasFile()) {
            const QString title = QStringLiteral("Viewer: ") + fileName_;
            run(Printer(), [this, &title](QPrinter& pages) { rich_->PrintRich(pages, false, 1, title); }, this);
            // As after printing: the document is read again in case the
            // pages reflowed it.
            const int64_t start = rich_->SelStart();
            const int64_t length = rich_->SelLength();
            if (rich_->LoadRichFile(fileName_))
                rich_->SetSelection(start, length);
        }
        break;
    case vmodeWeb:
        if (web_ && !web_->PrintPreview())
            ViewerMessage(u"Cannot show Print Preview for WebBrowser control.");
        break;
    // Media and plugin modes have no preview, so the call does nothing for them.
    case vmodeMedia:
    case vmodeWLX:
        break;
    }
}

void TVuViewer::PrinterSetup()
{
    // Unicode mode has no page setup, and the web view runs its own; every other mode, media
    // included, opens page setup on the shared printer.
    switch (mode_) {
    case vmodeUnicode:
        break;
    case vmodeWeb:
        if (web_ && !web_->PageSetup())
            ViewerMessage(u"Cannot show Print Setup for WebBrowser control.");
        break;
    default:
        RunPageSetup();
        break;
    }
}
