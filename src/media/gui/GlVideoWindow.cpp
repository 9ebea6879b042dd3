#include "media/gui/GlVideoWindow.h"

#include <QExposeEvent>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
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

}  // namespace

TGlVideoWindow::TGlVideoWindow(std::unique_ptr<TGlVideoRenderer> renderer) : renderer_(std::move(renderer))
{
    setSurfaceType(QSurface::OpenGLSurface);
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
    if (!handle())
        create();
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
    if (!context_->makeCurrent(this)) {
        if (error)
            *error = QStringLiteral("OpenGL is not available");
        return false;
    }
    std::string why;
    attached_ = renderer_->Attach(GetProc, context_.get(), OnUpdate, this, &why);
    if (!attached_ && error)
        *error = QString::fromStdString(why);
    if (attached_)
        requestUpdate();
    return attached_;
}

void TGlVideoWindow::Detach()
{
    if (!attached_)
        return;
    // mpv frees its OpenGL objects: the context must be current, even when
    // the native window is already gone.
    if (!context_->makeCurrent(this))
        context_->makeCurrent(nullptr);
    renderer_->Detach();
    attached_ = false;
    context_->doneCurrent();
}

bool TGlVideoWindow::Draw()
{
    if (!attached_ || !context_->makeCurrent(this))
        return false;
    const qreal ratio = devicePixelRatio();
    renderer_->Render(0, qRound(width() * ratio), qRound(height() * ratio));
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
    if (Draw() && isExposed())
        context_->swapBuffers(this);
}

QImage TGlVideoWindow::Grab()
{
    if (!Draw())
        return {};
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
    requestUpdate();
}

QWidget* MakeGlVideoWidget(TGlVideoWindow* window, QWidget* parent)
{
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
    return QGuiApplication::platformName() != QLatin1String("xcb") ||
           qgetenv("PEEKWELL_MPV_RENDER") == QByteArrayLiteral("gl");
}
