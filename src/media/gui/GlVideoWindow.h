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
#include <QPointer>
#include <QString>
#include <QWindow>
#include <memory>

#include "media/engine/MpvRender.h"

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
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
    // window is shown; off screen, into Image() and the display widget
    // repainted).
    void DrawNow();
    // Off screen: the last picture drawn (device pixels, top row first).
    const QImage& Image() const { return image_; }
    // Off screen: the widget that paints Image(), repainted on each picture.
    void SetDisplay(QWidget* display);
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
    bool MakeCurrent();
    // A drawing soon, on the window's thread.
    void RequestDraw();

    std::unique_ptr<TGlVideoRenderer> renderer_;
    std::unique_ptr<QOpenGLContext> context_;
    bool attached_ = false;
    // Drawn off screen (TVideoPath::Image): into fbo_ on offscreenSurface_.
    const bool offscreen_;
    std::unique_ptr<QOffscreenSurface> offscreenSurface_;
    std::unique_ptr<QOpenGLFramebufferObject> fbo_;
    QImage image_;
    QPointer<QWidget> display_;
};

// The widget that shows `window` inside `parent` (it owns the window): a
// native container, to be made native (winId) before the window's first
// Attach; or, on the Image path, a plain widget painting the pictures.
QWidget* MakeGlVideoWidget(TGlVideoWindow* window, QWidget* parent);

// How video pictures reach the screen:
// - MpvWindow: mpv draws into a native window it is handed (X11);
// - GlWindow: the program draws mpv's pictures through OpenGL into a native
//   window of its own (PEEKWELL_MPV_RENDER=gl);
// - Image: the program draws them through OpenGL off screen and paints them
//   as an image with the rest of its window. Sessions without X11 (Wayland,
//   where native child windows do not take part in the window's painting),
//   or PEEKWELL_MPV_RENDER=image.
enum class TVideoPath { MpvWindow, GlWindow, Image };
TVideoPath VideoPath();

// True when pictures are shown in native windows of their own: whatever
// lies over them (the media panel) must then be native too.
bool VideoInNativeWindow();

// True when pictures go through OpenGL rather than into a window of mpv's
// own: in sessions other than X11, or when the environment variable
// PEEKWELL_MPV_RENDER is "gl" (to use that path on X11 too).
bool UseGlVideo();
