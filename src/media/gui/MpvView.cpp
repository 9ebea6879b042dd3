#include "media/gui/MpvView.h"

#include <mpv/render_gl.h>

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QResizeEvent>

#include "text/gui/VuFileNames.h"

namespace {

// The native window mpv draws the picture into. Qt paints nothing on it and
// so needs no paint engine (asked for one, a plain widget painting on
// screen would complain on every paint).
class TNativeVideoSurface final : public QWidget {
public:
    explicit TNativeVideoSurface(QWidget* parent) : QWidget(parent) {}
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
};

bool PictureOff()
{
    for (const auto& [name, value] : media::EnvironmentMpvOptions())
        if (name == "vo" && value == "null")
            return true;
    return false;
}

void* GetProcAddress(void*, const char* name)
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void*>(context->getProcAddress(name)) : nullptr;
}

}  // namespace

// mpv's render API drawing into an OpenGL widget (sessions without X11
// window ids). The render context lives as long as the widget's GL context.
class TMpvGlSurface : public QOpenGLWidget {
public:
    TMpvGlSurface(media::TMpvEngine* engine, QWidget* parent) : QOpenGLWidget(parent), engine_(engine) {}
    ~TMpvGlSurface() override { Release(); }

    bool Ready() const { return context_ != nullptr; }
    std::function<void()> OnReady;

    // Frees the render context; must happen before the core is destroyed.
    void Release()
    {
        if (!context_)
            return;
        makeCurrent();
        mpv_render_context_free(context_);
        context_ = nullptr;
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
        // The core starts in the background, usually long before the widget
        // is first shown; a render context needs it started.
        if (!engine_->WaitStarted())
            return;
        mpv_opengl_init_params gl{GetProcAddress, nullptr};
        int advanced = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char*>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_ADVANCED_CONTROL, &advanced},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_create(&context_, engine_->Handle(), params) < 0) {
            context_ = nullptr;
            return;
        }
        // mpv asks for a frame from its own threads; the widget repaints on
        // the user-interface thread.
        mpv_render_context_set_update_callback(
            context_,
            [](void* self) {
                QMetaObject::invokeMethod(static_cast<TMpvGlSurface*>(self), [s = static_cast<TMpvGlSurface*>(self)] {
                    if (s->context_ && (mpv_render_context_update(s->context_) & MPV_RENDER_UPDATE_FRAME))
                        s->update();
                }, Qt::QueuedConnection);
            },
            this);
        if (OnReady)
            OnReady();
    }

    void paintGL() override
    {
        if (!context_)
            return;
        const qreal ratio = devicePixelRatioF();
        mpv_opengl_fbo fbo{static_cast<int>(defaultFramebufferObject()), static_cast<int>(width() * ratio),
                           static_cast<int>(height() * ratio), 0};
        int flip = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flip},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpv_render_context_render(context_, params);
    }

private:
    media::TMpvEngine* engine_;
    mpv_render_context* context_ = nullptr;
};

TMpvView::TMpvView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    // PEEKWELL_MPV_RENDER=gl takes the OpenGL path on X11 too (to try it).
    const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb") &&
                     qgetenv("PEEKWELL_MPV_RENDER") != QByteArrayLiteral("gl");
    const bool picture = !PictureOff();
    media::TMpvOptions options;
    if (picture && x11) {
        // mpv draws into this native window; it must know it when it starts.
        surface_ = new TNativeVideoSurface(this);
        surface_->setAttribute(Qt::WA_NativeWindow);
        surface_->setAttribute(Qt::WA_PaintOnScreen);
        surface_->setAttribute(Qt::WA_NoSystemBackground);
        surface_->setMouseTracking(true);
        surfaceKind_ = QStringLiteral("x11");
        options.emplace_back("wid", std::to_string(static_cast<int64_t>(surface_->winId())));
    } else if (picture) {
        options.emplace_back("vo", "libmpv");
    }
    std::string error;
    engine_ = media::TMpvEngine::Create(options, &error);
    if (!engine_) {
        startError_ = QString::fromStdString(error);
        return;
    }
    if (picture && !x11) {
        glSurface_ = new TMpvGlSurface(engine_.get(), this);
        glSurface_->OnReady = [this] {
            if (!pendingFile_.isEmpty()) {
                const QString file = pendingFile_;
                pendingFile_.clear();
                engine_->Load(FileNameStdBytes(file), 0, pendingPlay_);
            }
        };
        surface_ = glSurface_;
        surfaceKind_ = QStringLiteral("render");
    }
    if (surface_) {
        surface_->setGeometry(rect());
        surface_->show();
    }
    engine_->SetNotify([this] {
        // Several reports in a row make one call on the widget's thread.
        if (!posted_.exchange(true))
            QMetaObject::invokeMethod(this, &TMpvView::TakeState, Qt::QueuedConnection);
    });
}

TMpvView::~TMpvView()
{
    if (engine_)
        engine_->SetNotify(nullptr);
    if (glSurface_)
        glSurface_->Release();
    engine_.reset();
}

void TMpvView::Load(const QString& fileName, bool play)
{
    if (!engine_)
        return;
    failed_ = false;
    // mpv opens the name as the bytes it is given.
    const std::string path = FileNameStdBytes(fileName);
    if (glSurface_ && !glSurface_->Ready()) {
        // mpv needs the render context before the picture starts.
        pendingFile_ = fileName;
        pendingPlay_ = play;
        glSurface_->show();
        return;
    }
    engine_->Load(path, 0, play);
}

void TMpvView::Free()
{
    pendingFile_.clear();
    if (engine_)
        engine_->Free();
}

media::TMpvEngine::TState TMpvView::State() const
{
    return engine_ ? engine_->State() : media::TMpvEngine::TState{};
}

void TMpvView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (surface_)
        surface_->setGeometry(rect());
}

void TMpvView::TakeState()
{
    posted_ = false;
    if (!engine_)
        return;
    const media::TMpvEngine::TState s = engine_->State();
    emit StateChanged();
    if (s.stops != stops_) {
        stops_ = s.stops;
        emit Ended();
    }
    if (!s.loaded && !s.error.empty() && !failed_) {
        failed_ = true;
        emit LoadFailed(QString::fromStdString(s.error));
    }
}
