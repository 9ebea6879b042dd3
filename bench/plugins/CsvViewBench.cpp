// The table plugin on a large CSV file, the way the viewer opens it: the
// plugin host loads csvview.wlx into a shown window and the message loop
// runs while the rows arrive. Figures: how long the open blocks the window,
// the longest the message loop waits while rows are read, the time until
// every row is in, and `wc -l` over the same file as the peer.
//
//   csvview_bench [--mib N] [--dir DIR]     (default 100 MiB in /tmp)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QTimer>
#include <cstdio>
#include <cstring>
#include <string>

#include "plugins/gui/WlxPlugins.h"

namespace {

void WriteCsv(const QString& path, qint64 bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("id,name,city,amount,comment\n");
    std::string chunk;
    qint64 written = 0;
    for (qint64 id = 1; written < bytes; ++id) {
        chunk += std::to_string(id) + ",name" + std::to_string(id % 9973) + ",\"City, " + std::to_string(id % 101) +
                 "\"," + std::to_string((id * 7919) % 100000) + ".25,\"said \"\"hello\"\" twice\"\n";
        if (chunk.size() > (1 << 20)) {
            f.write(chunk.data(), qint64(chunk.size()));
            written += qint64(chunk.size());
            chunk.clear();
        }
    }
    f.write(chunk.data(), qint64(chunk.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int mib = 100;
    QString dir = QStringLiteral("/tmp");
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--mib") == 0)
            mib = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--dir") == 0)
            dir = QString::fromLocal8Bit(argv[++i]);
    }
    const QString csv = dir + QStringLiteral("/peekwell-csvview-bench.csv");
    WriteCsv(csv, qint64(mib) << 20);

    // The peer reads the file once (and warms the cache for both).
    QElapsedTimer clock;
    clock.start();
    QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("wc -l '%1' >/dev/null").arg(csv)});
    const double wcMs = double(clock.nsecsElapsed()) / 1e6;

    QWidget parent;
    parent.resize(1000, 700);
    parent.show();
    TWlxPlugins host;
    host.InitParams(&parent, QString());
    const QString plugin = QStringLiteral(PEEKWELL_SHIPPED_PLUGINS "/csvview.wlx");
    host.AddPlugin(plugin, QString::fromStdString(WlxGetDetectString(plugin.toStdString())));

    // The same message loop with nothing to read, for as long as the file
    // takes below: how long this machine alone keeps the loop waiting.
    double idleGapMs = 0;
    {
        QElapsedTimer idleGap;
        idleGap.start();
        QTimer idleTick;
        idleTick.setInterval(5);
        QElapsedTimer idleClock;
        idleClock.start();
        QObject::connect(&idleTick, &QTimer::timeout, [&] {
            idleGapMs = std::max(idleGapMs, double(idleGap.nsecsElapsed()) / 1e6);
            idleGap.restart();
            if (idleClock.elapsed() > 1500)
                app.quit();
        });
        idleTick.start();
        app.exec();
    }

    clock.restart();
    const bool opened = host.OpenMatched(csv, TVuPluginParams{}, true);
    const double openMs = double(clock.nsecsElapsed()) / 1e6;
    if (!opened) {
        std::printf("csv_open: failed\ntargets_missed: 1 count\n");
        return 1;
    }
    auto* status = host.ActiveWindow()->findChildren<QLabel*>().value(0);
    double maxGapMs = 0;
    QElapsedTimer gap;
    gap.start();
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        maxGapMs = std::max(maxGapMs, double(gap.nsecsElapsed()) / 1e6);
        gap.restart();
        if (status && !status->text().contains(QLatin1String("reading")))
            app.quit();
    });
    tick.start();
    app.exec();
    const double allMs = double(clock.nsecsElapsed()) / 1e6;
    const int rows = host.ActiveWindow()->findChild<QTableView*>()->model()->rowCount();
    host.UnloadAll();
    QFile::remove(csv);

    int missed = 0;
    std::printf("csv_file_size: %d MiB\n", mib);
    std::printf("csv_rows: %d count\n", rows);
    std::printf("csv_open_blocking: %.1f ms\n", openMs);
    std::printf("csv_longest_loop_wait: %.1f ms\n", maxGapMs);
    std::printf("idle_longest_loop_wait: %.1f ms\n", idleGapMs);
    std::printf("csv_loop_wait_over_idle: %.1f ms\n", maxGapMs - idleGapMs);
    std::printf("csv_all_rows: %.1f ms\n", allMs);
    std::printf("wc_lines: %.1f ms\n", wcMs);
    std::printf("csv_all_rows_vs_wc: %.2f x\n", allMs / wcMs);
    missed += openMs > 200;     // the window opens at once
    missed += maxGapMs - idleGapMs > 100;  // and never stalls while rows arrive
    std::printf("targets_missed: %d count\n", missed);
    return 0;
}
