// libmediaplr on one mpv core. The core is started on a thread of its own
// the first time the library is used (setting the volume from conf.ini at
// start is enough), so the program's first file does not wait for it.
#include "media/mediaplr/mediaplr.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "media/core/MediaMath.h"
#include "media/engine/MpvEngine.h"
#include "media/engine/MpvRender.h"

namespace {

using media::TMpvEngine;

struct TLibrary {
    std::mutex mutex;
    std::shared_future<std::shared_ptr<TMpvEngine>> starting;
    std::string startError;
    int64_t window = 0;  // the window the core draws into
    int32_t waveOut = 65535;
    int32_t video[4] = {0, 0, 0, 0};
    std::string refusal;  // a load refused before it reached the core
    // Drawing through the caller's OpenGL context (no window); used on the
    // caller's thread only.
    media::TMpvRender render;
};

TLibrary& Lib()
{
    static TLibrary lib;
    return lib;
}

// Starts a core in the background, drawing into X11 window `window` (0:
// none). mpv takes its window only when it starts, so a load into another
// window starts a new core (the old one is shut down first).
void StartEngine(int64_t window, bool replace)
{
    TLibrary& lib = Lib();
    std::shared_future<std::shared_ptr<TMpvEngine>> old;
    {
        std::lock_guard lock(lib.mutex);
        if (lib.starting.valid() && (!replace || lib.window == window))
            return;
        old = std::move(lib.starting);
        lib.starting = {};
    }
    // A render context goes before its core.
    lib.render.Free();
    old = {};  // the last reference: the old core shuts down here
    std::lock_guard lock(lib.mutex);
    lib.window = window;
    lib.starting = std::async(std::launch::async, [window] {
                       std::string error;
                       media::TMpvOptions options;
                       if (window != 0)
                           options.emplace_back("wid", std::to_string(window));
                       std::shared_ptr<TMpvEngine> engine(TMpvEngine::Create(options, &error));
                       if (!engine) {
                           std::lock_guard inner(Lib().mutex);
                           Lib().startError = error;
                       }
                       return engine;
                   }).share();
}

// The core once started; nullptr when it could not start or, without
// `wait`, while it is still starting (there is then no stream to ask about).
TMpvEngine* Engine(bool start, bool wait = false)
{
    if (start)
        StartEngine(0, false);
    std::shared_future<std::shared_ptr<TMpvEngine>> starting;
    {
        std::lock_guard lock(Lib().mutex);
        starting = Lib().starting;
    }
    if (!starting.valid())
        return nullptr;
    if (!wait && starting.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return nullptr;
    return starting.get().get();
}

void Fill(char* buffer, const std::string& text)
{
    if (!buffer)
        return;
    const size_t n = std::min<size_t>(text.size(), 255);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

void Load(char* buffer, const std::string& name, uintptr_t window)
{
    StartEngine(static_cast<int64_t>(window), true);
    TMpvEngine* engine = Engine(false, true);
    std::string refusal;
    if (!engine) {
        std::lock_guard lock(Lib().mutex);
        refusal = "Cannot initialize mpv: " + Lib().startError;
    } else if (name.empty()) {
        refusal = "File not found: ";
    }
    {
        std::lock_guard lock(Lib().mutex);
        Lib().refusal = refusal;
    }
    Fill(buffer, refusal);
    if (!refusal.empty()) {
        if (engine)
            engine->Free();
        return;
    }
    engine->SetVolume(media::WaveOutToMpvVolume(getWaveOutVolume()));
    engine->Load(name, 0, false);
}

}  // namespace

extern "C" {

void loadMediaFile(char* buffer, const unsigned char* name, uintptr_t window)
{
    const std::string text = name ? std::string(reinterpret_cast<const char*>(name + 1), name[0]) : std::string();
    Load(buffer, text, window);
}

void loadMediaFileUtf8(char* buffer, const char* name, uintptr_t window)
{
    Load(buffer, name ? std::string(name) : std::string(), window);
}

MPBOOL MediaStreamAvailable(void)
{
    TMpvEngine* engine = Engine(false);
    return engine && engine->State().loaded ? 1 : 0;
}

MPBOOL MediaStreamPlayed(void)
{
    TMpvEngine* engine = Engine(false);
    if (!engine)
        return 0;
    const TMpvEngine::TState s = engine->State();
    return s.loaded && !s.paused ? 1 : 0;
}

MPBOOL VideoAvailable(void)
{
    TMpvEngine* engine = Engine(false);
    return engine && engine->State().video ? 1 : 0;
}

MPBOOL MediaStreamPresented(void)
{
    TMpvEngine* engine = Engine(false);
    if (!engine)
        return 0;
    const TMpvEngine::TState s = engine->State();
    return s.loaded && s.presented ? 1 : 0;
}

int64_t getMediaStreamDuration(void)
{
    TMpvEngine* engine = Engine(false);
    if (!engine)
        return 0;
    const TMpvEngine::TState s = engine->State();
    return s.loaded ? media::SecondsToUnits(s.duration) : 0;
}

int64_t getMediaStreamPos(void)
{
    TMpvEngine* engine = Engine(false);
    if (!engine)
        return 0;
    const TMpvEngine::TState s = engine->State();
    if (!s.loaded)
        return 0;
    // At the end the last frame's time stops short of the length; the
    // callers look for position = duration to see the end.
    if (s.eof)
        return media::SecondsToUnits(s.duration);
    return std::min(media::SecondsToUnits(s.position), media::SecondsToUnits(s.duration));
}

void setMediaStreamPos(int64_t position)
{
    if (TMpvEngine* engine = Engine(false))
        engine->Seek(media::UnitsToSeconds(std::max<int64_t>(position, 0)));
}

void playMediaStream(void)
{
    if (TMpvEngine* engine = Engine(false))
        engine->Play();
}

void pauseMediaStream(void)
{
    if (TMpvEngine* engine = Engine(false))
        engine->Pause();
}

void stopMediaStream(void)
{
    if (TMpvEngine* engine = Engine(false))
        engine->Stop();
}

void setVideoPos(int32_t x, int32_t y, int32_t width, int32_t height)
{
    std::lock_guard lock(Lib().mutex);
    int32_t* v = Lib().video;
    v[0] = x;
    v[1] = y;
    v[2] = std::max(width, 0);
    v[3] = std::max(height, 0);
}

void getVideoPos(int32_t* x, int32_t* y, int32_t* width, int32_t* height)
{
    std::lock_guard lock(Lib().mutex);
    const int32_t* v = Lib().video;
    if (x)
        *x = v[0];
    if (y)
        *y = v[1];
    if (width)
        *width = v[2];
    if (height)
        *height = v[3];
}

void freeMediaStream(void)
{
    if (TMpvEngine* engine = Engine(false))
        engine->Free();
    std::lock_guard lock(Lib().mutex);
    Lib().refusal.clear();
}

void closeMediaPlayer(void)
{
    std::shared_future<std::shared_ptr<TMpvEngine>> old;
    {
        std::lock_guard lock(Lib().mutex);
        old = std::move(Lib().starting);
        Lib().starting = {};
        Lib().window = 0;
        Lib().refusal.clear();
    }
    Lib().render.Free();
    // The last reference: the core's destructor waits for mpv to close its
    // video output.
    old = {};
}

int32_t getWaveOutVolume(void)
{
    std::lock_guard lock(Lib().mutex);
    return Lib().waveOut;
}

void setWaveOutVolume(int32_t volume)
{
    const int32_t v = std::clamp<int32_t>(volume, 0, 65535);
    {
        std::lock_guard lock(Lib().mutex);
        Lib().waveOut = v;
    }
    if (TMpvEngine* engine = Engine(true))
        engine->SetVolume(media::WaveOutToMpvVolume(v));
}

MPBOOL attachMediaRenderer(void* (*getProc)(void* ctx, const char* name), void* getProcCtx,
                           void (*update)(void* ctx), void* updateCtx)
{
    TLibrary& lib = Lib();
    TMpvEngine* engine = Engine(true, true);
    std::string error;
    bool ok = false;
    if (!engine || !engine->WaitStarted()) {
        std::lock_guard lock(lib.mutex);
        error = "Cannot initialize mpv: " + (lib.startError.empty() ? engine ? engine->State().error : std::string()
                                                                    : lib.startError);
    } else {
        // mpv's own video output hands its pictures to the render context;
        // the property is sent before any later load, so the next file's
        // picture goes there.
        engine->SetProperty("vo", "libmpv");
        ok = lib.render.Create(engine->Handle(), getProc, getProcCtx, update, updateCtx, &error);
        if (!ok)
            error = "Cannot draw the picture: " + error;
    }
    std::lock_guard lock(lib.mutex);
    lib.refusal = error;
    return ok ? 1 : 0;
}

void renderMediaFrame(int32_t framebuffer, int32_t width, int32_t height)
{
    Lib().render.Render(framebuffer, width, height);
}

void detachMediaRenderer(void)
{
    Lib().render.Free();
}

int32_t getMediaStreamError(char* buffer, int32_t size)
{
    std::string text;
    {
        std::lock_guard lock(Lib().mutex);
        text = Lib().refusal;
    }
    if (text.empty())
        if (TMpvEngine* engine = Engine(false))
            text = engine->State().error;
    if (buffer && size > 0) {
        const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(size) - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<int32_t>(text.size());
}

}  // extern "C"
