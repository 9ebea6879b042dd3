// TVuWebBrowser: the viewer's web document view (vmodeWeb) over
// QWebEngineView. Web pages show as the engine draws them, PDF files in its
// own PDF viewer, office documents as the PDF LibreOffice makes of them
// (see OfficeConverter.h). Each browser has a private profile kept in
// memory: the page may load files of its own folder only, downloads are
// refused, and a link the user clicks opens in the desktop's browser.
#pragma once

#include <QPrinter>
#include <QUrl>
#include <QWebEngineView>
#include <memory>

#include "viewer/gui/VuSubViews.h"

class QProgressDialog;
class QWebEngineProfile;
class TOfficeConverter;
class TWebGuard;
class TWebGuardPage;

// Prepares the process for the web engine; call before QApplication is
// created. Shares OpenGL contexts as the engine asks, and turns the
// engine's sandbox off when running as root, where it cannot start.
void PrepareWebEngine();

class TVuWebBrowser : public QWebEngineView, public TVuWebView {
    Q_OBJECT

public:
    explicit TVuWebBrowser(QWidget* parent = nullptr);
    ~TVuWebBrowser() override;

    // --- TVuWebView ---
    QWidget* Widget() override { return this; }
    void Navigate(const QString& fileName, bool wait) override;
    void Blank() override;
    void RemoveBorder() override;
    void FocusDocument() override;
    void ClearSelection() override;
    void Zoom(bool in) override;
    void Print() override;
    bool PrintPreview() override;
    bool PageSetup() override;

    // The engine's ready state as the helpers see it: 4 once the document
    // last navigated to is complete, 1 while it loads.
    int ReadyState() const { return readyState_; }
    // The URL last navigated to.
    QUrl RequestedUrl() const { return requested_; }
    // Starts loading `url`, the folder `allowedFolder` open to the page;
    // `pdf` says the engine's PDF viewer will show it (no HTML document).
    void Go(const QUrl& url, const QString& allowedFolder, bool pdf);
    // True while the document shown (or loading) is a PDF.
    bool ShowsPdf() const { return pdf_; }

    TWebGuard& Guard() { return *guard_; }
    // The printer the page set-up dialog configures and printing uses.
    QPrinter& Printer() { return printer_; }

    // Shows `message` as the page (an office file that could not be shown).
    void ShowMessage(const QString& message);

    // The office conversion running now, or nullptr.
    TOfficeConverter* Converter() const { return converter_.get(); }

signals:
    // The document last navigated to is complete.
    void ReadyStateComplete();

private:
    void ConvertAndShow(const QString& fileName, bool wait);

    std::unique_ptr<TOfficeConverter> converter_;
    QProgressDialog* progress_ = nullptr;
    TWebGuard* guard_ = nullptr;
    TWebGuardPage* page_ = nullptr;
    QWebEngineProfile* profile_ = nullptr;
    int readyState_ = 4;
    bool pdf_ = false;
    QUrl requested_;
    QPrinter printer_;
};

// The maker the application registers for the viewer's web view.
std::unique_ptr<TVuWebView> MakeWebView(QWidget* parent);
