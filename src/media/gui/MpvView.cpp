#include "media/gui/MpvView.h"

#include <QResizeEvent>

#include "media/gui/GlVideoWindow.h"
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

// mpv's render API on the view's own core.
class TEngineRenderer final : public TGlVideoRenderer {
public:
    explicit TEngineRenderer(media::TMpvEngine* engine) : engine_(engine) {}

    bool Attach(media::TMpvRender::TGetProc getProc, void* getProcCtx, media::TMpvRender::TUpdate update,
                void* updateCtx, std::string* error) override
    {
        // A render context needs the core started; the view tries again
        // once it reports that it is.
        if (!engine_->Started()) {
            if (error)
                *error = "the player is starting";
            return false;
        }
        return render_.Create(engine_->Handle(), getProc, getProcCtx, update, updateCtx, error);
    }
    void Render(int fbo, int width, int height) override { render_.Render(fbo, width, height); }
    void Detach() override { render_.Free(); }

private:
    media::TMpvEngine* engine_;
    media::TMpvRender render_;
};

}  // namespace

TMpvView::TMpvView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    const bool gl = UseGlVideo();
    const bool picture = !PictureOff();
    media::TMpvOptions options;
    if (picture && !gl) {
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
    if (picture && gl) {
        glWindow_ = new TGlVideoWindow(std::make_unique<TEngineRenderer>(engine_.get()));
        surface_ = MakeGlVideoWidget(glWindow_, this);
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
    // The render context goes before the core it draws.
    if (glWindow_)
        glWindow_->Detach();
    engine_.reset();
}

void TMpvView::Load(const QString& fileName, bool play)
{
    if (!engine_)
        return;
    failed_ = false;
    if (glWindow_ && !AttachGl()) {
        // mpv's video output needs the render context before the picture
        // starts: the file waits until the core is up.
        pendingFile_ = fileName;
        pendingPlay_ = play;
        return;
    }
    // mpv opens the name as the bytes it is given.
    engine_->Load(FileNameStdBytes(fileName), 0, play);
}

bool TMpvView::AttachGl()
{
    if (glWindow_->Attached())
        return true;
    if (!engine_->Started())
        return false;
    if (VideoInNativeWindow())
        surface_->winId();  // the window goes inside the view's native window
    QString error;
    if (glWindow_->Attach(&error))
        return true;
    // No OpenGL here: the file plays without a picture rather than not at all.
    qWarning("The video picture cannot be drawn: %s", qPrintable(error));
    engine_->SetProperty("vo", "null");
    return true;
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
    if (!pendingFile_.isEmpty() && AttachGl()) {
        const QString file = pendingFile_;
        pendingFile_.clear();
        engine_->Load(FileNameStdBytes(file), 0, pendingPlay_);
    }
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
