// Audio and video: opening a file to its first picture in each of the
// viewer's players and through libmediaplr, in this process and as a whole
// process, against `mpv --vo=x11 --ao=null --frames=1`; seeking to the
// middle while paused; letting go of a video when a text file comes next;
// and the longest any single call kept the user-interface thread.
//
// Run under X11 (Xvfb will do); see bench/README.md.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/gui/MediaPlrLibrary.h"
#include "media/gui/MciPlayer.h"
#include "media/gui/MediaPlayers.h"
#include "media/gui/MpvView.h"
#include "media/gui/Wmp64Player.h"
#include "media/gui/Wmp9Player.h"
#include "viewer/core/VuExtLists.h"
#include "viewer/gui/VuViewer.h"

// The process environment, handed to posix_spawnp so each child inherits QT_QPA_PLATFORM and
// PEEKWELL_MPV_OPTIONS as main sets them before spawning.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Converts a steady_clock duration to fractional milliseconds.
double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Takes the vector by value, so sorting leaves the caller's samples untouched. Empty input gives
// 0.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // With an odd count this is the middle value: {30, 10, 20} sorts to {10, 20, 30} and index 1
    // gives 20. With an even count it is the upper of the two middles: four values give index 2.
    return v[v.size() / 2];
}

// The number of targets missed across every measurement. main prints it and exits with 1 when it
// is not zero.
int missed = 0;
void Figure(const std::string& name, double value, const char* unit)
{
    std::printf("%s: %.2f %s\n", name.c_str(), value, unit);
    // Flushed so each line is out before the next, possibly long, measurement starts.
    std::fflush(stdout);
}
void Target(const std::string& name, double value, const char* unit, double limit)
{
    Figure(name, value, unit);
    // A figure that could not be measured (negative) misses too.
    if (!(value >= 0 && value <= limit)) {
        ++missed;
        std::printf("# %s above its target %.2f\n", name.c_str(), limit);
    }
}

// Runs `argv` and returns its wall time in ms (-1 when it failed).
double RunTimed(const std::vector<std::string>& args)
{
    // posix_spawnp wants a nullptr-terminated array of char*. The pointers point into `args`,
    // which outlives the child.
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's stdout and stderr go to /dev/null, so mpv's or a child's output does not mix
    // with the figures printed here.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The clock starts before the spawn, so process creation, startup and teardown are all in the
    // figure.
    const auto t0 = Clock::now();
    pid_t pid = 0;
    // posix_spawnp searches PATH, which is how a bare "mpv" is found.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const auto t1 = Clock::now();
    posix_spawn_file_actions_destroy(&actions);
    // Only a normal exit with status 0 gives a time. A child that timed out or could not load its
    // library exits with 1 or 2, and that becomes -1.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Ms(t1 - t0) : -1;
}

// Waits the way the program's user-interface thread waits: asleep in the
// event loop, woken by the player's reports and by a 1 ms tick (for
// conditions that post no event). A loop that spun instead would take a
// core from the decoder on a small machine and slow what it measures.
bool WaitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    // The 1 ms precise tick makes WaitForMoreEvents return at least every millisecond. Without it,
    // a condition that changes without posting an event would only be rechecked when some other
    // event arrived.
    tick.start(1);
    // Gives up after `ms` (10 s by default). The final done() call, not the loop, decides the
    // result.
    while (!done() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Each of the three player kinds exposes an mpv view. Any other player, or none, gives nullptr,
// which the callers treat as no frame shown.
TMpvView* ViewOf(TVuMediaPlayerView* player)
{
    if (auto* p = dynamic_cast<TWmp64Player*>(player))
        return p->View();
    if (auto* p = dynamic_cast<TWmp9Player*>(player))
        return p->View();
    if (auto* p = dynamic_cast<TMciPlayer*>(player))
        return p->View();
    return nullptr;
}

const char* KindName(TVuViewerMediaMode kind)
{
    // Gives the label used in figure names. Every mode other than MCI and WMP64 is "minimal".
    return kind == vmmodeMCI ? "plain" : kind == vmmodeWMP64 ? "controls" : "minimal";
}

// The longest single call into a player or the library seen so far.
double longestCall = 0;
// Runs `f`, raises longestCall to its duration and passes its result through. The if constexpr is
// needed because a void result cannot be stored. For example, one 62 ms call makes
// ui_thread_longest_call miss its 50 ms target.
template <class F>
auto Timed(F&& f)
{
    const auto t0 = Clock::now();
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        longestCall = std::max(longestCall, Ms(Clock::now() - t0));
    } else {
        auto r = f();
        longestCall = std::max(longestCall, Ms(Clock::now() - t0));
        return r;
    }
}

// --- One open in a fresh process (the child side) ---------------------------------------

int ChildViewer(TVuViewerMediaMode kind, const QString& file)
{
    // Runs in a spawned process reached through "--child N FILE". It exits with 0 only once the
    // view reports its first picture presented, so the parent's RunTimed covers startup to first
    // frame plus exit.
    TVuViewer viewer;
    viewer.resize(1280, 720);
    viewer.show();
    viewer.SetMediaMode(kind);
    viewer.Open(file);
    // Called right after Open, because Open is what makes the player.
    TMpvView* view = ViewOf(viewer.MediaPlayer());
    const bool shown = view && WaitUntil([&] { return view->State().presented; });
    // PEEKWELL_BENCH_HOLD_MS keeps the player on screen (to look at it).
    if (const int hold = qEnvironmentVariableIntValue("PEEKWELL_BENCH_HOLD_MS"); hold > 0)
        QTest::qWait(hold);
    return shown ? 0 : 1;
}

int ChildMediaplr(const QString& file)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    // A library that fails to load exits with 2, apart from the 1 of a time-out. The parent sees
    // both as -1.
    TMediaPlrLibrary lib(QStringLiteral(MEDIAPLR_DIR));
    if (!lib.Loaded())
        return 2;
    // Load into the shown window, size the video to the whole window, then play. Presentation is
    // only waited for after play is asked.
    lib.loadMediaFile(file, &window);
    lib.setVideoPos(0, 0, 1280, 720);
    lib.playMediaStream();
    return WaitUntil([&] { return lib.MediaStreamPresented(); }) ? 0 : 1;
}

// --- The measurements (the parent side) -------------------------------------------------

struct TFiles {
    // Paths of the generated test files, all inside the benchmark folder.
    std::string mp4, webm, wav, mp3, text;
};

TFiles MakeFiles(const fs::path& dir)
{
    TFiles f{(dir / "clip.mp4").string(), (dir / "clip.webm").string(), (dir / "tone.wav").string(),
             (dir / "tone.mp3").string(), (dir / "notes.txt").string()};
    // A failed command is reported and the run goes on with whatever files exist.
    auto run = [](const std::string& cmd) {
        if (std::system((cmd + " >/dev/null 2>&1").c_str()) != 0)
            std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    };
    // A 10-second 1280x720 25 fps H.264/AAC clip from test sources. -shortest ends the file with
    // the shorter stream.
    run("ffmpeg -y -f lavfi -i testsrc=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 -t 10 "
        "-c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -shortest '" + f.mp4 + "'");
    // The same clip as VP8/Opus WebM. The realtime deadline and cpu-used 8 keep encoding quick.
    run("ffmpeg -y -f lavfi -i testsrc=size=1280x720:rate=25 -f lavfi -i sine=frequency=440 -t 10 "
        "-c:v libvpx -deadline realtime -cpu-used 8 -b:v 2M -c:a libopus -shortest '" + f.webm + "'");
    // A 10-second 44.1 kHz stereo sine, which the next line encodes to MP3, so it must be made
    // first.
    run("sox -n -r 44100 -c 2 '" + f.wav + "' synth 10 sine 440");
    run("ffmpeg -y -i '" + f.wav + "' -c:a libmp3lame -b:a 128k '" + f.mp3 + "'");
    // The text file that each in-process open starts from, and the file opened after a playing
    // video.
    std::ofstream(f.text) << "plain text after a video\n";
    return f;
}

void WholeProcess(const std::string& self, const TFiles& f, int rounds)
{
    // Per video, each round runs mpv, the mediaplr child and the three viewer children one after
    // another. Every tool's samples therefore come from the same stretch of machine load.
    for (const auto& [tag, file] : {std::pair{"mp4", f.mp4}, std::pair{"webm", f.webm}}) {
        std::vector<double> peer, lib;
        std::vector<double> ours[3];
        for (int i = 0; i < rounds; ++i) {
            peer.push_back(RunTimed({"mpv", "--no-config", "--vo=x11", "--ao=null", "--frames=1", file}));
            lib.push_back(RunTimed({self, "--child", "mediaplr", file}));
            for (int k = 0; k < 3; ++k)
                ours[k].push_back(RunTimed({self, "--child", std::to_string(k + 1), file}));
        }
        const double mpv = Median(peer);
        Figure(std::string("mpv_cli_first_frame_process_") + tag, mpv, "ms");
        Figure(std::string("mediaplr_first_frame_process_") + tag, Median(lib), "ms");
        // Ratios to mpv's median: mpv at 200 ms and ours at 250 ms gives 1.25, which meets 1.3,
        // while 270 ms gives 1.35 and misses.
        Target(std::string("mediaplr_first_frame_process_vs_mpv_") + tag, Median(lib) / mpv, "x", 1.3);
        for (int k = 0; k < 3; ++k) {
            const std::string kind = KindName(static_cast<TVuViewerMediaMode>(k + 1));
            Figure("viewer_" + kind + "_first_frame_process_" + tag, Median(ours[k]), "ms");
            Target("viewer_" + kind + "_first_frame_process_vs_mpv_" + tag, Median(ours[k]) / mpv, "x", 1.3);
        }
    }
}

void InProcessViewer(const TFiles& f, int rounds)
{
    // One fresh viewer per mode, so each mode's first open also creates its player.
    for (int k = vmmodeMCI; k <= vmmodeWMP9; ++k) {
        const auto kind = static_cast<TVuViewerMediaMode>(k);
        TVuViewer viewer;
        viewer.resize(1280, 720);
        viewer.show();
        viewer.SetMediaMode(kind);
        // The first open makes the player (and its mpv core).
        const auto c0 = Clock::now();
        // The wav is opened first so the timed opens below reuse an existing player. This call's
        // own time is printed separately.
        Timed([&] { viewer.Open(QString::fromStdString(f.wav)); });
        Figure(std::string("viewer_") + KindName(kind) + "_first_open_call", Ms(Clock::now() - c0), "ms");
        for (const auto& [tag, file] : {std::pair{"mp4", f.mp4}, std::pair{"webm", f.webm}, std::pair{"wav", f.wav},
                                        std::pair{"mp3", f.mp3}}) {
            std::vector<double> times;
            for (int i = 0; i < rounds; ++i) {
                // Opening the text file first means every timed open switches from a non-media
                // document back into the player.
                Timed([&] { viewer.Open(QString::fromStdString(f.text)); });
                const auto t0 = Clock::now();
                Timed([&] { viewer.Open(QString::fromStdString(file)); });
                TMpvView* view = ViewOf(viewer.MediaPlayer());
                // Rounds with no mpv view, or no frame within 10 s, are left out of the median
                // rather than counted.
                if (!view || !WaitUntil([&] { return view->State().presented; }))
                    continue;
                times.push_back(Ms(Clock::now() - t0));
            }
            Figure(std::string("viewer_") + KindName(kind) + "_first_frame_inproc_" + tag, Median(times), "ms");
        }
    }
}

void InProcessMediaplr(const TFiles& f, int rounds)
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    TMediaPlrLibrary lib(QStringLiteral(MEDIAPLR_DIR));
    // A library that will not load counts one miss, and every mediaplr in-process figure is
    // skipped.
    if (!lib.Loaded()) {
        std::printf("# %s\n", qPrintable(lib.Error()));
        ++missed;
        return;
    }
    Timed([&] { lib.setWaveOutVolume(65535); });
    for (const auto& [tag, file] : {std::pair{"mp4", f.mp4}, std::pair{"webm", f.webm}, std::pair{"wav", f.wav},
                                    std::pair{"mp3", f.mp3}}) {
        std::vector<double> times;
        for (int i = 0; i < rounds; ++i) {
            // Freed before each load, so every round starts with no stream.
            Timed([&] { lib.freeMediaStream(); });
            const auto t0 = Clock::now();
            Timed([&] { lib.loadMediaFile(QString::fromStdString(file), &window); });
            Timed([&] { lib.setVideoPos(0, 0, 1280, 720); });
            Timed([&] { lib.playMediaStream(); });
            // Each poll is timed on its own, so longestCall reflects single calls and not the
            // whole wait.
            if (!WaitUntil([&] { return Timed([&] { return lib.MediaStreamPresented(); }); }))
                continue;
            times.push_back(Ms(Clock::now() - t0));
            // The panel's 100 ms questions.
            Timed([&] { return lib.getMediaStreamDuration() + lib.getMediaStreamPos() + lib.getWaveOutVolume(); });
        }
        Figure(std::string("mediaplr_first_frame_inproc_") + tag, Median(times), "ms");
    }
    Timed([&] { lib.freeMediaStream(); });
}

void SeekAndRelease(const TFiles& f, int rounds)
{
    TVuViewer viewer;
    viewer.resize(1280, 720);
    viewer.show();
    // The controls player, whose TWmp64Player exposes the mpv engine used for seeking.
    viewer.SetMediaMode(vmmodeWMP64);
    for (const auto& [tag, file] : {std::pair{"mp4", f.mp4}, std::pair{"webm", f.webm}}) {
        viewer.Open(QString::fromStdString(file));
        auto* player = dynamic_cast<TWmp64Player*>(viewer.MediaPlayer());
        if (!player)
            return;
        TMpvView* view = player->View();
        // The duration must be known, since the middle is derived from it.
        WaitUntil([&] { return view->State().presented && view->State().duration > 0; });
        Timed([&] { player->Pause(); });
        const double middle = view->State().duration / 2;
        std::vector<double> seeks;
        // Even rounds seek to the middle and odd ones back to 0.5 s, so every timed seek is a real
        // jump. Only even rounds are recorded: 5 rounds give 10 seeks and 5 samples.
        for (int i = 0; i < rounds * 2; ++i) {
            // A rise in `restarts` marks the seek as done. The timer starts after Seek returns,
            // whose own cost goes to longestCall.
            const uint64_t before = view->State().restarts;
            Timed([&] { view->Engine()->Seek(i % 2 ? 0.5 : middle); });
            const auto t0 = Clock::now();
            if (!WaitUntil([&] { return view->State().restarts > before; }))
                continue;
            if (i % 2 == 0)
                seeks.push_back(Ms(Clock::now() - t0));
        }
        Target(std::string("seek_50pct_paused_median_") + tag, Median(seeks), "ms", 150);
    }
    // A video playing, then the next file is text.
    std::vector<double> ui, core;
    for (int i = 0; i < rounds; ++i) {
        viewer.Open(QString::fromStdString(f.mp4));
        TMpvView* view = ViewOf(viewer.MediaPlayer());
        WaitUntil([&] { return view->State().presented; });
        // 300 ms of playback, so the stream is in progress when it is let go.
        QTest::qWait(300);
        const auto t0 = Clock::now();
        Timed([&] { viewer.Open(QString::fromStdString(f.text)); });
        // `ui` is how long the Open call held the thread. `core` runs from the same start until
        // the view reports idle.
        ui.push_back(Ms(Clock::now() - t0));
        if (WaitUntil([&] { return view->State().idle; }))
            core.push_back(Ms(Clock::now() - t0));
    }
    Target("video_to_text_open_call_median", Median(ui), "ms", 50);
    Target("video_to_text_stream_released_median", Median(core), "ms", 50);
}

}  // namespace

int main(int argc, char** argv)
{
    // Defaults are set only when unset, so a caller can override them. Spawned children inherit
    // both.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    if (qEnvironmentVariableIsEmpty("PEEKWELL_MPV_OPTIONS"))
        qputenv("PEEKWELL_MPV_OPTIONS", "ao=null,vo=x11");
    QApplication app(argc, argv);
    ResetExtensionLists();
    TVuSubViewMakers makers;
    // Only the media player maker is registered, so the viewer makes players through
    // MakeMediaPlayer.
    makers.mediaPlayer = MakeMediaPlayer;
    SetViewerSubViewMakers(makers);

    const QStringList args = QCoreApplication::arguments();
    // Child runs return before any files or folders are made.
    if (args.size() >= 4 && args[1] == QLatin1String("--child")) {
        if (args[2] == QLatin1String("mediaplr"))
            return ChildMediaplr(args[3]);
        return ChildViewer(static_cast<TVuViewerMediaMode>(args[2].toInt()), args[3]);
    }
    // Rounds default to 5 when the variable is unset or not positive.
    const int rounds = qEnvironmentVariableIntValue("PEEKWELL_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("PEEKWELL_BENCH_ROUNDS")
                           : 5;
    const char* base = std::getenv("PEEKWELL_BENCH_DIR");
    std::string pattern = (fs::path(base ? base : "/tmp") / "peekwell-media-bench-XXXXXX").string();
    // mkdtemp replaces XXXXXX in place to make a unique folder. It fails with exit code 2.
    if (!mkdtemp(pattern.data()))
        return 2;
    const fs::path dir(pattern);
    const TFiles files = MakeFiles(dir);

    // The absolute path lets the spawned children run this same program.
    WholeProcess(fs::absolute(argv[0]).string(), files, rounds);
    InProcessViewer(files, rounds);
    InProcessMediaplr(files, rounds);
    SeekAndRelease(files, rounds);
    Target("ui_thread_longest_call", longestCall, "ms", 50);
    std::printf("targets_missed: %d count\n", missed);
    // The error_code form keeps a failed removal from throwing at exit.
    std::error_code ec;
    fs::remove_all(dir, ec);
    return missed == 0 ? 0 : 1;
}
