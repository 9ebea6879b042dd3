// The web document view: navigation with the path kept, unloading, zoom
// levels, operations without an HTML document, the network block, printing
// to PDF and office files through LibreOffice. The engine starts once for
// the whole executable, so related checks share a test.
#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <filesystem>
#include <fstream>

#include "richweb/gui/OfficeConverter.h"
#include "richweb/gui/VuxWBProc.h"
#include "richweb/gui/WebGuard.h"
#include "richweb/gui/WebView.h"
#include "text/gui/VuFileNames.h"
#include "support/GuiWait.h"

namespace {

// Each test gets a fresh temporary folder and a shown 640x480 browser; members are destroyed in
// reverse order, so the browser goes before the folder holding the files it loaded.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, which matters because every
        // file the tests load is written into this folder.
        ASSERT_TRUE(dir_.isValid());
        browser_.resize(640, 480);
        browser_.show();
    }

    // Writes the bytes at a name relative to the temporary folder, first creating any subfolders
    // it names (e.g. "site/inside.png" creates "site"), and returns the full path; a failed open
    // records a failure but the path is still returned.
    QString Make(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Runs the script in the page and blocks in a local event loop until the result callback or a
    // 10-second timer quits it; after a timeout the QVariant stays invalid, so toInt() reads 0 and
    // toString() reads empty.
    QVariant Js(const QString& script)
    {
        QVariant result;
        QEventLoop loop;
        browser_.page()->runJavaScript(script, [&](const QVariant& v) {
            result = v;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        return result;
    }

    QTemporaryDir dir_;
    TVuWebBrowser browser_;
};

TEST_F(WebViewTest, NavigatesByPathUnloadsToBlankAndZoomsInFiveLevels)
{
    // The space and the '#' would change meaning in a URL ('#' starts a fragment), so the later
    // check that the requested URL turns back into this exact path shows the path survives
    // navigation.
    const QString path = Make(QStringLiteral("a folder/page with blanks #1.html"),
                              "<html><head><title>loaded</title></head><body>Hello</body></html>");
    WebNavigateFile(browser_, path, true);
    // The test expects the load to be complete as soon as the call returns, with no further
    // waiting.
    EXPECT_EQ(browser_.ReadyState(), 4);
    EXPECT_EQ(browser_.RequestedUrl().toLocalFile(), path);
    EXPECT_EQ(browser_.page()->title(), QStringLiteral("loaded"));
    EXPECT_TRUE(WebHasDocument(browser_));

    // The view starts at level 2; three steps up end at 4 rather than 5 and six steps down end at
    // 0, so the levels run 0 to 4 and a step past either end stays put.
    EXPECT_EQ(WebGetZoom(browser_), 2);
    for (int i = 0; i < 3; ++i)
        WebZoomStep(browser_, true);
    EXPECT_EQ(WebGetZoom(browser_), 4);
    EXPECT_DOUBLE_EQ(browser_.zoomFactor(), WebZoomFactor(4));
    for (int i = 0; i < 6; ++i)
        WebZoomStep(browser_, false);
    EXPECT_EQ(WebGetZoom(browser_), 0);
    EXPECT_DOUBLE_EQ(browser_.zoomFactor(), WebZoomFactor(0));
    // Puts the starting level back before printing.
    WebSetZoom(browser_, 2);

    // Printing to a PDF file through the engine.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir_.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(WebPrintTo(browser_, printer));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // Only the header is read, so this shows the engine wrote a PDF file, not what its pages hold.
    EXPECT_TRUE(out.read(5) == "%PDF-");

    browser_.Blank();
    EXPECT_EQ(browser_.ReadyState(), 4);
    EXPECT_EQ(browser_.page()->url(), QUrl(QStringLiteral("about:blank")));
}

TEST_F(WebViewTest, PdfIsNoHtmlDocumentSoDocumentOperationsDoNothing)
{
    const QString pdf = dir_.filePath(QStringLiteral("doc.pdf"));
    {
        // Writer and painter sit in their own scope so the PDF is finished and closed when they
        // are destroyed, before the view opens it.
        QPdfWriter writer(pdf);
        QPainter painter(&writer);
        painter.drawText(100, 100, QStringLiteral("a PDF page"));
    }
    WebNavigateFile(browser_, pdf, true);
    EXPECT_EQ(browser_.ReadyState(), 4);
    EXPECT_TRUE(browser_.ShowsPdf());
    EXPECT_FALSE(WebHasDocument(browser_));
    // With only a PDF shown, a zoom step must leave the factor unchanged and the level reads 0.
    const double factor = browser_.zoomFactor();
    WebZoomStep(browser_, true);
    EXPECT_EQ(browser_.zoomFactor(), factor);
    EXPECT_EQ(WebGetZoom(browser_), 0);
    QPrinter printer;
    EXPECT_FALSE(WebPrintTo(browser_, printer));
    // No dialog comes up: these return at once.
    EXPECT_TRUE(WebPrintPreview(browser_));
    EXPECT_TRUE(WebPageSetup(browser_));
    // These calls are checked only for returning without a crash or a dialog while no HTML
    // document is loaded.
    WebFocus(browser_);
    WebSetBorderNone(browser_);
    WebClearSelection(browser_);
    WebPrint(browser_);
}

TEST_F(WebViewTest, PageReachesNeitherTheNetworkNorFilesOutsideItsFolder)
{
    // A local listener on a free port: any request from the page would arrive here as a pending
    // connection.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    // The same image bytes are written both inside "site" and beside it, so only the location
    // decides whether the image loads.
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001249444154789c63f8cfc0c000c20cff8100"
        "001fee05fb0bd9688b0000000049454e44ae426082");
    const QString outside = Make(QStringLiteral("outside.png"), png);
    Make(QStringLiteral("site/inside.png"), png);
    // The page asks for a remote image and a fetch from the listener, the outside image by an
    // absolute file URL, and the inside image by a relative name.
    const QString page = Make(
        QStringLiteral("site/page.html"),
        QStringLiteral("<html><body><img id='remote' src='http://127.0.0.1:%1/x.png'>"
                       "<img id='outside' src='%2'><img id='inside' src='inside.png'>"
                       "<a id='link' href='https://example.org/away'>away</a>"
                       "<script>fetch('http://127.0.0.1:%1/data').catch(function(){});</script></body></html>")
            .arg(server.serverPort())
            .arg(QUrl::fromLocalFile(outside).toString())
            .toUtf8());
    WebNavigateFile(browser_, page, true);
    // A short pause lets the refused and allowed loads finish before their sizes are read.
    QTest::qWait(300);
    // A natural width of 2 shows the inside image was decoded; 0 for the other two shows they
    // never loaded.
    EXPECT_EQ(Js(QStringLiteral("document.getElementById('inside').naturalWidth")).toInt(), 2);
    EXPECT_EQ(Js(QStringLiteral("document.getElementById('outside').naturalWidth")).toInt(), 0);
    EXPECT_EQ(Js(QStringLiteral("document.getElementById('remote').naturalWidth")).toInt(), 0);
    EXPECT_FALSE(server.hasPendingConnections());

    // A link the user follows goes to the desktop's browser; the page stays.
    QList<QUrl> opened;
    // The cast relies on the browser's page being a TWebGuardPage; the hook is set after loading,
    // so only the click below reaches it.
    static_cast<TWebGuardPage*>(browser_.page())->OnExternalLink = [&](const QUrl& url) { opened << url; };
    Js(QStringLiteral("document.getElementById('link').click()"));
    PW_WAIT_EQ_MS(opened.size(), 1, 5000);
    EXPECT_EQ(opened.value(0), QUrl(QStringLiteral("https://example.org/away")));
    // A further pause shows the click did not take the view away from the page.
    QTest::qWait(200);
    EXPECT_EQ(browser_.page()->url().toLocalFile(), page);
    // The guard keeps the URLs it turned down; joined into one string, the list is printed if the
    // outside image is not in it.
    const QString refused = browser_.Guard().Refused().join(QLatin1Char(' '));
    EXPECT_TRUE(refused.contains(QStringLiteral("outside.png"))) << refused.toStdString();

    // A separate guard checks the rules directly: a ".." path leaving the allowed folder, a
    // non-web scheme and a local http address are refused, while a file inside the folder and a
    // data URL pass.
    TWebGuard guard;
    guard.SetAllowedFolder(dir_.filePath(QStringLiteral("site")));
    EXPECT_FALSE(guard.Allows(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("site/../outside.png")))));
    EXPECT_FALSE(guard.Allows(QUrl(QStringLiteral("ftp://example.org/x"))));
    EXPECT_FALSE(guard.Allows(QUrl(QStringLiteral("http://127.0.0.1/x"))));
    EXPECT_TRUE(guard.Allows(QUrl::fromLocalFile(dir_.filePath(QStringLiteral("site/inside.png")))));
    EXPECT_TRUE(guard.Allows(QUrl(QStringLiteral("data:text/plain,x"))));
}

// A page whose folder and name are not UTF-8 is shown with what its folder
// holds, and its folder is still the only one it may read.
TEST_F(WebViewTest, APageNamedInBytesThatAreNotUtf8LoadsFromItsOwnFolder)
{
    const std::string site = (dir_.path() + QStringLiteral("/site")).toStdString() + "\xFF";
    std::filesystem::create_directories(site);
    const QByteArray png = QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a730000001249444154789c63f8cfc0c000c20cff8100"
        "001fee05fb0bd9688b0000000049454e44ae426082");
    // The files are made through std::ofstream with their raw byte names, so no QString conversion
    // takes part in creating them.
    std::ofstream(site + "/in\xFE.png", std::ios::binary) << png.toStdString();
    std::ofstream(site + "/page\xFE.html", std::ios::binary)
        << "<html><body><p id='t'>bytes</p><img id='inside' src='in%FE.png'></body></html>";
    const QString page = FileNameFromBytes(site + "/page\xFE.html");
    WebNavigateFile(browser_, page, true);
    QTest::qWait(300);
    EXPECT_EQ(Js(QStringLiteral("document.getElementById('t').innerText")).toString(), QStringLiteral("bytes"));
    EXPECT_EQ(Js(QStringLiteral("document.getElementById('inside').naturalWidth")).toInt(), 2);

    TWebGuard guard;
    guard.SetAllowedFolder(FileNameFromBytes(site));
    EXPECT_TRUE(guard.Allows(FileNameUrl(FileNameFromBytes(site + "/in\xFE.png"))));
    // A ".." after the non-UTF-8 folder still counts as leaving it.
    EXPECT_FALSE(guard.Allows(FileNameUrl(FileNameFromBytes(site + "/../outside.png"))));
}

TEST_F(WebViewTest, OfficeFilesConvertOnceAndTellWhenLibreOfficeIsMissing)
{
    QTemporaryDir cache;
    // The old value is kept so it can be restored at the end; the new one sends converted PDFs
    // into a temporary cache checked below.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
    // LibreOffice reads a Word file by its content; rich text is the
    // smallest such content to write here.
    const QString doc = Make(QStringLiteral("letter one.doc"), R"({\rtf1 An office letter\par})");

    // Pointing the converter at a program that does not exist makes conversion fail, and the page
    // must then show text naming libreoffice-writer-nogui.
    qputenv("PEEKWELL_SOFFICE", "/nonexistent/soffice");
    browser_.Navigate(doc, true);
    EXPECT_TRUE(Js(QStringLiteral("document.body.innerText")).toString().contains(QStringLiteral("libreoffice-writer-nogui")));
    qunsetenv("PEEKWELL_SOFFICE");

    // An empty program means no LibreOffice was found, and everything after this needs a real
    // conversion.
    if (TOfficeConverter::Program().isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    // Before the first conversion the cache has no PDF for this file.
    EXPECT_TRUE(TOfficeConverter::CachedPdf(doc).isEmpty());
    browser_.Navigate(doc, true);
    const QString pdf = TOfficeConverter::CachedPdf(doc);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.startsWith(cache.path() + QStringLiteral("/peekwell/office/")));
    EXPECT_EQ(browser_.RequestedUrl().toLocalFile(), pdf);
    EXPECT_TRUE(browser_.ShowsPdf());

    browser_.Blank();
    // The second navigation must reuse the cached PDF, so the converter either was never made or
    // is idle.
    browser_.Navigate(doc, false);  // from the cache: nothing to convert
    EXPECT_EQ(browser_.RequestedUrl().toLocalFile(), pdf);
    EXPECT_TRUE(browser_.Converter() == nullptr || !browser_.Converter()->Running());
    WebWaitReady(browser_);

    // A name that is not UTF-8 converts too (LibreOffice gets a link to it).
    const std::string foreign = dir_.filePath(QStringLiteral("letter")).toStdString() + "\xE9.doc";
    std::ofstream(foreign, std::ios::binary) << R"({\rtf1 Another letter\par})";
    const QString foreignDoc = FileNameFromBytes(foreign);
    // A second name that is not UTF-8 must give a cached PDF of its own, distinct from the first.
    browser_.Navigate(foreignDoc, true);
    const QString foreignPdf = TOfficeConverter::CachedPdf(foreignDoc);
    ASSERT_FALSE(foreignPdf.isEmpty());
    EXPECT_NE(foreignPdf, pdf);
    EXPECT_TRUE(browser_.ShowsPdf());
    if (oldCache.isEmpty())
        qunsetenv("XDG_CACHE_HOME");
    else
        qputenv("XDG_CACHE_HOME", oldCache);
}

}  // namespace
