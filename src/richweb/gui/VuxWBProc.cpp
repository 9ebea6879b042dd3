/*
 * Helpers that run a TVuWebBrowser from the viewer. They navigate to files or to a blank page and
 * wait for loading in a nested event loop. They also focus the page, print it, preview it, set up
 * pages and map the engine's zoom factor to five fixed levels. Most helpers first check
 * WebHasDocument and do nothing (or report true) when no ordinary page is loaded, so they are
 * harmless on an empty or PDF view. Error message boxes appear only when WebErrorsShown is set.
 */
#include "richweb/gui/VuxWBProc.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <QWebEnginePage>
#include <cmath>

#include "richweb/gui/WebView.h"
#include "text/core/VuxFileTests.h"
#include "text/gui/VuFileNames.h"

bool WebErrorsShown = false;

namespace {

// The zoom levels run from 0 to kWebZoomLevels - 1, with 1.0 at level 2.
constexpr double kZoomFactors[kWebZoomLevels] = {0.7, 0.85, 1.0, 1.2, 1.45};

void Failed(QWidget* owner, const char* text)
{
    if (WebErrorsShown)
        QMessageBox::critical(owner ? owner->window() : nullptr, QStringLiteral("Error"), QString::fromLatin1(text));
}

}  // namespace

double WebZoomFactor(int level)
{
    // Out-of-range levels are clamped: -1 gives 0.7 and 7 gives 1.45.
    return kZoomFactors[std::clamp(level, 0, kWebZoomLevels - 1)];
}

bool WebHasDocument(const TVuWebBrowser& browser)
{
    // A document counts only when the page exists, ReadyState() is 4, no PDF is shown and the page
    // has a URL.
    return browser.page() != nullptr && browser.ReadyState() == 4 && !browser.ShowsPdf() &&
           !browser.page()->url().isEmpty();
}

void WebWaitReady(TVuWebBrowser& browser)
{
    if (browser.ReadyState() == 4)
        return;
    QPointer<TVuWebBrowser> alive(&browser);
    QEventLoop loop;
    // The loop ends when loading completes, when the browser is destroyed or when the application
    // is quitting, so it can never outlive any of them.
    QObject::connect(&browser, &TVuWebBrowser::ReadyStateComplete, &loop, &QEventLoop::quit);
    QObject::connect(&browser, &QObject::destroyed, &loop, &QEventLoop::quit);
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // The loop is skipped when the browser is already gone, already ready or the application is
    // closing down.
    if (alive && alive->ReadyState() != 4 && !QCoreApplication::closingDown())
        loop.exec();
}

void WebNavigateBlank(TVuWebBrowser& browser)
{
    browser.Go(QUrl(QStringLiteral("about:blank")), QString(), false);
    WebWaitReady(browser);
    if (browser.page() == nullptr)
        Failed(&browser, "Cannot navigate to blank page in WebBrowser control.");
}

void WebNavigateFile(TVuWebBrowser& browser, const QString& fileName, bool wait)
{
    if (fileName.isEmpty()) {
        Failed(&browser, "Cannot navigate in WebBrowser control.");
        return;
    }
    // The URL holds the name's bytes percent-encoded: blanks, "#", "%" and
    // bytes that are not UTF-8 reach the engine exactly.
    const QFileInfo info(fileName);
    // The third argument is true for a name ending in "pdf", telling the browser to show the file
    // as PDF.
    browser.Go(FileNameUrl(info.absoluteFilePath()), info.absolutePath(),
               ExtensionInList(FileNameStdBytes(fileName), "pdf"));
    if (wait)
        WebWaitReady(browser);
}

void WebFocus(TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return;
    browser.setFocus();
    browser.page()->runJavaScript(QStringLiteral("window.focus();"));
}

void WebSetBorderNone(TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return;
    browser.page()->runJavaScript(QStringLiteral("if (document.body) document.body.style.borderStyle = 'none';"));
}

bool WebPrintTo(TVuWebBrowser& browser, QPrinter& printer)
{
    if (!WebHasDocument(browser))
        return false;
    // The engine prints asynchronously; the printer must stay until it is done.
    bool result = false;
    // `done` covers printFinished arriving during print() itself, before the loop would start.
    bool done = false;
    QEventLoop loop;
    const auto connection = QObject::connect(&browser, &QWebEngineView::printFinished, &loop, [&](bool ok) {
        result = ok;
        done = true;
        loop.quit();
    });
    // If the browser is destroyed mid-print, the loop ends and the result stays false.
    QObject::connect(&browser, &QObject::destroyed, &loop, &QEventLoop::quit);
    browser.print(&printer);
    if (!done)
        loop.exec();
    // The lambda refers to locals of this function, so it is disconnected before they go out of
    // scope.
    QObject::disconnect(connection);
    return result;
}

void WebPrint(TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return;
    QPrintDialog dialog(&browser.Printer(), &browser);
    // The browser's own printer carries the dialog's choices, so later prints reuse them.
    if (dialog.exec() == QDialog::Accepted)
        WebPrintTo(browser, browser.Printer());
}

bool WebPrintPreview(TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return true;
    QPrintPreviewDialog preview(&browser.Printer(), &browser);
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &browser,
                     [&browser](QPrinter* printer) { WebPrintTo(browser, *printer); });
    preview.exec();
    return true;
}

bool WebPageSetup(TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return true;
    QPageSetupDialog dialog(&browser.Printer(), &browser);
    dialog.exec();
    return true;
}

void WebClearSelection(TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return;
    browser.page()->triggerAction(QWebEnginePage::Unselect);
}

int WebGetZoom(const TVuWebBrowser& browser)
{
    if (!WebHasDocument(browser))
        return 0;
    const double factor = browser.zoomFactor();
    int best = 0;
    // The level nearest the current factor wins, with ties going to the lower level; for example,
    // a factor of 1.3 is 0.1 from 1.2 and 0.15 from 1.45, giving level 3.
    for (int i = 1; i < kWebZoomLevels; ++i)
        if (std::abs(kZoomFactors[i] - factor) < std::abs(kZoomFactors[best] - factor))
            best = i;
    return best;
}

void WebSetZoom(TVuWebBrowser& browser, int level)
{
    if (!WebHasDocument(browser))
        return;
    browser.setZoomFactor(WebZoomFactor(level));
}

void WebZoomStep(TVuWebBrowser& browser, bool larger)
{
    // Without a document, WebGetZoom gives 0 and WebSetZoom returns early, so nothing changes. At
    // either end of the levels the step is ignored.
    const int level = WebGetZoom(browser);
    if (larger && level < kWebZoomLevels - 1)
        WebSetZoom(browser, level + 1);
    else if (!larger && level > 0)
        WebSetZoom(browser, level - 1);
}
