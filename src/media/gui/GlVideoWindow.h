// TGlVideoWindow: the picture drawn through OpenGL, for sessions in which
// mpv cannot be given a window of its own to draw into (Wayland). It is a
// native window with its own OpenGL context, shown inside a widget by
// MakeGlVideoWidget: the rest of the program's window keeps painting as it
// always does (an OpenGL widget would turn the whole window over to OpenGL
// composition, which its native child windows cannot take part in).
//
// What to draw comes from a TGlVideoRenderer: mpv's render API on a core
// of the viewer's players, or the media library's entry points.
#pragma once

#include <QImage>
#include <QString>
#include <QWindow>
#include <memory>

#include "media/engine/MpvRender.h"

class QOpenGLContext;
class QWidget;

// One source of pictures. Every call comes with the window's OpenGL
// context current.
class TGlVideoRenderer {
public:
    virtual ~TGlVideoRenderer() = default;
    // Starts drawing through `getProc`'s OpenGL; `update` is to be called
    // (from any thread) when a new picture is there. False with the reason
    // in `error` when it cannot (the player core is not up, or refuses).
    virtual bool Attach(media::TMpvRender::TGetProc getProc, void* getProcCtx, media::TMpvRender::TUpdate update,
                        void* updateCtx, std::string* error) = 0;
    // Draws the current picture into framebuffer `fbo` of the given size.
    virtual void Render(int fbo, int width, int height) = 0;
    // Stops drawing; after it returns `update` is not called any more.
    virtual void Detach() = 0;
};

class TGlVideoWindow final : public QWindow {
public:
    // Takes the renderer. The window takes no input: the mouse goes to the
    // widget below it, as it does over mpv's own window on X11.
    explicit TGlVideoWindow(std::unique_ptr<TGlVideoRenderer> renderer);
    // Detaches the renderer first.
    ~TGlVideoWindow() override;

    // Makes the native window and its OpenGL context if not there yet and
    // attaches the renderer. True once it draws (at once when already
    // attached); false with the reason in `error` otherwise (no OpenGL in
    // this session, or the renderer refused); it may be tried again.
    bool Attach(QString* error = nullptr);
    bool Attached() const { return attached_; }
    // Detaches the renderer (with the context current); harmless twice.
    void Detach();
    // Draws the current picture now (swapped onto the screen when the
    // window is shown).
    void DrawNow();
    // Draws the current picture and returns it as the window shows it
    // (device pixels, top row first); a null image when nothing is attached.
    QImage Grab();

protected:
    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Draws into the back buffer (the context current afterwards); false
    // without a renderer attached.
    bool Draw();
    void Render();

    std::unique_ptr<TGlVideoRenderer> renderer_;
    std::unique_ptr<QOpenGLContext> context_;
    bool attached_ = false;
};

// The native widget that shows `window` inside `parent` (it owns the
// window). Make it native (winId) before the window's first Attach.
QWidget* MakeGlVideoWidget(TGlVideoWindow* window, QWidget* parent);

// True when pictures go through OpenGL rather than into a window of mpv's
// own: in sessions other than X11, or when the environment variable
// PEEKWELL_MPV_RENDER is "gl" (to use that path on X11 too).
bool UseGlVideo();
