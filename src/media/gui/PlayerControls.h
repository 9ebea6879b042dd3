// TPlayerControls: the row of controls under a player's picture — play or
// pause, stop, the position bar with the time, mute and the volume. It
// shows what it is given and reports what the user does; the player
// decides what that means.
#pragma once

#include <QWidget>

#include "media/engine/MpvEngine.h"

class QLabel;
class QSlider;
class QToolButton;

class TPlayerControls : public QWidget {
    Q_OBJECT
public:
    explicit TPlayerControls(QWidget* parent = nullptr);

    // Shows the core's state: the play or pause picture, the bar and time.
    void ShowState(const media::TMpvEngine::TState& state);
    // The volume slider (0..100) and the mute button, without signals.
    void ShowVolume(int volume, bool mute);

    QToolButton* PlayPauseButton() const { return playPause_; }
    QToolButton* StopButton() const { return stop_; }
    QSlider* PositionBar() const { return position_; }
    QSlider* VolumeBar() const { return volume_; }
    QToolButton* MuteButton() const { return mute_; }
    QLabel* TimeLabel() const { return time_; }

signals:
    void PlayPauseClicked();
    void StopClicked();
    // The user moved the position bar to `seconds`.
    void SeekRequested(double seconds);
    // The user moved the volume slider (0..100) or pressed mute.
    void VolumeRequested(int volume);
    void MuteRequested(bool on);

private:
    QToolButton* playPause_;
    QToolButton* stop_;
    QSlider* position_;
    QLabel* time_;
    QToolButton* mute_;
    QSlider* volume_;
};
