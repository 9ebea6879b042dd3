// TMediaPlrLibrary: the media library libmediaplr.so, loaded with dlopen
// from the program folder, as the main window's TMediaLibrary. Without the
// library (or with one lacking a function) Loaded() is false and Error()
// says why; the window then keeps the stand-in and everything else works.
//
// The picture: on X11 the library's player draws into a native child
// window this class lays over the window it is given (the viewer), placed
// by setVideoPos and raised above the viewer's own views. Elsewhere
// (Wayland, or PEEKWELL_MPV_RENDER=gl) that child holds an OpenGL window
// the program draws the library's pictures into (attachMediaRenderer). Names of up to
// 255 UTF-8 bytes go through the length-prefixed loadMediaFile, longer
// names through loadMediaFileUtf8.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "app/gui/AppSeams.h"

class TGlVideoWindow;

class TMediaPlrLibrary final : public TMediaLibrary {
public:
    // Loads `folder` + "libmediaplr.so". Nothing is reported here; the
    // caller shows Error() as it sees fit.
    explicit TMediaPlrLibrary(const QString& folder);
    // Frees the stream; the library stays loaded until the process ends
    // (its player core is shut down then).
    ~TMediaPlrLibrary() override;

    bool Loaded() const { return api_.lib != nullptr; }
    QString Error() const { return error_; }
    // The widget the picture is drawn in while a stream with video is
    // shown; nullptr otherwise.
    QWidget* VideoSurface() const { return surface_; }
    // The OpenGL window the picture is drawn in without X11 window ids;
    // nullptr on X11 or before the first video.
    TGlVideoWindow* GlWindow() const;

    void setWaveOutVolume(int volume) override;
    int getWaveOutVolume() override;
    void freeMediaStream() override;
    bool VideoAvailable() override;
    void setVideoPos(int left, int top, int width, int height) override;
    void loadMediaFile(const QString& fileName, QWidget* window) override;
    bool MediaStreamAvailable() override;
    int64_t getMediaStreamDuration() override;
    int64_t getMediaStreamPos() override;
    void setMediaStreamPos(int64_t position) override;
    bool MediaStreamPlayed() override;
    void playMediaStream() override;
    void pauseMediaStream() override;
    void stopMediaStream() override;
    QString StreamError() override;
    // True once the stream's first picture is shown (first sound for audio).
    bool MediaStreamPresented();

private:
    struct TApi {
        void* lib = nullptr;
        void (*loadMediaFile)(char*, const unsigned char*, uintptr_t) = nullptr;
        void (*loadMediaFileUtf8)(char*, const char*, uintptr_t) = nullptr;
        uint8_t (*MediaStreamAvailable)() = nullptr;
        uint8_t (*MediaStreamPlayed)() = nullptr;
        uint8_t (*VideoAvailable)() = nullptr;
        int64_t (*getMediaStreamDuration)() = nullptr;
        int64_t (*getMediaStreamPos)() = nullptr;
        void (*setMediaStreamPos)(int64_t) = nullptr;
        void (*playMediaStream)() = nullptr;
        void (*pauseMediaStream)() = nullptr;
        void (*stopMediaStream)() = nullptr;
        void (*setVideoPos)(int32_t, int32_t, int32_t, int32_t) = nullptr;
        void (*freeMediaStream)() = nullptr;
        int32_t (*getWaveOutVolume)() = nullptr;
        void (*setWaveOutVolume)(int32_t) = nullptr;
        int32_t (*getMediaStreamError)(char*, int32_t) = nullptr;
        uint8_t (*MediaStreamPresented)() = nullptr;
        void (*closeMediaPlayer)() = nullptr;
        // Optional: drawing through the program's OpenGL (all or none).
        uint8_t (*attachMediaRenderer)(void* (*)(void*, const char*), void*, void (*)(void*), void*) = nullptr;
        void (*renderMediaFrame)(int32_t, int32_t, int32_t) = nullptr;
        void (*detachMediaRenderer)() = nullptr;
    };

    TApi api_;
    QString error_;
    QPointer<QWidget> surface_;
    TGlVideoWindow* glWindow_ = nullptr;  // inside surface_, when drawn through OpenGL
};
