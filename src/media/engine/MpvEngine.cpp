/*
 * Runs one libmpv core behind a mutex-guarded TState copy. Create configures the handle and starts
 * the event thread, whose Run first calls Start (mpv_initialize plus property observation) and
 * then loops over mpv events, folding them into the state and calling the notify callback. Public
 * calls update the copy at once under the lock, then hand an asynchronous mpv request to Send.
 * Send queues the request until the start finishes; Start replays the queue in order on success
 * and discards it on failure. Load records that it awaits a new playlist entry, so events from a
 * replaced file are ignored once START_FILE names the new entry id.
 */
#include "media/engine/MpvEngine.h"

#include <mpv/client.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace media {

namespace {

// Reply ids of the observed properties.
enum : uint64_t { kPause = 1, kEof, kDuration, kTimePos, kVid, kVolume, kMute, kIdle };

// The result is not checked, so a rejected option does not stop the ones set after it.
void SetOption(mpv_handle* h, const std::string& name, const std::string& value)
{
    mpv_set_option_string(h, name.c_str(), value.c_str());
}

}  // namespace

// The text is split on every comma, then each piece on its first '=': "ao=null,,x,vo=a=b" yields
// ao=null and vo=a=b. The empty piece, x without '=', and any piece starting with '=' are dropped.
// Values therefore cannot contain commas.
TMpvOptions EnvironmentMpvOptions()
{
    TMpvOptions options;
    const char* env = std::getenv("PEEKWELL_MPV_OPTIONS");
    if (!env)
        return options;
    std::string all(env);
    size_t start = 0;
    // The <= lets the piece after the last comma be read; start then moves past the size and ends
    // the loop.
    while (start <= all.size()) {
        size_t end = all.find(',', start);
        if (end == std::string::npos)
            end = all.size();
        const std::string pair = all.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq != std::string::npos && eq > 0)
            options.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        start = end + 1;
    }
    return options;
}

std::string LoadErrorText(int mpvError)
{
    switch (mpvError) {
    case MPV_ERROR_UNKNOWN_FORMAT:
    case MPV_ERROR_NOTHING_TO_PLAY:
    case MPV_ERROR_LOADING_FAILED:
        return "Unknown multimedia format";
    default:
        return mpv_error_string(mpvError);
    }
}

std::unique_ptr<TMpvEngine> TMpvEngine::Create(const TMpvOptions& options, std::string* error)
{
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_handle* h = mpv_create();
    if (!h) {
        if (error)
            *error = "libmpv could not create a player";
        return nullptr;
    }
    // A viewer's player: no configuration files, scripts, on-screen
    // controller, terminal or network helpers; mpv's own keys and mouse are
    // off so that the window gets them; the file stays open at its end.
    const TMpvOptions defaults = {
        {"config", "no"},          {"load-scripts", "no"},     {"osc", "no"},
        {"ytdl", "no"},            {"terminal", "no"},         {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"}, {"input-cursor", "no"},   {"cursor-autohide", "no"},
        {"idle", "yes"},           {"keep-open", "yes"},       {"keep-open-pause", "no"},       {"force-window", "no"},
        {"audio-fallback-to-null", "yes"}, {"hwdec", "no"},    {"audio-display", "no"},
        {"sub-auto", "no"},        {"audio-file-auto", "no"},  {"resume-playback", "no"},
        {"save-position-on-quit", "no"}, {"stop-screensaver", "no"},
        // Outputs that draw into the window they are given: the GPU one, or
        // plain X11 where mpv refuses a software OpenGL renderer.
        {"vo", "gpu,x11"},
    };
    // Precedence follows the order of setting: defaults first, then the caller's options, then the
    // environment's. A later value for the same name replaces an earlier one.
    for (const auto& [name, value] : defaults)
        SetOption(h, name, value);
    // A picture drawn into an X11 window tries only the X11 OpenGL context
    // of mpv's GPU output. Left to probe the others when that one is
    // refused (software OpenGL), mpv's failed set-up of some of them
    // (console, Vulkan) closes file descriptor 0, which by then may belong
    // to an X11 connection opened since: after a few player cores the
    // program's own connection went. Without it the plain X11 output draws.
    for (const auto& option : options)
        if (option.first == "wid")
            SetOption(h, "gpu-context", "x11egl");
    // The caller's options come after the gpu-context choice, so a caller that names gpu-context
    // itself still wins.
    for (const auto& [name, value] : options)
        SetOption(h, name, value);
    // Set last, so the environment overrides both the defaults and the caller's options.
    for (const auto& [name, value] : EnvironmentMpvOptions())
        SetOption(h, name, value);
    // mpv_initialize loads the outputs and takes tens of milliseconds: the
    // event thread does it, and calls made before it finishes wait in a
    // queue (see Send).
    std::unique_ptr<TMpvEngine> engine(new TMpvEngine(h));
    // The thread holds a raw pointer, which stays valid because the destructor joins the thread
    // before the object is gone.
    engine->thread_ = std::thread([e = engine.get()] { e->Run(); });
    return engine;
}

bool TMpvEngine::Start()
{
    // Runs on the event thread. Properties are observed before the queue is replayed, so the
    // queued loads' property changes are reported.
    const int rc = mpv_initialize(handle_);
    if (rc >= 0) {
        mpv_observe_property(handle_, kPause, "pause", MPV_FORMAT_FLAG);
        mpv_observe_property(handle_, kEof, "eof-reached", MPV_FORMAT_FLAG);
        mpv_observe_property(handle_, kDuration, "duration", MPV_FORMAT_DOUBLE);
        mpv_observe_property(handle_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
        mpv_observe_property(handle_, kVid, "vid", MPV_FORMAT_INT64);
        mpv_observe_property(handle_, kVolume, "volume", MPV_FORMAT_DOUBLE);
        mpv_observe_property(handle_, kMute, "mute", MPV_FORMAT_FLAG);
        mpv_observe_property(handle_, kIdle, "idle-active", MPV_FORMAT_FLAG);
    }
    {
        std::lock_guard lock(mutex_);
        // On failure the state looks like a failed load, and queued calls are discarded. Load and
        // Send later read startDone_ and started_ to keep behaving this way.
        if (rc < 0) {
            startError_ = mpv_error_string(rc);
            state_.loaded = false;
            state_.ready = false;
            state_.error = startError_;
            pending_.clear();
        } else {
            // The queued calls go out in order, before any later call can.
            for (auto& call : pending_)
                call();
            pending_.clear();
        }
        started_ = rc >= 0;
        startDone_ = true;
    }
    // Wakes WaitStarted, then notifies whether the start succeeded or not.
    startCv_.notify_all();
    Notify();
    return rc >= 0;
}

bool TMpvEngine::WaitStarted()
{
    std::unique_lock lock(mutex_);
    // quit_ also releases the wait, so a waiter does not hang when the engine is destroyed first;
    // it then returns started_, which may be false.
    startCv_.wait(lock, [this] { return startDone_ || quit_; });
    return started_;
}

void TMpvEngine::Send(std::function<void()> call)
{
    {
        std::lock_guard lock(mutex_);
        // Start replays the queue under this same lock, so a call checked here cannot slip in
        // ahead of the queued calls.
        if (!startDone_) {
            pending_.push_back(std::move(call));
            return;
        }
        if (!started_)
            return;
    }
    // Runs outside the lock, so mpv is only called with mutex_ held while Start replays the queue.
    call();
}

TMpvEngine::TMpvEngine(mpv_handle* handle) : handle_(handle) {}

// quit_ is set and the callback dropped under the lock so that no notification fires during
// teardown. mpv_wakeup breaks Run out of mpv_wait_event so that it sees quit_. The join must
// precede mpv_terminate_destroy because the thread still uses the handle.
TMpvEngine::~TMpvEngine()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        notify_ = nullptr;
    }
    startCv_.notify_all();
    mpv_wakeup(handle_);
    if (thread_.joinable())
        thread_.join();
    mpv_terminate_destroy(handle_);
}

void TMpvEngine::SetNotify(std::function<void()> notify)
{
    std::lock_guard lock(mutex_);
    notify_ = std::move(notify);
}

void TMpvEngine::Command(std::initializer_list<const char*> args)
{
    // Arguments are copied into strings because the lambda may run later from the queue, after the
    // caller's pointers are gone. The argv array is rebuilt with the terminating null that
    // mpv_command_async needs.
    Send([h = handle_, words = std::vector<std::string>(args.begin(), args.end())] {
        std::vector<const char*> argv;
        for (const std::string& w : words)
            argv.push_back(w.c_str());
        argv.push_back(nullptr);
        mpv_command_async(h, 0, argv.data());
    });
}

void TMpvEngine::SetProperty(const std::string& name, const std::string& value)
{
    Send([h = handle_, name, value] {
        const char* text = value.c_str();
        mpv_set_property_async(h, 0, name.c_str(), MPV_FORMAT_STRING, &text);
    });
}

void TMpvEngine::SetFlag(const char* name, bool on)
{
    // Every caller passes a string literal, so a captured name pointer outlives a queued call.
    Send([h = handle_, name, on] {
        int flag = on ? 1 : 0;
        mpv_set_property_async(h, 0, name, MPV_FORMAT_FLAG, &flag);
    });
}

// The state is reset, but values that belong to the core rather than the file (stops, volume,
// mute, idle) are carried over. paused reflects the requested mode before mpv confirms it.
void TMpvEngine::Load(const std::string& path, int64_t window, bool play)
{
    bool failed = false;
    {
        std::lock_guard lock(mutex_);
        const uint64_t stops = state_.stops;
        const double volume = state_.volume;
        const bool mute = state_.mute;
        const bool idle = state_.idle;
        state_ = TState{};
        state_.loaded = true;
        state_.idle = idle;
        state_.stops = stops;
        state_.volume = volume;
        state_.mute = mute;
        state_.paused = !play;
        path_ = path;
        entry_ = -1;
        // Until the next START_FILE, entry_ stays -1, so FILE_LOADED, PLAYBACK_RESTART and
        // END_FILE from the replaced file are ignored.
        awaitingStart_ = true;
        // When the core already failed to start, the load fails at once with the start error and
        // nothing is sent.
        failed = startDone_ && !started_;
        if (failed) {
            state_.loaded = false;
            state_.error = startError_;
        }
    }
    if (failed) {
        Notify();
        return;
    }
    // window_ starts at -1, so the first non-zero window always takes this branch.
    if (window != window_ && window != 0) {
        // A picture moving to another window needs a fresh video output:
        // close the old file first, then name the window.
        Command({"stop"});
        Send([h = handle_, window] {
            int64_t wid = window;
            mpv_set_property_async(h, 0, "wid", MPV_FORMAT_INT64, &wid);
        });
        window_ = window;
    }
    // Pause is set before loadfile so the new file opens in the requested mode; Send keeps the two
    // in this order.
    SetFlag("pause", !play);
    Command({"loadfile", path.c_str(), "replace"});
}

void TMpvEngine::Free()
{
    {
        std::lock_guard lock(mutex_);
        // Returns early when nothing is open, ended or remembered, so repeated calls send no stop.
        if (!state_.loaded && !state_.ended && path_.empty())
            return;
        const uint64_t stops = state_.stops;
        const double volume = state_.volume;
        const bool mute = state_.mute;
        const bool idle = state_.idle;
        state_ = TState{};
        state_.idle = idle;
        state_.stops = stops;
        state_.volume = volume;
        state_.mute = mute;
        path_.clear();
        entry_ = -1;
        // With entry_ -1 and no start awaited, events from the stopped file are ignored.
        awaitingStart_ = false;
    }
    Command({"stop"});
}

void TMpvEngine::Play()
{
    std::string reload;
    bool rewind = false;
    {
        std::lock_guard lock(mutex_);
        // After END_FILE closed the file at its end, the remembered path is loaded again into the
        // same window and played.
        if (state_.ended && !path_.empty()) {
            reload = path_;
        } else {
            if (!state_.loaded)
                return;
            // At the end but still open: the position is rewound first so play starts from 0
            // instead of staying at the end.
            if (state_.eof) {
                state_.eof = false;
                state_.position = 0;
                rewind = true;
            }
            state_.paused = false;
        }
    }
    if (!reload.empty()) {
        Load(reload, window_, true);
        return;
    }
    if (rewind)
        Command({"seek", "0", "absolute"});
    SetFlag("pause", false);
}

void TMpvEngine::Pause()
{
    {
        std::lock_guard lock(mutex_);
        if (!state_.loaded)
            return;
        state_.paused = true;
    }
    SetFlag("pause", true);
}

void TMpvEngine::Stop()
{
    {
        std::lock_guard lock(mutex_);
        if (!state_.loaded)
            return;
        // The rewind is reflected in the state before mpv does it, so the panel shows 0 at once.
        state_.paused = true;
        state_.eof = false;
        state_.position = 0;
    }
    SetFlag("pause", true);
    Command({"seek", "0", "absolute"});
}

void TMpvEngine::Seek(double seconds, bool exact)
{
    {
        std::lock_guard lock(mutex_);
        if (!state_.loaded)
            return;
        // Clamps the target: -5 becomes 0, and with a known duration of 60, 90 becomes 60. The
        // position is set ahead of mpv so readers see the target at once.
        if (seconds < 0 || !std::isfinite(seconds))
            seconds = 0;
        if (state_.duration > 0 && seconds > state_.duration)
            seconds = state_.duration;
        state_.position = seconds;
        state_.eof = false;
    }
    const std::string where = std::to_string(seconds);
    // With exact the seek is absolute+exact; otherwise it is absolute+keyframes.
    Command({"seek", where.c_str(), exact ? "absolute+exact" : "absolute+keyframes"});
}

void TMpvEngine::SetVolume(double mpvVolume)
{
    // NaN or infinity becomes 0; anything else is clamped to 0..100, so 150 is sent as 100.
    double v = std::isfinite(mpvVolume) ? std::fmin(std::fmax(mpvVolume, 0.0), 100.0) : 0.0;
    {
        std::lock_guard lock(mutex_);
        state_.volume = v;
    }
    // mutable lets the lambda pass the address of its own copy of v as mpv's non-const data
    // pointer.
    Send([h = handle_, v]() mutable { mpv_set_property_async(h, 0, "volume", MPV_FORMAT_DOUBLE, &v); });
}

void TMpvEngine::SetMute(bool on)
{
    {
        std::lock_guard lock(mutex_);
        state_.mute = on;
    }
    SetFlag("mute", on);
}

void TMpvEngine::SetPlayCount(int count)
{
    // A count of 3 sends "2"; a count of 1, 0 or below sends "no".
    SetProperty("loop-file", count <= 1 ? std::string("no") : std::to_string(count - 1));
}

void TMpvEngine::SetFit(bool on)
{
    SetProperty("video-unscaled", on ? "no" : "downscale-big");
}

bool TMpvEngine::Started() const
{
    std::lock_guard lock(mutex_);
    return started_;
}

TMpvEngine::TState TMpvEngine::State() const
{
    std::lock_guard lock(mutex_);
    // Returns a copy taken under the lock, so every field of the snapshot comes from the same
    // moment.
    return state_;
}

// The callback is copied under the lock and called outside it, so it may call State or other
// locking methods without deadlock.
void TMpvEngine::Notify()
{
    std::function<void()> notify;
    {
        std::lock_guard lock(mutex_);
        notify = notify_;
    }
    if (notify)
        notify();
}

void TMpvEngine::Run()
{
    // A failed start ends the thread, so the destructor's join returns at once.
    if (!Start())
        return;
    for (;;) {
        // Waits with no timeout; mpv_wakeup from the destructor makes it return so the quit_ check
        // below ends the loop.
        mpv_event* event = mpv_wait_event(handle_, -1);
        bool changed = false;
        {
            std::lock_guard lock(mutex_);
            if (quit_ || event->event_id == MPV_EVENT_SHUTDOWN)
                return;
            switch (event->event_id) {
            case MPV_EVENT_START_FILE: {
                const auto* start = static_cast<mpv_event_start_file*>(event->data);
                // Only the first START_FILE after a Load is taken as the awaited file's entry.
                if (awaitingStart_) {
                    entry_ = start->playlist_entry_id;
                    awaitingStart_ = false;
                }
                break;
            }
            case MPV_EVENT_PLAYBACK_RESTART:
                // mpv restarts playback once the first frame is out, after
                // the load and after every seek.
                if (state_.loaded && entry_ >= 0) {
                    state_.presented = true;
                    ++state_.restarts;
                    changed = true;
                }
                break;
            case MPV_EVENT_FILE_LOADED:
                // As with PLAYBACK_RESTART, this only counts for the current entry of a file that
                // has not failed or been freed.
                if (state_.loaded && entry_ >= 0) {
                    state_.ready = true;
                    changed = true;
                }
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<mpv_event_end_file*>(event->data);
                // END_FILE for an older entry, or after Free, is ignored. Reasons other than error
                // and end of file only clear entry_.
                if (entry_ < 0 || end->playlist_entry_id != entry_ || !state_.loaded)
                    break;
                if (end->reason == MPV_END_FILE_REASON_ERROR) {
                    state_.loaded = false;
                    state_.ready = false;
                    state_.error = LoadErrorText(end->error);
                    changed = true;
                } else if (end->reason == MPV_END_FILE_REASON_EOF) {
                    // Closed at its end although asked to stay open (for
                    // example a stream that cannot seek): play opens it again.
                    state_.loaded = false;
                    state_.ended = true;
                    state_.eof = true;
                    state_.paused = true;
                    // The position jumps to the duration, so the panel shows the file as played
                    // through.
                    state_.position = state_.duration;
                    ++state_.stops;
                    changed = true;
                }
                entry_ = -1;
                break;
            }
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* prop = static_cast<mpv_event_property*>(event->data);
                // A property that is unavailable arrives with format NONE or no data. Each case
                // below then reads it as false or 0, or keeps the old value (position, volume,
                // mute).
                const bool has = prop->format != MPV_FORMAT_NONE && prop->data;
                switch (event->reply_userdata) {
                case kPause:
                    state_.paused = has && *static_cast<int*>(prop->data) != 0;
                    break;
                case kEof: {
                    const bool eof = has && *static_cast<int*>(prop->data) != 0;
                    // stops counts each rise of eof-reached on an open, ready file, so repeated
                    // true events count once. eof is only set once the file is ready.
                    if (eof && !state_.eof && state_.loaded && state_.ready)
                        ++state_.stops;
                    if (state_.loaded)
                        state_.eof = eof && state_.ready;
                    break;
                }
                case kDuration:
                    if (state_.loaded)
                        state_.duration = has ? *static_cast<double*>(prop->data) : 0.0;
                    break;
                case kTimePos:
                    if (state_.loaded && has)
                        state_.position = *static_cast<double*>(prop->data);
                    break;
                case kVid:
                    // A positive track id means a picture; no file, or no value, means none.
                    state_.video = state_.loaded && has && *static_cast<int64_t*>(prop->data) > 0;
                    break;
                case kVolume:
                    if (has)
                        state_.volume = *static_cast<double*>(prop->data);
                    break;
                case kMute:
                    if (has)
                        state_.mute = *static_cast<int*>(prop->data) != 0;
                    break;
                case kIdle:
                    state_.idle = has && *static_cast<int*>(prop->data) != 0;
                    break;
                default:
                    break;
                }
                // Every property event notifies, even for an unchanged value or an unknown id.
                changed = true;
                break;
            }
            default:
                break;
            }
        }
        if (changed)
            Notify();
    }
}

}  // namespace media
