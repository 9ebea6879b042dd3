/*
 * Loads libmediaplr.so from a folder and forwards every media call to it. The constructor binds
 * the eighteen required entry points and, if all three are present, the optional OpenGL renderer
 * ones; any failure leaves only an error message, and the forwarding methods then do nothing and
 * answer zero or false. loadMediaFile puts a TVideoSurface over the given window. The player draws
 * either into that surface's native window, passed by its id, or through an OpenGL widget fed by
 * TLibraryRenderer. setVideoPos and freeMediaStream show and hide that surface.
 */
#include "app/gui/MediaPlrLibrary.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QResizeEvent>
#include <cstring>

#include "media/gui/GlVideoWindow.h"
#include "text/gui/VuFileNames.h"

namespace {

// The window the library's player draws into: on X11 this native window
// itself, elsewhere an OpenGL window filling it (`gl`). Before it goes
// (with the viewer, at close) the player stops drawing, or mpv would draw
// into a window or OpenGL context that no longer exists.
class TVideoSurface final : public QWidget {
public:
    // closePlayer is called unconditionally in the destructor, so it must be a callable function.
    TVideoSurface(QWidget* parent, void (*closePlayer)()) : QWidget(parent), closePlayer_(closePlayer) {}
    ~TVideoSurface() override
    {
        // The renderer is detached before the player is closed, so that nothing draws through the
        // OpenGL window once the player goes.
        if (gl)
            gl->Detach();
        closePlayer_();
    }
    // Set only on the OpenGL path; it stays null when the player draws into the native window
    // itself.
    TGlVideoWindow* gl = nullptr;
    QWidget* glWidget = nullptr;
    // The library's player draws this window; Qt paints nothing on it and
    // so needs no paint engine (asked for one, a plain widget painting on
    // screen would complain on every paint).
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}
    // Keeps the OpenGL widget covering the whole surface as it is resized.
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (glWidget)
            glWidget->setGeometry(rect());
    }

private:
    void (*closePlayer_)();
};

// The library's player drawing through the surface's OpenGL context.
class TLibraryRenderer final : public TGlVideoRenderer {
public:
    using TAttach = uint8_t (*)(void* (*)(void*, const char*), void*, void (*)(void*), void*);
    // The four pointers come from the library; error is read only when attaching fails.
    TLibraryRenderer(TAttach attach, void (*render)(int32_t, int32_t, int32_t), void (*detach)(),
                     int32_t (*error)(char*, int32_t))
        : attach_(attach), render_(render), detach_(detach), error_(error)
    {
    }
    bool Attach(media::TMpvRender::TGetProc getProc, void* getProcCtx, media::TMpvRender::TUpdate update,
                void* updateCtx, std::string* error) override
    {
        if (attach_(getProc, getProcCtx, update, updateCtx))
            return true;
        // The library writes its message into this 512-byte buffer, which is copied out only when
        // the caller asked for it.
        char text[512];
        error_(text, sizeof text);
        if (error)
            *error = text;
        return false;
    }
    void Render(int fbo, int width, int height) override { render_(fbo, width, height); }
    void Detach() override { detach_(); }

private:
    TAttach attach_;
    void (*render_)(int32_t, int32_t, int32_t);
    void (*detach_)();
    int32_t (*error_)(char*, int32_t);
};

// A failed lookup records the symbol's name. Because the callers chain these with &&, missing
// names the first absent function.
template <class T>
bool Bind(void* lib, T& fn, const char* name, QString& missing)
{
    fn = reinterpret_cast<T>(dlsym(lib, name));
    if (!fn)
        missing = QString::fromLatin1(name);
    return fn != nullptr;
}

}  // namespace

TMediaPlrLibrary::TMediaPlrLibrary(const QString& folder)
{
    // Exactly one slash joins the folder and the file name: "/opt/p" and "/opt/p/" both give
    // "/opt/p/libmediaplr.so".
    const QString path = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                         QStringLiteral("libmediaplr.so");
    // Checking for the file first reports a missing file plainly, rather than as a dlopen failure.
    if (!QFileInfo::exists(path)) {
        error_ = QStringLiteral("The media library %1 is missing; audio and video play in the viewer's players.").arg(path);
        return;
    }
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here and not
    // during playback. RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* lib = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        error_ = QStringLiteral("The media library %1 cannot be loaded: %2").arg(path, QString::fromLocal8Bit(dlerror()));
        return;
    }
    TApi a;
    QString missing;
    const bool ok = Bind(lib, a.loadMediaFile, "loadMediaFile", missing) &&
                    Bind(lib, a.loadMediaFileUtf8, "loadMediaFileUtf8", missing) &&
                    Bind(lib, a.MediaStreamAvailable, "MediaStreamAvailable", missing) &&
                    Bind(lib, a.MediaStreamPlayed, "MediaStreamPlayed", missing) &&
                    Bind(lib, a.VideoAvailable, "VideoAvailable", missing) &&
                    Bind(lib, a.getMediaStreamDuration, "getMediaStreamDuration", missing) &&
                    Bind(lib, a.getMediaStreamPos, "getMediaStreamPos", missing) &&
                    Bind(lib, a.setMediaStreamPos, "setMediaStreamPos", missing) &&
                    Bind(lib, a.playMediaStream, "playMediaStream", missing) &&
                    Bind(lib, a.pauseMediaStream, "pauseMediaStream", missing) &&
                    Bind(lib, a.stopMediaStream, "stopMediaStream", missing) &&
                    Bind(lib, a.setVideoPos, "setVideoPos", missing) &&
                    Bind(lib, a.freeMediaStream, "freeMediaStream", missing) &&
                    Bind(lib, a.getWaveOutVolume, "getWaveOutVolume", missing) &&
                    Bind(lib, a.setWaveOutVolume, "setWaveOutVolume", missing) &&
                    Bind(lib, a.getMediaStreamError, "getMediaStreamError", missing) &&
                    Bind(lib, a.MediaStreamPresented, "MediaStreamPresented", missing) &&
                    Bind(lib, a.closeMediaPlayer, "closeMediaPlayer", missing);
    // The library is closed and api_ is left as constructed, so the wrapper stays unloaded.
    if (!ok) {
        error_ = QStringLiteral("The media library %1 lacks the function %2.").arg(path, missing);
        dlclose(lib);
        return;
    }
    // Drawing without a window: a library without it still plays, with
    // pictures only where windows can be handed over (X11).
    QString none;
    // The three renderer functions are taken all or none. A null attachMediaRenderer is the one
    // flag loadMediaFile checks.
    if (!Bind(lib, a.attachMediaRenderer, "attachMediaRenderer", none) ||
        !Bind(lib, a.renderMediaFrame, "renderMediaFrame", none) ||
        !Bind(lib, a.detachMediaRenderer, "detachMediaRenderer", none))
        a.attachMediaRenderer = nullptr;
    // The handle and the table are stored only after every required function was bound.
    a.lib = lib;
    api_ = a;
}

TGlVideoWindow* TMediaPlrLibrary::GlWindow() const
{
    // Answers the OpenGL window only while a surface exists.
    return surface_ ? glWindow_ : nullptr;
}

TMediaPlrLibrary::~TMediaPlrLibrary()
{
    // The stream is freed before the surface is deleted, and the surface's destructor then closes
    // the player.
    if (Loaded())
        api_.freeMediaStream();
    delete surface_.data();
}

void TMediaPlrLibrary::setWaveOutVolume(int volume)
{
    if (Loaded())
        api_.setWaveOutVolume(volume);
}

int TMediaPlrLibrary::getWaveOutVolume()
{
    return Loaded() ? api_.getWaveOutVolume() : 0;
}

void TMediaPlrLibrary::freeMediaStream()
{
    if (!Loaded())
        return;
    api_.freeMediaStream();
    // Hiding the surface lets the viewer show through once the stream is freed.
    if (surface_)
        surface_->hide();
}

bool TMediaPlrLibrary::VideoAvailable()
{
    return Loaded() && api_.VideoAvailable() != 0;
}

void TMediaPlrLibrary::setVideoPos(int left, int top, int width, int height)
{
    if (!Loaded())
        return;
    // The library and the surface are given the same rectangle, and the surface is raised above
    // its siblings.
    api_.setVideoPos(left, top, width, height);
    if (surface_) {
        surface_->setGeometry(left, top, width, height);
        surface_->show();
        surface_->raise();
    }
}

void TMediaPlrLibrary::loadMediaFile(const QString& fileName, QWidget* window)
{
    if (!Loaded())
        return;
    // wid stays 0 when no window is given, or when OpenGL is wanted but the library lacks the
    // renderer; the file then plays without a picture.
    uintptr_t wid = 0;
    const bool gl = UseGlVideo();
    if (window && (!gl || api_.attachMediaRenderer)) {
        // A surface is made only when there is none or it belongs to another window. Deleting the
        // old one first also closes the player through its destructor.
        if (!surface_ || surface_->parentWidget() != window) {
            delete surface_.data();
            auto* surface = new TVideoSurface(window, api_.closeMediaPlayer);
            surface->setObjectName(QStringLiteral("mediasurface"));
            if (VideoInNativeWindow())
                surface->setAttribute(Qt::WA_NativeWindow);
            surface->setMouseTracking(true);
            QPalette pal = surface->palette();
            pal.setColor(QPalette::Window, Qt::black);
            surface->setPalette(pal);
            // OpenGL path: a black-filled background, and a renderer built from the library's four
            // renderer functions.
            if (gl) {
                surface->setAutoFillBackground(true);
                surface->gl = new TGlVideoWindow(std::make_unique<TLibraryRenderer>(
                    api_.attachMediaRenderer, api_.renderMediaFrame, api_.detachMediaRenderer,
                    api_.getMediaStreamError));
                surface->glWidget = MakeGlVideoWidget(surface->gl, surface);
            } else {
                // Native path: Qt paints no background on the window, leaving it to the player.
                surface->setAttribute(Qt::WA_PaintOnScreen);
                surface->setAttribute(Qt::WA_NoSystemBackground);
            }
            surface_ = surface;
            glWindow_ = surface->gl;
        }
        surface_->setGeometry(window->rect());
        surface_->show();
        surface_->raise();
        if (glWindow_) {
            // The OpenGL widget is sized to the surface. winId() forces its native window into
            // being when video needs one.
            static_cast<TVideoSurface*>(surface_.data())->glWidget->setGeometry(surface_->rect());
            if (VideoInNativeWindow())
                static_cast<TVideoSurface*>(surface_.data())->glWidget->winId();
            QString error;
            // The player draws through the window's OpenGL from this file
            // on; without OpenGL the file still plays, without a picture.
            if (!glWindow_->Attach(&error))
                qWarning("The video picture cannot be drawn: %s", qPrintable(error));
        } else {
            // The surface's native window id is handed to the library to draw into.
            wid = static_cast<uintptr_t>(surface_->winId());
        }
    }
    const QByteArray name = FileNameBytes(fileName);
    char buffer[256];
    // Names of up to 255 bytes go as a length-prefixed string: a 10-byte name gives pascal[0] = 10
    // followed by the 10 bytes. Longer names go through the UTF-8 entry point.
    if (name.size() <= 255) {
        unsigned char pascal[256];
        pascal[0] = static_cast<unsigned char>(name.size());
        std::memcpy(pascal + 1, name.constData(), static_cast<size_t>(name.size()));
        api_.loadMediaFile(buffer, pascal, wid);
    } else {
        api_.loadMediaFileUtf8(buffer, name.constData(), wid);
    }
}

bool TMediaPlrLibrary::MediaStreamAvailable()
{
    return Loaded() && api_.MediaStreamAvailable() != 0;
}

int64_t TMediaPlrLibrary::getMediaStreamDuration()
{
    return Loaded() ? api_.getMediaStreamDuration() : 0;
}

int64_t TMediaPlrLibrary::getMediaStreamPos()
{
    return Loaded() ? api_.getMediaStreamPos() : 0;
}

void TMediaPlrLibrary::setMediaStreamPos(int64_t position)
{
    if (Loaded())
        api_.setMediaStreamPos(position);
}

bool TMediaPlrLibrary::MediaStreamPlayed()
{
    return Loaded() && api_.MediaStreamPlayed() != 0;
}

void TMediaPlrLibrary::playMediaStream()
{
    if (Loaded())
        api_.playMediaStream();
}

void TMediaPlrLibrary::pauseMediaStream()
{
    if (Loaded())
        api_.pauseMediaStream();
}

void TMediaPlrLibrary::stopMediaStream()
{
    if (Loaded())
        api_.stopMediaStream();
}

// The library writes its message into a 512-byte buffer, which is read as UTF-8.
QString TMediaPlrLibrary::StreamError()
{
    if (!Loaded())
        return {};
    char text[512];
    api_.getMediaStreamError(text, sizeof text);
    return QString::fromUtf8(text);
}

bool TMediaPlrLibrary::MediaStreamPresented()
{
    return Loaded() && api_.MediaStreamPresented() != 0;
}
