// The find command end to end: the main window (offscreen) shows a text
// file; the find button opens the find dialog, which gets a word the file
// does not hold and is confirmed; the search runs under the progress window
// to the "not found" box. Its peer is the search engine alone
// (TVuStreamSearch::FindFirstMatch with the dialog's encoding and options)
// over the same file in the same run. The file is read once first so both
// find it in the page cache; each figure is the best of several runs, the
// two taking turns.
// Prints one "name: value unit" line per figure; the file is deleted.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "app/gui/FindDialog.h"
#include "app/gui/Form1.h"
#include "app/gui/SpeedButton.h"
#include "search/core/VuStreamSearch.h"
#include "viewer/gui/VuViewer.h"

namespace {

constexpr int kRuns = 3;
constexpr double kTarget = 0.8;  // the window's speed against the engine's
const char16_t kAbsent[] = u"senatorial";

// Lines of words over common letters, repeated to `bytes`.
bool WriteText(const std::string& path, int64_t bytes)
{
    static const char* const kWords[] = {"the", "stone", "rate", "of", "tension", "near", "east", "river",
                                         "line", "water", "north", "signal", "order", "light", "paper"};
    std::string block;
    unsigned seed = 12345;
    while (block.size() < (1u << 20)) {
        std::string line;
        for (int w = 0; w < 12; ++w) {
            seed = seed * 1103515245u + 12345u;
            line += kWords[(seed >> 16) % (sizeof kWords / sizeof *kWords)];
            line += ' ';
        }
        block += line + "\n";
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = true;
    for (int64_t written = 0; ok && written < bytes;) {
        const size_t n = size_t(std::min<int64_t>(int64_t(block.size()), bytes - written));
        ok = std::fwrite(block.data(), 1, n, f) == n;
        written += int64_t(n);
    }
    return std::fclose(f) == 0 && ok;
}

void ReadThrough(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return;
    static char buf[1 << 20];
    while (std::fread(buf, 1, sizeof buf, f) == sizeof buf) {
    }
    std::fclose(f);
}

// One find command over the window's file; seconds from confirming the
// dialog to the "not found" box, or a negative value when it went wrong.
double WindowFind(TForm1& form, TVuEncoding& encoding, TVuSearchOptions& options)
{
    QElapsedTimer clock;
    bool sawBox = false;
    double seconds = -1;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<TFindtextt*>(top); dialog && dialog->isVisible()) {
            dialog->texttofind->setText(QString::fromUtf16(kAbsent));
            encoding = dialog->Encoding();
            options = dialog->Options();
            clock.start();
            dialog->start->click();
        } else if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
            seconds = double(clock.nsecsElapsed()) / 1e9;
            sawBox = box->text().contains(QLatin1String("not found"), Qt::CaseInsensitive);
            box->accept();
        }
    });
    poll.start();
    form.ToolButton(QStringLiteral("btnfind"))->click();
    poll.stop();
    return sawBox ? seconds : -1;
}

double EngineFind(const std::string& path, TVuEncoding encoding, TVuSearchOptions options)
{
    TVuStreamSearch search;
    search.SetSourceFile(path);
    QElapsedTimer clock;
    clock.start();
    const bool found = search.FindFirstMatch(kAbsent, encoding, options, 0);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    return found ? -1 : seconds;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        std::string runtime = "/tmp/peekwell-find-bench-runtime-XXXXXX";
        if (::mkdtemp(runtime.data()))
            qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    }
    std::string base = std::getenv("PEEKWELL_BENCH_DIR") ? std::getenv("PEEKWELL_BENCH_DIR") : "/tmp";
    int64_t mib = 1024;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) == "--dir")
            base = argv[i + 1];
        else if (std::string(argv[i]) == "--mib")
            mib = std::max<int64_t>(1, std::atoll(argv[i + 1]));
    }
    QApplication app(argc, argv);

    std::string dir = base + "/peekwell-find-bench-XXXXXX";
    if (!::mkdtemp(dir.data())) {
        std::perror("find_bench: mkdtemp");
        return 1;
    }
    const std::string path = dir + "/big.log";
    const int64_t bytes = mib << 20;
    if (!WriteText(path, bytes)) {
        std::perror("find_bench: writing the file");
        return 1;
    }
    ReadThrough(path);

    int missed = 0;
    double window = 1e30, engine = 1e30;
    {
        TForm1Options o;
        o.appDir = QString::fromStdString(dir + "/app/");
        o.useCommandLine = false;
        TForm1 form(std::move(o));
        form.resize(1000, 700);
        form.show();
        QApplication::processEvents();
        if (!form.viewer->Open(QString::fromStdString(path))) {
            std::fprintf(stderr, "find_bench: the window did not open the file\n");
            return 1;
        }
        TVuEncoding encoding = vEncANSI;
        TVuSearchOptions options = 0;
        for (int run = 0; run < kRuns; ++run) {
            const double w = WindowFind(form, encoding, options);
            const double e = EngineFind(path, encoding, options);
            if (w < 0 || e < 0) {
                std::fprintf(stderr, "find_bench: a find did not end with \"not found\"\n");
                return 1;
            }
            window = std::min(window, w);
            engine = std::min(engine, e);
        }
    }
    const double gb = double(bytes) / 1e9;
    const double ratio = engine / window;
    std::printf("find_file_size: %lld MiB\n", static_cast<long long>(mib));
    std::printf("engine_find_speed: %.2f GB/s\n", gb / engine);
    std::printf("window_find_speed: %.2f GB/s\n", gb / window);
    std::printf("window_find_vs_engine: %.2f x\n", ratio);
    if (ratio < kTarget)
        ++missed;
    std::printf("targets_missed: %d count\n", missed);

    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return missed == 0 ? 0 : 1;
}
