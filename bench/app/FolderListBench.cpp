// The file list reading a large folder: the time from asking for the folder
// until every file is a row of the shown list, for Peekwell's list
// (TShellListView over TFolderListModel, the report look the window shows)
// and for its peer, a QTreeView over Qt's QFileSystemModel with the filter
// the list used before (the same folder, in the same run, on warm caches).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTreeView>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "app/gui/FolderListModel.h"
#include "app/gui/ShellListView.h"
#include "app/gui/ThumbnailModel.h"

namespace {

constexpr int kFiles = 20000;
constexpr int kRuns = 3;
constexpr double kTargetRatio = 1.0;  // no slower than the peer

template <class F>
bool WaitFor(F done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 60000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

double OursMs(const QString& folder)
{
    TShellListView list;
    list.resize(400, 600);
    list.SetViewStyle(TShellListView::vsReport);
    list.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    list.SetFolder(folder);
    if (!WaitFor([&] { return list.Model()->rowCount() == kFiles; }))
        return -1;
    QApplication::processEvents();  // the rows drawn
    return double(clock.nsecsElapsed()) / 1e6;
}

double PeerMs(const QString& folder)
{
    QFileSystemModel model;
    model.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    model.setReadOnly(true);
    QTreeView view;
    view.setModel(&model);
    view.setRootIsDecorated(false);
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    view.resize(400, 600);
    view.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    const QModelIndex root = model.setRootPath(folder);
    view.setRootIndex(root);
    if (!WaitFor([&] { return model.rowCount(root) == kFiles; }))
        return -1;
    QApplication::processEvents();
    return double(clock.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string base = std::getenv("PEEKWELL_BENCH_DIR") ? std::getenv("PEEKWELL_BENCH_DIR") : "/tmp";
    QApplication app(argc, argv);
    std::string tmpl = base + "/peekwell-list-bench-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        std::perror("folder_list_bench: mkdtemp");
        return 1;
    }
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = tmpl + "/file " + std::to_string(i) + (i % 3 ? ".txt" : ".jpg");
        const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    const QString folder = QString::fromStdString(tmpl);
    OursMs(folder);  // warms the caches for both
    double ours = 1e30, peer = 1e30;
    for (int run = 0; run < kRuns; ++run) {
        const double o = OursMs(folder), p = PeerMs(folder);
        if (o >= 0 && o < ours)
            ours = o;
        if (p >= 0 && p < peer)
            peer = p;
    }
    QDir(folder).removeRecursively();

    const double ratio = ours / peer;
    std::printf("folder_files: %d count\n", kFiles);
    std::printf("list_all_rows_ours: %.1f ms\n", ours);
    std::printf("list_all_rows_qfilesystemmodel: %.1f ms\n", peer);
    std::printf("list_ours_vs_qfilesystemmodel: %.2f x\n", ratio);
    const int missed = ratio <= kTargetRatio ? 0 : 1;
    std::printf("targets_missed: %d count\n", missed);
    return missed == 0 ? 0 : 1;
}
