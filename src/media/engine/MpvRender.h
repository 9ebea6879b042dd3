// TMpvRender: mpv's OpenGL render API for one core, for sessions where mpv
// cannot be handed a window to draw into (Wayland) and the program draws
// the picture into an OpenGL surface of its own. Plain C++: the caller
// supplies the OpenGL function lookup and says when its context is current.
//
// Every call must be made on the thread whose OpenGL context is current
// (the user-interface thread), with that context current.
#pragma once

#include <string>

struct mpv_handle;
struct mpv_render_context;

namespace media {

class TMpvRender {
public:
    // Looks up an OpenGL function of the current context; nullptr if absent.
    using TGetProc = void* (*)(void* ctx, const char* name);
    // Called from mpv's threads when a new picture should be drawn; it must
    // only post a request to the drawing thread.
    using TUpdate = void (*)(void* ctx);

    TMpvRender() = default;
    // Frees the render context (see Free).
    ~TMpvRender() { Free(); }
    TMpvRender(const TMpvRender&) = delete;
    TMpvRender& operator=(const TMpvRender&) = delete;

    // Makes a render context on the started core `handle`. The core must
    // play with the video output "libmpv" (set it before the file's video
    // starts). False with the reason in `error` when mpv refuses (no
    // usable OpenGL); a context already made is freed first.
    bool Create(mpv_handle* handle, TGetProc getProc, void* getProcCtx, TUpdate update, void* updateCtx,
                std::string* error);
    // Draws the current picture into framebuffer `fbo` (0: the surface's
    // own, drawn upright on screen; another framebuffer gets its top row
    // first) of `width` x `height` pixels, scaled to fit with black bars.
    // Nothing happens without a context or with an empty size.
    void Render(int fbo, int width, int height);
    // Frees the context; the update callback is not called any more once
    // it returns. Must happen before the core is destroyed. Harmless twice.
    void Free();
    bool Ready() const { return context_ != nullptr; }

private:
    mpv_render_context* context_ = nullptr;
};

}  // namespace media
