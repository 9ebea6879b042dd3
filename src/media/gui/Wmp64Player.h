// TWmp64Player: the player with controls (the viewer's vmmodeWMP64 kind).
// Its properties keep the units the viewer speaks to it in: Volume in
// hundredths of a decibel (-10000..0, levels through VolumeTable),
// DisplaySize 0 for the picture's own size and 4 for fitted to the window,
// and a play state with 0 = stopped, 1 = paused, 2 = playing. A row of
// controls under the picture shows while ShowControls is on.
#pragma once

#include <QWidget>

#include "viewer/gui/VuSubViews.h"

class TMpvView;
class TPlayerControls;

class TWmp64Player : public QWidget, public TVuMediaPlayerView {
    Q_OBJECT
    Q_PROPERTY(bool ShowControls READ ShowControls WRITE SetShowControls)
    Q_PROPERTY(int DisplaySize READ DisplaySize WRITE SetDisplaySize)
    Q_PROPERTY(int Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(bool Mute READ Mute WRITE SetMute)
    Q_PROPERTY(int PlayCount READ PlayCount WRITE SetPlayCount)
    Q_PROPERTY(bool AutoStart READ AutoStart WRITE SetAutoStart)
    Q_PROPERTY(bool AutoRewind READ AutoRewind WRITE SetAutoRewind)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(int PlayState READ PlayState)
public:
    enum { psStopped = 0, psPaused = 1, psPlaying = 2 };

    explicit TWmp64Player(QWidget* parent = nullptr);
    ~TWmp64Player() override;

    // False when the player core could not start (the player is useless).
    bool Started() const;
    QString StartError() const;

    bool ShowControls() const { return showControls_; }
    void SetShowControls(bool on);
    int DisplaySize() const { return displaySize_; }
    void SetDisplaySize(int size);
    // Hundredths of a decibel, clamped to -10000..0.
    int Volume() const { return volume_; }
    void SetVolume(int centibels);
    void SetMute(bool on);
    int PlayCount() const { return playCount_; }
    void SetPlayCount(int count);
    bool AutoStart() const { return autoStart_; }
    void SetAutoStart(bool on) { autoStart_ = on; }
    bool AutoRewind() const { return autoRewind_; }
    void SetAutoRewind(bool on) { autoRewind_ = on; }
    bool VideoBorder3D() const { return border3D_; }
    void SetVideoBorder3D(bool on);
    bool ShowStatusBar() const { return false; }
    void SetShowStatusBar(bool) {}
    bool EnableContextMenu() const { return false; }
    void SetEnableContextMenu(bool) {}
    // Setting a name opens it (and with AutoStart plays it); an empty name
    // closes the file.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& fileName);
    int PlayState() const { return playState_; }

    void Play();
    void Pause();
    void Stop();

    TPlayerControls* Controls() const { return controls_; }
    TMpvView* View() const { return view_; }

    // TVuMediaPlayerView
    QWidget* Widget() override { return this; }
    QString Load(const TVuMediaLoad& load) override;
    void Release() override;
    int VolumeLevel() const override;
    void SetVolumeLevel(int level) override;
    bool Mute() const override { return mute_; }
    bool SetFull(bool on) override;
    void SetFit(bool on) override;
    void Place() override;

signals:
    void PlayStateChange(int oldState, int newState);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StateChanged();
    void Ended();
    // Raises PlayStateChange; a stop also tells the viewer with `tellViewer`.
    void SetPlayState(int state, bool tellViewer = true);
    void Layout();

    TMpvView* view_;
    TPlayerControls* controls_;
    bool showControls_ = true;
    int displaySize_ = 4;
    int volume_ = -200;
    bool mute_ = false;
    int playCount_ = 1;
    bool autoStart_ = false;
    bool autoRewind_ = true;
    bool border3D_ = false;
    QString fileName_;
    int playState_ = psStopped;
    bool stopped_ = true;  // stopped by the user or at the end, not paused
};
