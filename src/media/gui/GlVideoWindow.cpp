#include "media/gui/GlVideoWindow.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOffscreenSurface>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QSurfaceFormat>
#include <QWidget>

namespace {

void* GetProc(void* ctx, const char* name)
{
    return reinterpret_cast<void*>(static_cast<QOpenGLContext*>(ctx)->getProcAddress(name));
}

// From mpv's threads: only a request to draw, handled on the window's
// thread. Requests still queued when the window goes are dropped with it.
// Drawn at once rather than at the window system's next frame: mpv waits
// for each picture to be drawn, and a window that is not on screen gets
// no frames (playback would stop there).
void OnUpdate(void* self)
{
    auto* window = static_cast<TGlVideoWindow*>(self);
    QMetaObject::invokeMethod(window, &TGlVideoWindow::DrawNow, Qt::QueuedConnection);
}

// Shows the pictures a TGlVideoWindow draws off screen: a plain widget,
// painted with the rest of the program's window. It owns the window.
class TVideoImageWidget final : public QWidget {
public:
    TVideoImageWidget(TGlVideoWindow* window, QWidget* parent) : QWidget(parent), window_(window)
    {
        // The mouse goes to the widget below, as over a native picture.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        window_->SetDisplay(this);
    }
    ~TVideoImageWidget() override { delete window_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QImage& image = window_->Image();
        if (image.isNull()) {
            painter.fillRect(rect(), Qt::black);
            return;
        }
        painter.drawImage(rect(), image);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        window_->resize(event->size());
        window_->DrawNow();
    }

private:
    TGlVideoWindow* window_;
};

}  // namespace

TVideoPath VideoPath()
{
    const QByteArray way = qgetenv("PEEKWELL_MPV_RENDER");
    if (way == QByteArrayLiteral("gl"))
        return TVideoPath::GlWindow;
    if (way == QByteArrayLiteral("image"))
        return TVideoPath::Image;
    return QGuiApplication::platformName() == QLatin1String("xcb") ? TVideoPath::MpvWindow : TVideoPath::Image;
}

bool VideoInNativeWindow()
{
    return VideoPath() != TVideoPath::Image;
}

TGlVideoWindow::TGlVideoWindow(std::unique_ptr<TGlVideoRenderer> renderer)
    : renderer_(std::move(renderer)), offscreen_(VideoPath() == TVideoPath::Image)
{
    setSurfaceType(QSurface::OpenGLSurface);
    // No waiting for the window system's frame in a swap: under Wayland a
    // swap waits for the compositor's frame callback, which never comes for
    // a window that is not on screen, and mpv's threads wait on the drawing
    // thread in turn (playback stopped before it began).
    QSurfaceFormat surfaceFormat = requestedFormat();
    surfaceFormat.setSwapInterval(0);
    setFormat(surfaceFormat);
    setFlag(Qt::WindowTransparentForInput);
}

TGlVideoWindow::~TGlVideoWindow()
{
    Detach();
}

bool TGlVideoWindow::Attach(QString* error)
{
    if (attached_)
        return true;
    if (offscreen_ && !offscreenSurface_) {
        offscreenSurface_ = std::make_unique<QOffscreenSurface>();
        offscreenSurface_->setFormat(requestedFormat());
        offscreenSurface_->create();
    } else if (!offscreen_ && !handle()) {
        create();
    }
    if (!context_) {
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(requestedFormat());
        if (!context->create()) {
            if (error)
                *error = QStringLiteral("OpenGL is not available");
            return false;
        }
        context_ = std::move(context);
    }
    if (!MakeCurrent()) {
        if (error)
            *error = QStringLiteral("OpenGL is not available");
        return false;
    }
    std::string why;
    attached_ = renderer_->Attach(GetProc, context_.get(), OnUpdate, this, &why);
    if (!attached_ && error)
        *error = QString::fromStdString(why);
    if (attached_)
        RequestDraw();
    return attached_;
}

void TGlVideoWindow::Detach()
{
    if (!attached_)
        return;
    // mpv frees its OpenGL objects: the context must be current, even when
    // the native window is already gone.
    if (!MakeCurrent())
        context_->makeCurrent(nullptr);
    renderer_->Detach();
    fbo_.reset();
    attached_ = false;
    context_->doneCurrent();
}

bool TGlVideoWindow::MakeCurrent()
{
    if (offscreen_)
        return offscreenSurface_ && context_->makeCurrent(offscreenSurface_.get());
    return context_->makeCurrent(this);
}

void TGlVideoWindow::RequestDraw()
{
    if (offscreen_)
        QMetaObject::invokeMethod(this, &TGlVideoWindow::DrawNow, Qt::QueuedConnection);
    else
        requestUpdate();
}

bool TGlVideoWindow::Draw()
{
    if (!attached_ || !MakeCurrent())
        return false;
    const qreal ratio = devicePixelRatio();
    const QSize size(std::max(1, qRound(width() * ratio)), std::max(1, qRound(height() * ratio)));
    if (!offscreen_) {
        renderer_->Render(0, size.width(), size.height());
        return true;
    }
    // Off screen: into a framebuffer of the shown size, then read back for
    // the widget to paint with the rest of the window.
    if (!fbo_ || fbo_->size() != size)
        fbo_ = std::make_unique<QOpenGLFramebufferObject>(size);
    renderer_->Render(int(fbo_->handle()), size.width(), size.height());
    // mpv draws into a framebuffer other than the screen top row first.
    image_ = fbo_->toImage(false);
    image_.setDevicePixelRatio(ratio);
    if (display_)
        display_->update();
    return true;
}

void TGlVideoWindow::DrawNow()
{
    Render();
}

void TGlVideoWindow::Render()
{
    // mpv waits for its pictures to be drawn, so they are drawn even while
    // the window is not on screen; only shown windows swap.
    if (Draw() && !offscreen_ && isExposed())
        context_->swapBuffers(this);
}

QImage TGlVideoWindow::Grab()
{
    if (!Draw())
        return {};
    if (offscreen_)
        return image_.convertToFormat(QImage::Format_RGBA8888);
    const qreal ratio = devicePixelRatio();
    const int w = qRound(width() * ratio);
    const int h = qRound(height() * ratio);
    QImage image(w, h, QImage::Format_RGBA8888);
    QOpenGLFunctions* gl = context_->functions();
    gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl->glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    if (isExposed())
        context_->swapBuffers(this);
    // OpenGL gives the bottom row first.
    return image.mirrored();
}

bool TGlVideoWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest) {
        Render();
        return true;
    }
    return QWindow::event(event);
}

void TGlVideoWindow::exposeEvent(QExposeEvent*)
{
    if (isExposed())
        Render();
}

void TGlVideoWindow::resizeEvent(QResizeEvent*)
{
    RequestDraw();
}

void TGlVideoWindow::SetDisplay(QWidget* display)
{
    display_ = display;
}

QWidget* MakeGlVideoWidget(TGlVideoWindow* window, QWidget* parent)
{
    if (VideoPath() == TVideoPath::Image)
        return new TVideoImageWidget(window, parent);
    QWidget* widget = QWidget::createWindowContainer(window, parent);
    // A native container keeps the window inside its parent's native
    // window, so that whatever lies over that parent (the media panel,
    // floating tool bars) stays over the picture too.
    widget->setAttribute(Qt::WA_NativeWindow);
    widget->setMouseTracking(true);
    return widget;
}

bool UseGlVideo()
{
    return VideoPath() != TVideoPath::MpvWindow;
}
