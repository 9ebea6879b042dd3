// One libmpv player core with its own event thread. Every command is sent
// with mpv's asynchronous calls, and what the caller reads (position,
// duration, pause, end) is a copy kept up to date from mpv's property
// events, so no call here waits on the decoder: the user-interface thread
// never blocks on mpv except while a core is destroyed. Even the core's
// start (mpv_initialize, tens of milliseconds) runs on the event thread;
// calls made meanwhile are queued and sent in order once it is up.
//
// One file at a time. The file stays open at its end (on the last frame,
// eof set), so the position can equal the duration and play starts it again.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct mpv_handle;

namespace media {

using TMpvOptions = std::vector<std::pair<std::string, std::string>>;

// Options from the environment variable PEEKWELL_MPV_OPTIONS, "name=value"
// pairs separated by commas (for example "ao=null,vo=null" to play
// silently and without a picture in tests and benchmarks). Empty when unset.
TMpvOptions EnvironmentMpvOptions();

// The text shown for a file mpv cannot play: "Unknown multimedia format"
// for files it does not recognise or finds nothing to play in, mpv's own
// message for everything else.
std::string LoadErrorText(int mpvError);

class TMpvEngine {
public:
    // What the core is doing, as last reported.
    struct TState {
        bool loaded = false;   // a file was asked for and has not failed or been freed
        bool ready = false;    // the file is open (its duration and tracks are known)
        bool paused = false;   // paused by a call (the end of the file does not pause)
        bool eof = false;      // the position is at the end of the file
        bool ended = false;    // the file was closed at its end; play loads it again
        bool video = false;    // the file has a picture
        double duration = 0;   // seconds; 0 while unknown
        double position = 0;   // seconds
        double volume = 100;   // mpv's cubic volume 0..100
        bool mute = false;
        std::string error;     // why the last file could not be played; empty otherwise
        uint64_t stops = 0;    // how many times playback has reached the end
        bool presented = false;  // the file's first picture (or first sound) is out
        uint64_t restarts = 0;   // playback (re)started: after the load and after every seek
        bool idle = true;        // the core holds no file at all
    };

    // Creates a core with Peekwell's defaults, then `options` (the
    // environment's options are applied last), and starts it on the event
    // thread; returns without waiting for the start. nullptr with the reason
    // in `error` when libmpv cannot create a core. A core that then fails to
    // start reports it as a failed load (loaded false, `error` set).
    static std::unique_ptr<TMpvEngine> Create(const TMpvOptions& options, std::string* error);
    // Stops the event thread and destroys the core (this waits for mpv).
    ~TMpvEngine();
    TMpvEngine(const TMpvEngine&) = delete;
    TMpvEngine& operator=(const TMpvEngine&) = delete;

    // Called on the event thread after the state changed; keep it short
    // (post to your own thread). Set it before the first Load.
    void SetNotify(std::function<void()> notify);

    // Opens `path` (UTF-8, any length), playing at once with `play`, else paused
    // on the first frame. Returns at once; a failure shows later as loaded
    // false with `error` set. The picture goes to the X11 window named by
    // the option "wid" at Create; mpv 0.35 does not move a picture to a
    // window named later, so `window` is only tried when not 0.
    void Load(const std::string& path, int64_t window = 0, bool play = true);
    // Closes the file; nothing happens without one.
    void Free();
    void Play();
    void Pause();
    // Back to the start, paused.
    void Stop();
    void Seek(double seconds);
    void SetVolume(double mpvVolume);
    void SetMute(bool on);
    // How many times a file plays (1 and below: once).
    void SetPlayCount(int count);
    // Scale the picture to the window (true) or show it at its own size.
    void SetFit(bool on);
    // Sets any mpv property or option as text, asynchronously.
    void SetProperty(const std::string& name, const std::string& value);

    TState State() const;
    // True once the core has started (the notify callback is called then).
    bool Started() const;
    // Blocks until the core's start finished; true when it started.
    bool WaitStarted();
    // The core, for a render context (only once Started); owned by the engine.
    mpv_handle* Handle() const { return handle_; }

private:
    explicit TMpvEngine(mpv_handle* handle);
    void Run();
    // Initialises the core and sends the queued calls; false when it failed.
    bool Start();
    // Runs `call` (an asynchronous mpv request) now, or queues it while the
    // core is starting; drops it when the core failed to start.
    void Send(std::function<void()> call);
    void SetFlag(const char* name, bool on);
    void Command(std::initializer_list<const char*> args);
    void Notify();

    mpv_handle* handle_ = nullptr;
    std::thread thread_;
    mutable std::mutex mutex_;
    TState state_;
    std::function<void()> notify_;
    std::string path_;
    int64_t window_ = -1;
    int64_t entry_ = -1;        // playlist entry of the current file
    bool awaitingStart_ = false;
    bool quit_ = false;
    bool startDone_ = false;
    bool started_ = false;
    std::string startError_;
    std::vector<std::function<void()>> pending_;
    std::condition_variable startCv_;
};

}  // namespace media
