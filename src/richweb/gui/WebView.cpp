/*
 * Builds the viewer's web view on a private engine profile kept in memory, whose interceptor
 * limits loads to one folder while downloads are cancelled and clicked links go to the desktop.
 * Each navigation stores the requested URL and sets the ready state to 1; the loadingChanged
 * handler sets it back to 4 and fires the completion signal and callbacks. Office files go through
 * a converter whose Finished handler shows the PDF or a message, while a progress dialog lets the
 * user cancel.
 */
#include "richweb/gui/WebView.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <unistd.h>

#include "richweb/gui/OfficeConverter.h"
#include "richweb/gui/VuxWBProc.h"
#include "richweb/gui/WebGuard.h"
#include "text/gui/VuxShellOpen.h"

void PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The variable is set only when unset, so a value the user gave stays.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

TVuWebBrowser::TVuWebBrowser(QWidget* parent) : QWebEngineView(parent), printer_(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("webbrowser"));
    // No storage name: the profile lives in memory only, so viewing a page
    // leaves no cookies or cache behind.
    profile_ = new QWebEngineProfile(this);
    // The guard is a child of the profile and goes away with it.
    guard_ = new TWebGuard(profile_);
    profile_->setUrlRequestInterceptor(guard_);
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Every download the page asks for is cancelled at once.
    connect(profile_, &QWebEngineProfile::downloadRequested, this, [](QWebEngineDownloadRequest* download) {
        download->cancel();
    });
    page_ = new TWebGuardPage(profile_, this);
    // Clicked links and windows a link asks for both reach the desktop through this callback.
    page_->OnExternalLink = [this](const QUrl& url) { ShellOpen(url.toString(), this); };
    QWebEngineSettings* s = page_->settings();
    s->setAttribute(QWebEngineSettings::PluginsEnabled, true);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    // Pages may load file: URLs; the guard then narrows them to the allowed folder.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    setPage(page_);
    connect(page_, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        // Only the start of a load is passed over: a failed or stopped load also sets 4, so a wait
        // for it does not hang.
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus)
            return;
        // Fragments are ignored, so a load of page.html#part counts for a request of page.html.
        // With no URL requested (a message page), any finished load counts.
        if (!requested_.isEmpty() &&
            info.url().adjusted(QUrl::RemoveFragment) != requested_.adjusted(QUrl::RemoveFragment))
            return;  // a load the newest navigation has replaced
        readyState_ = 4;
        emit ReadyStateComplete();
        if (OnNavigateComplete)
            OnNavigateComplete();
        if (OnDocumentComplete)
            OnDocumentComplete();
    });
}

TVuWebBrowser::~TVuWebBrowser()
{
    if (converter_)
        converter_->Cancel();
    // The page must go before the profile it was made with.
    setPage(nullptr);
    // Deleting both here fixes the order rather than leaving it to the destruction of the widget's
    // children.
    delete page_;
    page_ = nullptr;
    delete profile_;
}

void TVuWebBrowser::Go(const QUrl& url, const QString& allowedFolder, bool pdf)
{
    // The folder is set before load so the first request is already judged against it.
    guard_->SetAllowedFolder(allowedFolder);
    requested_ = url;
    pdf_ = pdf;
    readyState_ = 1;
    page_->load(url);
}

void TVuWebBrowser::ShowMessage(const QString& message)
{
    // An empty folder lets the message page load no file at all.
    guard_->SetAllowedFolder(QString());
    requested_ = QUrl();
    pdf_ = false;
    readyState_ = 1;
    // Escaping keeps the message's own < and & from being read as markup.
    page_->setHtml(QStringLiteral("<html><body style=\"font-family: sans-serif; margin: 2em\"><p>%1</p></body></html>")
                       .arg(message.toHtmlEscaped()));
}

void TVuWebBrowser::Navigate(const QString& fileName, bool wait)
{
    if (converter_)
        converter_->Cancel();
    if (IsOfficeFile(fileName))
        ConvertAndShow(fileName, wait);
    else
        WebNavigateFile(*this, fileName, wait);
}

void TVuWebBrowser::ConvertAndShow(const QString& fileName, bool wait)
{
    // pdf_ is set after the navigation call, so it is the last value written.
    const QString cached = TOfficeConverter::CachedPdf(fileName);
    if (!cached.isEmpty()) {
        WebNavigateFile(*this, cached, wait);
        pdf_ = true;
        return;
    }
    if (TOfficeConverter::Program().isEmpty()) {
        ShowMessage(TOfficeConverter::MissingMessage());
        // With wait, the caller returns only after the message page is complete.
        if (wait)
            WebWaitReady(*this);
        return;
    }
    // Made and connected once; later conversions reuse it with the same handler.
    if (!converter_) {
        converter_ = std::make_unique<TOfficeConverter>();
        connect(converter_.get(), &TOfficeConverter::Finished, this, [this](bool ok, const QString& result) {
            if (progress_) {
                progress_->hide();
                progress_->deleteLater();
                progress_ = nullptr;
            }
            if (ok) {
                // Navigated without waiting: the waiting caller, if any, is still running the
                // event loop in WebWaitReady.
                WebNavigateFile(*this, result, false);
                pdf_ = true;
            } else {
                ShowMessage(result);
            }
        });
    }
    if (!converter_->Start(fileName)) {
        ShowMessage(TOfficeConverter::CannotConvertMessage(fileName));
        return;
    }
    // Nothing is complete until the PDF has been made and shown.
    readyState_ = 1;
    requested_ = QUrl();
    pdf_ = true;
    progress_ = new QProgressDialog(TOfficeConverter::ConvertingMessage(QFileInfo(fileName).fileName()),
                                    TOfficeConverter::CancelCaption(), 0, 0, this);
    progress_->setWindowTitle(QStringLiteral("Peekwell"));
    progress_->setWindowModality(Qt::WindowModal);
    // The dialog appears only if the conversion runs longer than 400 ms.
    progress_->setMinimumDuration(400);
    connect(progress_, &QProgressDialog::canceled, this, [this] {
        if (converter_)
            converter_->Cancel();
        if (progress_) {
            progress_->deleteLater();
            progress_ = nullptr;
        }
        // The blank page's load completes the ready state, so a wait in progress ends.
        WebNavigateBlank(*this);
    });
    if (wait)
        WebWaitReady(*this);
}

void TVuWebBrowser::Blank()
{
    if (converter_)
        converter_->Cancel();
    // The dialog is scheduled for deletion and forgotten at once.
    if (progress_) {
        progress_->deleteLater();
        progress_ = nullptr;
    }
    WebNavigateBlank(*this);
}

// Each of these forwards to the matching helper of VuxWBProc.h.
void TVuWebBrowser::RemoveBorder() { WebSetBorderNone(*this); }
void TVuWebBrowser::FocusDocument() { WebFocus(*this); }
void TVuWebBrowser::ClearSelection() { WebClearSelection(*this); }
void TVuWebBrowser::Zoom(bool in) { WebZoomStep(*this, in); }
void TVuWebBrowser::Print() { WebPrint(*this); }
bool TVuWebBrowser::PrintPreview() { return WebPrintPreview(*this); }
bool TVuWebBrowser::PageSetup() { return WebPageSetup(*this); }

std::unique_ptr<TVuWebView> MakeWebView(QWidget* parent)
{
    return std::make_unique<TVuWebBrowser>(parent);
}
