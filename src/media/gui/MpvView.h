// TMpvView: the picture of one mpv core inside a widget, and the core's
// reports brought to the user-interface thread. The picture goes where the
// session allows: on X11 mpv draws into a native child window (its window
// id); elsewhere (Wayland) mpv renders through its render API into an
// OpenGL widget. With the option vo=null there is no picture at all.
//
// Every call returns at once (see TMpvEngine); StateChanged is emitted on
// this object's thread after the core reported something.
#pragma once

#include <QWidget>
#include <atomic>
#include <memory>

#include "media/engine/MpvEngine.h"

class TGlVideoWindow;

class TMpvView : public QWidget {
    Q_OBJECT
public:
    // Creates a core, which starts in the background (calls made before it
    // is up are queued). When it cannot be created, Engine() is nullptr and
    // StartError() says why; every other call then does nothing.
    explicit TMpvView(QWidget* parent = nullptr);
    ~TMpvView() override;

    media::TMpvEngine* Engine() const { return engine_.get(); }
    QString StartError() const { return startError_; }

    // Opens `fileName`, playing at once with `play`.
    void Load(const QString& fileName, bool play);
    // Closes the file.
    void Free();
    media::TMpvEngine::TState State() const;

    // The widget the picture is drawn in (a child of this view); nullptr
    // without a picture.
    QWidget* Surface() const { return surface_; }
    // How the picture is shown: "x11" (window id), "render" (OpenGL) or "none".
    QString SurfaceKind() const { return surfaceKind_; }
    // The OpenGL window of the "render" kind (its Grab returns the picture
    // as shown); nullptr for the other kinds.
    TGlVideoWindow* GlWindow() const { return glWindow_; }

signals:
    // The core reported a change (position, pause, end, error ...).
    void StateChanged();
    // Playback reached the end of the file.
    void Ended();
    // The file could not be played; `message` says why.
    void LoadFailed(const QString& message);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeState();
    // Attaches the OpenGL picture once the core is up; true when a file
    // may be loaded (the picture is attached, or cannot be and the file
    // plays without one).
    bool AttachGl();

    std::unique_ptr<media::TMpvEngine> engine_;
    QWidget* surface_ = nullptr;
    TGlVideoWindow* glWindow_ = nullptr;
    QString surfaceKind_ = QStringLiteral("none");
    QString startError_;
    std::atomic<bool> posted_{false};
    uint64_t stops_ = 0;
    bool failed_ = false;
    QString pendingFile_;   // waiting for the core to start (OpenGL picture)
    bool pendingPlay_ = false;
};
