// The picture path as the user meets it: a viewer 1280 x 900 in fit mode,
// offscreen, from Open to the first fitted picture drawn, against the
// command-line decoders of the same files run as whole processes (djpeg at
// 1/8, 1/4 and full size, pngtopnm, tifftopnm); a step to a picture read
// ahead; the longest stall of the event loop while a 24 MP PNG decodes; and
// the peak memory of a process showing a 24 MP JPEG.
//
// The pictures are made with ImageMagick's convert in PEEKWELL_BENCH_DIR
// (default /tmp) under peekwell-imgbench/, kept for later runs. Each time is
// the best of kRuns. Prints "name: value unit" lines, then targets_missed.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "image/gui/VuImageBox.h"
#include "viewer/gui/VuViewer.h"

extern char** environ;

namespace {

constexpr int kRuns = 5;
int missed = 0;

void Figure(const char* name, double value, const char* unit)
{
    std::printf("%s: %.3f %s\n", name, value, unit);
    std::fflush(stdout);
}

// A ratio with its target: at most `limit` (lower is better).
void Ratio(const char* name, double value, double limit)
{
    Figure(name, value, "x");
    if (!(value <= limit))
        ++missed;
}

bool Run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// Runs `argv` with its output thrown away; milliseconds to its end.
double TimeProcess(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return -1;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    posix_spawn_file_actions_destroy(&actions);
    return ms;
}

double BestProcess(const std::vector<std::string>& args)
{
    double best = 1e18;
    for (int i = 0; i < kRuns; ++i)
        best = std::min(best, TimeProcess(args));
    return best;
}

struct Files {
    std::string dir;
    std::string smooth, noisy, smoothProg, noisyProg, smooth2, png, tif, gif;
};

// Runs the event loop as the application's own does, asleep until an event
// comes (a 50 ms timer makes sure of a wake-up for the time-out), until
// `done` or `timeoutMs` passed. Spinning here instead would take a core
// from the decoding worker that a real window leaves free.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    QTimer wake;
    wake.start(50);
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The pictures, made once and kept.
bool MakeFiles(Files& f)
{
    const char* base = std::getenv("PEEKWELL_BENCH_DIR");
    f.dir = std::string(base && *base ? base : "/tmp") + "/peekwell-imgbench";
    QDir().mkpath(QString::fromStdString(f.dir));
    f.smooth = f.dir + "/smooth.jpg";
    f.noisy = f.dir + "/noisy.jpg";
    f.smoothProg = f.dir + "/smooth-progressive.jpg";
    f.noisyProg = f.dir + "/noisy-progressive.jpg";
    f.smooth2 = f.dir + "/smooth-next.jpg";
    f.png = f.dir + "/photo.png";
    f.tif = f.dir + "/photo.tif";
    f.gif = f.dir + "/anim.gif";
    auto make = [](const std::string& file, const std::string& command) {
        if (QFile::exists(QString::fromStdString(file)))
            return true;
        std::fprintf(stderr, "making %s\n", file.c_str());
        return Run(command);
    };
    const std::string q = " -quality 90 ";
    // A smooth photo-like picture: gradients and soft shapes; a noisy one:
    // random pixels, the worst case for the entropy decoder.
    return make(f.smooth, "convert -size 6000x4000 gradient:'#3a6ea5'-'#f2c14e' -fill '#c0392b' -draw 'circle 3000,2000 3000,3200' -blur 0x8" + q + f.smooth) &&
           make(f.noisy, "convert -size 6000x4000 xc:gray +noise Random" + q + f.noisy) &&
           make(f.smoothProg, "convert " + f.smooth + " -interlace Plane" + q + f.smoothProg) &&
           make(f.noisyProg, "convert " + f.noisy + " -interlace Plane" + q + f.noisyProg) &&
           make(f.smooth2, "convert " + f.smooth + " -flop" + q + f.smooth2) &&
           make(f.png, "convert " + f.smooth + " " + f.png) &&
           make(f.tif, "convert " + f.smooth + " -compress LZW " + f.tif) &&
           make(f.gif, "convert -size 640x480 -delay 4 gradient:red-blue gradient:green-yellow -duplicate 49 -loop 0 " + f.gif);
}

// The viewer as the main window has it, with the picture's first paint
// reported.
struct Bench {
    TVuViewer viewer;
    TVuImageBox* box = nullptr;
    // A paint of the whole picture (not of one still decoding) was made.
    bool painted = false;
    // When the first paint of a picture still decoding came, in ms from
    // `clock`'s start; -1 when none.
    QElapsedTimer clock;
    double firstPartial = -1;

    Bench()
    {
        viewer.resize(1280, 900);
        viewer.SetMediaFit(true);
        viewer.show();
        if (!QTest::qWaitForWindowExposed(&viewer))
            std::fprintf(stderr, "the viewer was not shown\n");
    }

    TVuImageBox* Box()
    {
        if (!box && viewer.ImageView()) {
            box = dynamic_cast<TVuImageBox*>(viewer.ImageView());
            box->ImageControl()->OnPainted = [this] {
                if (!box->ImageControl()->Picture().IsPartial())
                    painted = true;
                else if (firstPartial < 0)
                    firstPartial = double(clock.nsecsElapsed()) / 1e6;
            };
        }
        return box;
    }

    // Opens `file` and runs the event loop until its picture was drawn;
    // milliseconds, or -1 on a time-out.
    double OpenAndDraw(const std::string& file, int timeoutMs = 20000)
    {
        viewer.Open(QString());
        if (Box())
            Box()->WaitForPicture();
        QCoreApplication::processEvents();
        painted = false;
        firstPartial = -1;
        QElapsedTimer& t = clock;
        t.start();
        viewer.Open(QString::fromStdString(file));
        Box();
        if (!WaitUntil([this] { return painted && box && !box->ImageControl()->Picture().IsEmpty(); }, timeoutMs))
            return -1;
        return double(t.nsecsElapsed()) / 1e6;
    }

    double BestOpen(const std::string& file)
    {
        double best = 1e18;
        for (int i = 0; i < kRuns; ++i)
            best = std::min(best, OpenAndDraw(file));
        return best;
    }
};

long PeakRssKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Child mode: show the JPEG, wait for the full decode, print the peak RSS.
int RssChild(const std::string& file)
{
    Bench b;
    b.OpenAndDraw(file);
    if (b.Box())
        b.Box()->WaitForPicture();
    QTest::qWait(300);
    std::printf("%ld\n", PeakRssKb());
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TVuSubViewMakers makers;
    RegisterImageViewMaker(makers);
    SetViewerSubViewMakers(makers);
    if (argc == 3 && std::string(argv[1]) == "--rss-child")
        return RssChild(argv[2]);

    Files f;
    if (!MakeFiles(f)) {
        std::fprintf(stderr, "cannot make the pictures (is ImageMagick's convert there?)\n");
        return 2;
    }

    // Peak memory first, in a fresh process.
    {
        const std::string command = std::string(argv[0]) + " --rss-child " + f.smooth;
        FILE* child = popen(command.c_str(), "r");
        long kb = -1;
        if (child) {
            if (std::fscanf(child, "%ld", &kb) != 1)
                kb = -1;
            pclose(child);
        }
        const double rgbaMb = 6000.0 * 4000 * 4 / (1024 * 1024);
        Figure("peak_rss_jpeg_24mp", kb / 1024.0, "MiB");
        Ratio("peak_rss_vs_rgba", kb / 1024.0 / rgbaMb, 3.0);
    }

    // The viewer and its peer take turns, run by run, so both meet the
    // same load of the machine; each figure is the best of its runs.
    Bench b;
    struct Pair {
        double peer = 1e18, viewer = 1e18;
        double partial = -1;  // the earliest paint of the picture still decoding; -1 none
    };
    auto paired = [&b](const std::vector<std::string>& peer, const std::string& file) {
        Pair p;
        for (int i = 0; i < kRuns; ++i) {
            p.peer = std::min(p.peer, TimeProcess(peer));
            const double shown = b.OpenAndDraw(file);
            p.viewer = std::min(p.viewer, shown < 0 ? 1e18 : shown);
            if (b.firstPartial >= 0)
                p.partial = p.partial < 0 ? b.firstPartial : std::min(p.partial, b.firstPartial);
        }
        return p;
    };
    const double djpeg8 = BestProcess({"djpeg", "-scale", "1/8", f.smooth});
    const double djpegFull = BestProcess({"djpeg", f.smooth});
    const Pair smooth = paired({"djpeg", "-scale", "1/4", f.smooth}, f.smooth);
    const Pair noisy = paired({"djpeg", "-scale", "1/4", f.noisy}, f.noisy);
    const Pair smoothProg = paired({"djpeg", "-scale", "1/4", f.smoothProg}, f.smoothProg);
    const Pair noisyProg = paired({"djpeg", "-scale", "1/4", f.noisyProg}, f.noisyProg);
    const Pair png = paired({"pngtopnm", f.png}, f.png);
    const Pair tif = paired({"tifftopnm", f.tif}, f.tif);
    const double gif = b.BestOpen(f.gif);
    Figure("djpeg_eighth_smooth", djpeg8, "ms");
    Figure("djpeg_quarter_smooth", smooth.peer, "ms");
    Figure("djpeg_full_smooth", djpegFull, "ms");
    Figure("djpeg_quarter_noisy", noisy.peer, "ms");
    Figure("djpeg_quarter_smooth_progressive", smoothProg.peer, "ms");
    Figure("djpeg_quarter_noisy_progressive", noisyProg.peer, "ms");
    Figure("pngtopnm", png.peer, "ms");
    Figure("tifftopnm", tif.peer, "ms");
    Figure("viewer_first_fitted_jpeg_smooth", smooth.viewer, "ms");
    Figure("viewer_first_fitted_jpeg_noisy", noisy.viewer, "ms");
    Figure("viewer_first_fitted_jpeg_smooth_progressive", smoothProg.viewer, "ms");
    Figure("viewer_first_fitted_jpeg_noisy_progressive", noisyProg.viewer, "ms");
    Figure("viewer_first_fitted_png", png.viewer, "ms");
    Figure("viewer_first_fitted_tiff", tif.viewer, "ms");
    Figure("viewer_first_frame_gif_100", gif, "ms");
    // Pictures that take long enough are drawn as they decode (-1: the
    // picture came whole before a progress step was due).
    Figure("viewer_first_partial_jpeg_noisy_progressive", noisyProg.partial, "ms");
    Figure("viewer_first_partial_png", png.partial, "ms");
    Ratio("jpeg_smooth_vs_djpeg_quarter", smooth.viewer / smooth.peer, 1.2);
    Ratio("jpeg_noisy_vs_djpeg_quarter", noisy.viewer / noisy.peer, 1.2);
    Figure("jpeg_smooth_progressive_vs_djpeg_quarter", smoothProg.viewer / smoothProg.peer, "x");
    Figure("jpeg_noisy_progressive_vs_djpeg_quarter", noisyProg.viewer / noisyProg.peer, "x");
    Ratio("png_vs_pngtopnm", png.viewer / png.peer, 0.8);
    Ratio("tiff_vs_tifftopnm", tif.viewer / tif.peer, 1.1);

    // A step to the next picture that was read ahead.
    {
        double best = 1e18;
        for (int i = 0; i < kRuns; ++i) {
            b.OpenAndDraw(f.smooth);
            b.Box()->WaitForPicture();
            b.viewer.PreloadImage(QString::fromStdString(f.smooth2));
            QTest::qWait(1500);  // the read-ahead decodes meanwhile
            QElapsedTimer t;
            t.start();
            b.painted = false;
            b.viewer.Open(QString::fromStdString(f.smooth2));
            WaitUntil([&b] { return b.painted && !b.box->ImageControl()->Picture().IsEmpty(); }, 20000);
            best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        }
        Figure("step_to_preloaded_jpeg_24mp", best, "ms");
        if (!(best < 20))
            ++missed;
    }

    // The event loop's longest wait while the PNG decodes and shows: a 1 ms
    // timer's largest gap from Open until the picture was drawn and, when
    // MediaResample is on, its smoothed pass (after ResampleDelay) too.
    {
        double worst = 0;
        for (int i = 0; i < 3; ++i) {
            b.viewer.Open(QString());
            b.Box()->WaitForPicture();
            QElapsedTimer gap;
            double longest = 0;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
                gap.restart();
            });
            b.painted = false;
            gap.start();
            ticker.start();
            b.viewer.Open(QString::fromStdString(f.png));
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
            WaitUntil(
                [&b] {
                    const TVuImage* control = b.box->ImageControl();
                    return b.painted && !control->Picture().IsEmpty() && !control->ResamplePending();
                },
                20000);
            QCoreApplication::processEvents();
            longest = std::max(longest, double(gap.nsecsElapsed()) / 1e6);
            ticker.stop();
            worst = std::max(worst, longest);
        }
        Figure("ui_longest_stall_png_24mp", worst, "ms");
        // The same timer with nothing to do: how late the machine itself
        // lets the event loop run (a loaded machine shows here).
        double idle = 0;
        {
            QElapsedTimer gap, total;
            QTimer ticker;
            ticker.setInterval(1);
            QObject::connect(&ticker, &QTimer::timeout, [&] {
                idle = std::max(idle, double(gap.nsecsElapsed()) / 1e6);
                gap.restart();
            });
            gap.start();
            total.start();
            ticker.start();
            WaitUntil([&total] { return total.elapsed() >= 2000; }, 3000);
            ticker.stop();
        }
        Figure("ui_longest_stall_idle", idle, "ms");
        if (!(worst < 30))
            ++missed;
    }

    std::printf("targets_missed: %d count\n", missed);
    return missed == 0 ? 0 : 1;
}
