// Opening benchmark of the main window: a click on a 10 GiB sparse file in
// the file list must show its first screen having read no more of the file
// than the text view's buffer (and the detection's sample of its start).
//
// The main window runs offscreen. Its list shows a folder with the 10 GiB
// file and its peer, a 1 MiB file with the same first megabyte; each click
// goes through the list's click handler, openfile, the viewer's Open with
// the mode detection, and the text view's first drawing. The bytes the
// process reads meanwhile are taken from /proc/self/io (rchar: every read
// of every thread), the view's own reads from its buffer counter. The two
// files are clicked in turn several times; the times are the best of the
// runs, the bytes those of the first click on each file.
// Prints one "name: value unit" line per figure; the files are deleted.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QListView>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "app/gui/Form1.h"
#include "app/gui/FolderListModel.h"
#include "app/gui/ShellListView.h"
#include "app/gui/ThumbnailModel.h"
#include "binhex/gui/VuBinHex.h"
#include "viewer/core/VuDetect.h"
#include "viewer/gui/VuViewer.h"

namespace {

constexpr int64_t kBigSize = 10LL << 30;
constexpr int64_t kHeadSize = 1 << 20;
constexpr int kRuns = 5;

int64_t ProcessBytesRead()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    int64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return -1;
}

// Lines of words: the head of both files.
std::string Head()
{
    std::string s;
    s.reserve(kHeadSize + 100);
    for (int line = 1; int64_t(s.size()) < kHeadSize; ++line)
        s += "Line " + std::to_string(line) + " of a file far too large to read whole, shown from its start.\n";
    s.resize(size_t(kHeadSize));
    return s;
}

bool WriteFile(const std::string& path, const std::string& head, int64_t size)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::pwrite(fd, head.data(), head.size(), 0) == ssize_t(head.size()) && ::ftruncate(fd, size) == 0;
    ::close(fd);
    return ok;
}

// Waits (running events) until `done` holds; false after 20 seconds.
template <class F>
bool WaitFor(F done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// What reading /proc/self/io adds to rchar itself.
int64_t ReadingCost()
{
    static const int64_t cost = [] {
        const int64_t a = ProcessBytesRead();
        return ProcessBytesRead() - a;
    }();
    return cost;
}

struct Click {
    double ms = 0;
    int64_t processBytes = 0;
    int64_t viewBytes = 0;
};

class Bench {
public:
    explicit Bench(const QString& dir) : dir_(dir)
    {
        TForm1Options o;
        o.appDir = dir_ + QStringLiteral("app/");
        o.useCommandLine = false;
        form_ = std::make_unique<TForm1>(std::move(o));
        form_->resize(1000, 700);
        form_->show();
        form_->listview->SetFolder(dir_ + QStringLiteral("files"));
    }

    // The list item of `path`, once the list has read the folder.
    QModelIndex ItemOf(const QString& path)
    {
        ThumbnailModel* model = form_->listview->Model();
        auto* fs = qobject_cast<TFolderListModel*>(model->sourceModel());
        QModelIndex index;
        WaitFor([&] {
            index = model->mapFromSource(fs->index(path));
            return index.isValid();
        });
        return index;
    }

    // Clicks `path` in the list and waits for its first screen.
    Click Open(const QString& path)
    {
        auto* view = qobject_cast<QAbstractItemView*>(form_->listview->CurrentView());
        const QModelIndex index = ItemOf(path);
        view->scrollTo(index);
        QApplication::processEvents();
        const QRect rect = view->visualRect(index);
        TVuBinHex* text = form_->viewer->TextView();

        Click c;
        const int64_t readsBefore = text->Model().ReadCount();
        const int64_t bytesBefore = ProcessBytesRead();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        const bool shown = WaitFor([&] {
            return form_->viewer->FileName() == path && text->Model().HasSource() && text->Positions().Count() > 0;
        });
        c.ms = double(clock.nsecsElapsed()) / 1e6;
        c.processBytes = ProcessBytesRead() - bytesBefore - ReadingCost();
        c.viewBytes = (text->Model().ReadCount() - readsBefore) * text->Model().BufferSize();
        if (!shown)
            std::fprintf(stderr, "viewer_open_bench: %s was not shown\n", qPrintable(path));
        return c;
    }

    int64_t BufferSize() const { return form_->viewer->TextView()->Model().BufferSize(); }

private:
    QString dir_;
    std::unique_ptr<TForm1> form_;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        std::string runtime = "/tmp/peekwell-open-bench-runtime-XXXXXX";
        if (::mkdtemp(runtime.data()))
            qputenv("XDG_RUNTIME_DIR", runtime.c_str());
    }
    std::string base = std::getenv("PEEKWELL_BENCH_DIR") ? std::getenv("PEEKWELL_BENCH_DIR") : "/tmp";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--dir")
            base = argv[i + 1];
    QApplication app(argc, argv);

    std::string tmpl = base + "/peekwell-open-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        std::perror("viewer_open_bench: mkdtemp");
        return 1;
    }
    const QString dir = QString::fromStdString(tmpl) + QLatin1Char('/');
    QDir().mkpath(dir + QStringLiteral("files"));
    QDir().mkpath(dir + QStringLiteral("app"));
    const QString big = dir + QStringLiteral("files/big.txt");
    const QString small = dir + QStringLiteral("files/small.txt");
    const QString warm = dir + QStringLiteral("files/warm.txt");
    const std::string head = Head();
    if (!WriteFile(big.toStdString(), head, kBigSize) || !WriteFile(small.toStdString(), head, kHeadSize) ||
        !WriteFile(warm.toStdString(), head.substr(0, 4096), 4096)) {
        std::perror("viewer_open_bench: writing the files");
        return 1;
    }

    int missed = 0;
    {
        Bench bench(dir);
        bench.Open(warm);  // fonts, icons and the list settle first
        Click bigFirst, smallFirst;
        double bigBest = 1e9, smallBest = 1e9;
        for (int run = 0; run < kRuns; ++run) {
            const Click s = bench.Open(small);
            const Click b = bench.Open(big);
            if (run == 0)
                smallFirst = s, bigFirst = b;
            smallBest = std::min(smallBest, s.ms);
            bigBest = std::min(bigBest, b.ms);
        }
        const int64_t buffer = bench.BufferSize();
        // What the mode detection reads of the file by itself (its byte-order
        // tests and its text sample).
        const int64_t before = ProcessBytesRead();
        TVuDetectResult detected;
        DetectMode(big.toStdString(), TVuDetectSettings{}, nullptr, detected);
        const int64_t sample = ProcessBytesRead() - before - ReadingCost();
        std::printf("first_screen_10gib: %.2f ms\n", bigBest);
        std::printf("first_screen_1mib: %.2f ms\n", smallBest);
        std::printf("first_screen_10gib_vs_1mib: %.2f x\n", bigBest / smallBest);
        std::printf("view_buffer: %lld bytes\n", (long long)buffer);
        std::printf("detect_bytes_read: %lld bytes\n", (long long)sample);
        std::printf("view_bytes_read_10gib: %lld bytes\n", (long long)bigFirst.viewBytes);
        std::printf("process_bytes_read_10gib: %lld bytes\n", (long long)bigFirst.processBytes);
        std::printf("process_bytes_read_1mib: %lld bytes\n", (long long)smallFirst.processBytes);
        std::printf("process_bytes_read_10gib_vs_buffer_and_detect: %.3f x\n",
                    double(bigFirst.processBytes) / double(buffer + sample));
        // Targets: the view reads its buffer once; the whole process reads
        // no more than the buffer and what the detection reads; a 10 GiB file
        // opens about as fast as a 1 MiB one.
        missed += bigFirst.viewBytes > buffer;
        missed += bigFirst.processBytes > buffer + sample;
        missed += bigBest / smallBest > 1.5;
        std::printf("targets_missed: %d count\n", missed);
    }

    QDir(dir).removeRecursively();
    return missed == 0 ? 0 : 2;
}
