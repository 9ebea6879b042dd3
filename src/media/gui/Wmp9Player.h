// TWmp9Player: the minimal player (the viewer's vmmodeWMP9 kind): the
// picture and a slim row with play or pause, the position bar, mute and
// volume. Its settings use volume 0..100 and its play state 1 = stopped,
// 2 = paused, 3 = playing. With fullScreen the row hides and the picture
// takes the whole player.
#pragma once

#include <QWidget>

#include "viewer/gui/VuSubViews.h"

class TMpvView;
class TPlayerControls;

class TWmp9Player : public QWidget, public TVuMediaPlayerView {
    Q_OBJECT
    Q_PROPERTY(QString URL READ URL WRITE SetURL)
    Q_PROPERTY(bool fullScreen READ fullScreen WRITE SetFullScreen)
    Q_PROPERTY(bool stretchToFit READ stretchToFit WRITE SetStretchToFit)
    Q_PROPERTY(int playState READ playState)
public:
    enum { wmppsStopped = 1, wmppsPaused = 2, wmppsPlaying = 3 };

    // The player's settings object.
    struct TSettings {
        int volume = 80;  // 0..100
        bool mute = false;
        int playCount = 1;
        bool autoStart = false;
    };

    explicit TWmp9Player(QWidget* parent = nullptr);
    ~TWmp9Player() override;

    bool Started() const;
    QString StartError() const;

    const TSettings& settings() const { return settings_; }
    void SetSettingsVolume(int volume);
    void SetSettingsMute(bool on);
    void SetSettingsPlayCount(int count);
    void SetSettingsAutoStart(bool on) { settings_.autoStart = on; }
    bool fullScreen() const { return fullScreen_; }
    void SetFullScreen(bool on);
    bool stretchToFit() const { return stretchToFit_; }
    void SetStretchToFit(bool on);
    bool enableContextMenu() const { return false; }
    void SetEnableContextMenu(bool) {}
    // Setting a URL (a file name) opens it, and with autoStart plays it; an
    // empty URL closes the file.
    QString URL() const { return url_; }
    void SetURL(const QString& url);
    int playState() const { return playState_; }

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
    bool Mute() const override { return settings_.mute; }
    bool SetFull(bool on) override;
    void SetFit(bool on) override;
    void Place() override;

signals:
    void PlayStateChange(int newState);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StateChanged();
    void SetPlayState(int state, bool tellViewer = true);
    void Layout();

    TMpvView* view_;
    TPlayerControls* controls_;
    TSettings settings_;
    bool fullScreen_ = false;
    bool stretchToFit_ = true;
    QString url_;
    int playState_ = wmppsStopped;
    bool stopped_ = true;
};
