// Rich text and web documents opened in the viewer as the user opens them:
// RTF to first screen against LibreOffice converting the same file, an HTML
// page to document complete, a PDF to its first page, and an office file
// converted once and then shown from the cache. The files are generated.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTextDocument>
#include <cstdio>
#include <string>

#include "richweb/gui/OfficeConverter.h"
#include "richweb/gui/VuxREUrl.h"
#include "richweb/gui/WebView.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"

namespace {

// An RTF of formatted paragraphs, a table every 20 paragraphs and a link in
// every 10th, about `bytes` long.
QByteArray MakeRtf(qint64 bytes)
{
    // Declares two fonts and a colour table. Index 0 is the default colour, so \cf1 is the red and
    // \cf2 the blue used below.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}\n";
    // The loop stops only after the size passes `bytes`, so the output runs over by up to one
    // paragraph and a table. The extra room covers that.
    out.reserve(bytes + 4096);
    for (int i = 0; out.size() < bytes; ++i) {
        out += "\\pard\\sa120\\f1\\fs24 Paragraph " + QByteArray::number(i) +
               " with {\\b bold words}, {\\i italic words}, {\\cf1 coloured text} and plain text that runs on for "
               "a while so that the line wraps in the window: caf\\'e9, na\\'efve, \\u8364?.";
        // Paragraphs 0, 10, 20 and so on get a field hyperlink and a bare URL.
        if (i % 10 == 0)
            out += " See {\\field{\\*\\fldinst HYPERLINK \"https://example.org/p" + QByteArray::number(i) +
                   "\"}{\\fldrslt{\\ul\\cf2 the page}}} or http://www.example.com/" + QByteArray::number(i) + ".";
        out += "\\par\n";
        // After paragraphs 19, 39 and so on comes a 3 x 3 table. Its cell right edges are at 2000,
        // 4000 and 6000 twips.
        if (i % 20 == 19) {
            for (int r = 0; r < 3; ++r) {
                out += "\\trowd\\cellx2000\\cellx4000\\cellx6000";
                for (int c = 0; c < 3; ++c)
                    out += "\\pard\\intbl R" + QByteArray::number(r) + "C" + QByteArray::number(c) + "\\cell";
                out += "\\row\n";
            }
        }
    }
    // Closes the group opened by {\rtf1.
    out += "}";
    return out;
}

QByteArray MakeHtml(qint64 bytes)
{
    QByteArray out = "<html><head><title>bench</title></head><body>\n";
    // The size is checked before each paragraph, so the page ends slightly above `bytes` plus the
    // closing tags.
    for (int i = 0; out.size() < bytes; ++i)
        out += "<p>Paragraph " + QByteArray::number(i) +
               " with <b>bold</b>, <i>italic</i> and <a href='https://example.org/'>a link</a> and enough plain "
               "text to wrap in the window.</p>\n";
    out += "</body></html>";
    return out;
}

bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // True only when the file opened and every byte was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void MakePdf(const QString& path, int pages)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    for (int p = 0; p < pages; ++p) {
        // The writer starts on a page, so a new one is needed only from the second page on.
        if (p > 0)
            writer.newPage();
        for (int line = 0; line < 40; ++line)
            painter.drawText(200, 300 + line * 250, QStringLiteral("Page %1, line %2 of a generated PDF.").arg(p + 1).arg(line + 1));
    }
}

// Milliseconds from asking the viewer to open `path` until it has painted.
double OpenMs(TVuViewer& viewer, const QString& path)
{
    // Shows nothing first, and lets the events settle, so the timer never includes closing the
    // previous file.
    viewer.Open(QString());  // start from nothing shown
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    viewer.Open(path);
    // The first screen is drawn here, synchronously; a large rich text
    // file's remaining paragraphs go in later from the event loop.
    viewer.repaint();
    // The rich text widget is painted on its own as well. repaint() paints at once, so the time
    // covers the first screen.
    if (auto* rich = viewer.RichTextView())
        rich->Widget()->repaint();
    return t.nsecsElapsed() / 1e6;
}

// The lowest of `runs` calls. Warm-up opens are made separately by the callers.
double Best(int runs, const std::function<double()>& f)
{
    double best = 1e18;
    for (int i = 0; i < runs; ++i)
        best = std::min(best, f());
    return best;
}

// Times the whole LibreOffice run, waiting up to 600000 ms (10 minutes).
double PeerMs(const QStringList& args)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(TOfficeConverter::Program(), args);
    p.waitForFinished(600000);
    return t.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    // Line buffering gets each figure out as it is printed, even through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString base = qEnvironmentVariableIsEmpty("PEEKWELL_BENCH_DIR") ? QStringLiteral("/tmp") : qEnvironmentVariable("PEEKWELL_BENCH_DIR");
    // --dir overrides PEEKWELL_BENCH_DIR. The loop stops one short of argc, so --dir always has a
    // value after it.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--dir")
            base = QString::fromLocal8Bit(argv[i + 1]);
    // The process id keeps concurrent runs in separate folders.
    const QString dir = base + QStringLiteral("/peekwell-richweb-bench-") + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir + QStringLiteral("/cache"));
    QDir().mkpath(dir + QStringLiteral("/runtime"));
    // XDG_RUNTIME_DIR must be owned by the user and accessible only to them, hence owner-only
    // permissions.
    QFile::setPermissions(dir + QStringLiteral("/runtime"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", (dir + QStringLiteral("/runtime")).toLocal8Bit());
    // Points the XDG cache into the bench folder, which is removed at the end unless
    // PEEKWELL_BENCH_KEEP is set.
    qputenv("XDG_CACHE_HOME", (dir + QStringLiteral("/cache")).toLocal8Bit());
    PrepareWebEngine();
    QApplication app(argc, argv);

    const QString rtf2 = dir + QStringLiteral("/two.rtf");
    const QString rtf20 = dir + QStringLiteral("/twenty.rtf");
    const QString html = dir + QStringLiteral("/page.html");
    const QString pdf = dir + QStringLiteral("/hundred.pdf");
    const QString odtSource = dir + QStringLiteral("/office.rtf");
    // 2 << 20 is 2 MiB and 20 << 20 is 20 MiB of RTF; 5 << 20 is 5 MiB of HTML.
    if (!Write(rtf2, MakeRtf(2 << 20)) || !Write(rtf20, MakeRtf(20 << 20)) || !Write(html, MakeHtml(5 << 20))) {
        std::fprintf(stderr, "richweb_bench: cannot write the files in %s\n", qPrintable(dir));
        return 1;
    }
    MakePdf(pdf, 100);
    // 20 pages of text for LibreOffice to turn into an .odt.
    QByteArray office = "{\\rtf1\\ansi ";
    // 20 pages of 30 paragraphs each, separated by \page breaks.
    for (int p = 0; p < 20; ++p) {
        for (int l = 0; l < 30; ++l)
            office += "Page " + QByteArray::number(p + 1) + ", paragraph " + QByteArray::number(l + 1) + " of the office document.\\par ";
        office += "\\page ";
    }
    office += "}";
    Write(odtSource, office);
    const bool haveOffice = !TOfficeConverter::Program().isEmpty();
    // A LibreOffice profile inside the bench folder, so runs neither read nor change the user's
    // profile.
    const QString profile = QStringLiteral("-env:UserInstallation=file://") + dir + QStringLiteral("/lo-profile");
    // The conversion writes office.odt into dir. The later open checks that it exists.
    if (haveOffice)
        QProcess::execute(TOfficeConverter::Program(), {QStringLiteral("--headless"), profile, QStringLiteral("--convert-to"),
                                                        QStringLiteral("odt"), QStringLiteral("--outdir"), dir, odtSource});
    const QString odt = dir + QStringLiteral("/office.odt");

    ResetExtensionLists();
    TVuSubViewMakers makers;
    makers.richText = MakeRichTextView;
    makers.web = MakeWebView;
    SetViewerSubViewMakers(makers);
    TVuViewer viewer;
    viewer.resize(1000, 750);
    viewer.SetWebWaitForNavigate(true);
    viewer.show();
    (void)QTest::qWaitForWindowExposed(&viewer);

    int missed = 0;
    // The first open is not counted.
    OpenMs(viewer, rtf2);  // warm the fonts and the file cache
    const double rtf2Ms = Best(3, [&] { return OpenMs(viewer, rtf2); });
    const double rtf20Ms = Best(2, [&] { return OpenMs(viewer, rtf20); });
    std::printf("rtf_2mb_first_screen: %.1f ms\n", rtf2Ms);
    std::printf("rtf_20mb_first_screen: %.1f ms\n", rtf20Ms);
    // The 20 MiB file misses its target when its first screen takes more than 1500 ms.
    missed += rtf20Ms > 1500;
    if (haveOffice) {
        const QStringList args = {QStringLiteral("--headless"), profile, QStringLiteral("--convert-to"), QStringLiteral("html"),
                                  QStringLiteral("--outdir"), dir + QStringLiteral("/peer"), rtf2};
        // This first conversion is not counted.
        PeerMs(args);  // LibreOffice's own profile and caches settle first
        const double peer = Best(2, [&] { return PeerMs(args); });
        std::printf("soffice_rtf_2mb_to_html: %.1f ms\n", peer);
        std::printf("rtf_2mb_vs_soffice: %.2f x\n", peer / rtf2Ms);
        // Missed unless LibreOffice takes at least ten times as long: viewer 80 ms against peer
        // 600 ms is 7.5 x, a miss.
        missed += peer / rtf2Ms < 10;
    } else {
        std::printf("soffice_missing: 1 count\n");
        // Without LibreOffice the comparison counts one miss, and the office file step below is
        // skipped.
        ++missed;
    }

    OpenMs(viewer, html);
    const double htmlMs = Best(3, [&] { return OpenMs(viewer, html); });
    std::printf("html_5mb_document_complete: %.1f ms\n", htmlMs);
    OpenMs(viewer, pdf);
    const double pdfMs = Best(3, [&] { return OpenMs(viewer, pdf); });
    std::printf("pdf_100_pages_open: %.1f ms\n", pdfMs);

    // The first open includes the conversion. The best later open must be within 1.2 times the PDF
    // open.
    if (haveOffice && QFileInfo::exists(odt)) {
        const double first = OpenMs(viewer, odt);
        const double second = Best(3, [&] { return OpenMs(viewer, odt); });
        std::printf("odt_20_pages_first_open: %.1f ms\n", first);
        std::printf("odt_20_pages_cached_open: %.1f ms\n", second);
        std::printf("odt_cached_vs_pdf: %.2f x\n", second / pdfMs);
        missed += second / pdfMs > 1.2;
    }
    std::printf("targets_missed: %d count\n", missed);
    viewer.Open(QString());
    SetViewerSubViewMakers({});
    if (!qEnvironmentVariableIsSet("PEEKWELL_BENCH_KEEP"))
        QDir(dir).removeRecursively();
    // Missed targets exit with 2.
    return missed == 0 ? 0 : 2;
}
