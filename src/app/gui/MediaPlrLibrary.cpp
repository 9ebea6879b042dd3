#include "app/gui/MediaPlrLibrary.h"

#include <dlfcn.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <cstring>

#include "text/gui/VuFileNames.h"

namespace {

// The window the library's player draws into. Before its X11 window goes
// (with the viewer, at close) the player core is shut down, or mpv would
// draw into a window that no longer exists.
class TVideoSurface final : public QWidget {
public:
    TVideoSurface(QWidget* parent, void (*closePlayer)()) : QWidget(parent), closePlayer_(closePlayer) {}
    ~TVideoSurface() override { closePlayer_(); }
    // The library's player draws this window; Qt paints nothing on it and
    // so needs no paint engine (asked for one, a plain widget painting on
    // screen would complain on every paint).
    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    void (*closePlayer_)();
};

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
    const QString path = folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
                         QStringLiteral("libmediaplr.so");
    if (!QFileInfo::exists(path)) {
        error_ = QStringLiteral("The media library %1 is missing; audio and video play in the viewer's players.").arg(path);
        return;
    }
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
    if (!ok) {
        error_ = QStringLiteral("The media library %1 lacks the function %2.").arg(path, missing);
        dlclose(lib);
        return;
    }
    a.lib = lib;
    api_ = a;
}

TMediaPlrLibrary::~TMediaPlrLibrary()
{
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
    uintptr_t wid = 0;
    if (window && QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (!surface_ || surface_->parentWidget() != window) {
            delete surface_.data();
            surface_ = new TVideoSurface(window, api_.closeMediaPlayer);
            surface_->setObjectName(QStringLiteral("mediasurface"));
            surface_->setAttribute(Qt::WA_NativeWindow);
            surface_->setAttribute(Qt::WA_PaintOnScreen);
            surface_->setAttribute(Qt::WA_NoSystemBackground);
            surface_->setMouseTracking(true);
            QPalette pal = surface_->palette();
            pal.setColor(QPalette::Window, Qt::black);
            surface_->setPalette(pal);
        }
        surface_->setGeometry(window->rect());
        surface_->show();
        surface_->raise();
        wid = static_cast<uintptr_t>(surface_->winId());
    }
    const QByteArray name = FileNameBytes(fileName);
    char buffer[256];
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
