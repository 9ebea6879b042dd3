/*
 * Wraps one mpv OpenGL render context on a started core. Create builds the context from the
 * caller's function lookup and registers its update callback; Render fetches the queued frame and
 * draws it into a given framebuffer; Free releases the context. Every call relies on the caller's
 * OpenGL context being current.
 */
#include "media/engine/MpvRender.h"

#include <mpv/render_gl.h>

namespace media {

bool TMpvRender::Create(mpv_handle* handle, TGetProc getProc, void* getProcCtx, TUpdate update, void* updateCtx,
                        std::string* error)
{
    // Any earlier context is freed first, so Create can be called again on the same object.
    Free();
    if (!handle || !getProc) {
        if (error)
            *error = "no player core to draw";
        return false;
    }
    mpv_opengl_init_params gl{};
    gl.get_proc_address = getProc;
    gl.get_proc_address_ctx = getProcCtx;
    // The list ends with the INVALID entry, and OpenGL is the only API requested.
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    const int rc = mpv_render_context_create(&context_, handle, params);
    if (rc < 0) {
        // Reset so that Ready stays false after a refused create.
        context_ = nullptr;
        if (error)
            *error = mpv_error_string(rc);
        return false;
    }
    if (update)
        mpv_render_context_set_update_callback(context_, update, updateCtx);
    return true;
}

void TMpvRender::Render(int fbo, int width, int height)
{
    if (!context_ || width <= 0 || height <= 0)
        return;
    // Fetches what mpv has queued (a new frame, or nothing) before drawing.
    mpv_render_context_update(context_);
    mpv_opengl_fbo target{fbo, width, height, 0};
    // A window's own framebuffer has its rows bottom to top; mpv draws
    // framebuffer objects top row first.
    int flip = fbo == 0 ? 1 : 0;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_OPENGL_FBO, &target},
        {MPV_RENDER_PARAM_FLIP_Y, &flip},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    mpv_render_context_render(context_, params);
}

void TMpvRender::Free()
{
    if (!context_)
        return;
    mpv_render_context_free(context_);
    // Cleared so that a second Free, or the destructor, does nothing.
    context_ = nullptr;
}

}  // namespace media
