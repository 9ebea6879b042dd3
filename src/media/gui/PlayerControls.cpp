/*
 * Builds one horizontal row with play or pause, stop, a position bar with a time label, a mute
 * toggle and a volume slider. It turns what the user does into signals and never acts on the
 * player itself. The position bar counts in milliseconds: ShowState fills it from the engine's
 * seconds times 1000, and the seek signals divide by 1000 to get seconds back. ShowState leaves
 * the bar alone while the user holds it. ShowVolume blocks signals, so state pushed in from the
 * player does not come back as a request.
 */
#include "media/gui/PlayerControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <cmath>

#include "media/core/MediaMath.h"

namespace {

// Makes a flat tool button with a standard style icon. The parent must not be null, because its
// style supplies the icon. NoFocus keeps the keyboard focus off the button.
QToolButton* Button(QWidget* parent, const QString& name, QStyle::StandardPixmap icon)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

TPlayerControls::TPlayerControls(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("playercontrols"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    playPause_ = Button(this, QStringLiteral("playpause"), QStyle::SP_MediaPlay);
    stop_ = Button(this, QStringLiteral("stop"), QStyle::SP_MediaStop);
    position_ = new QSlider(Qt::Horizontal, this);
    position_->setObjectName(QStringLiteral("position"));
    position_->setFocusPolicy(Qt::NoFocus);
    // The empty range 0..0 keeps the bar from moving until ShowState gives it a duration.
    position_->setRange(0, 0);
    time_ = new QLabel(QStringLiteral("00:00/00:00"), this);
    time_->setObjectName(QStringLiteral("time"));
    mute_ = Button(this, QStringLiteral("mute"), QStyle::SP_MediaVolume);
    mute_->setCheckable(true);
    volume_ = new QSlider(Qt::Horizontal, this);
    volume_->setObjectName(QStringLiteral("volume"));
    volume_->setFocusPolicy(Qt::NoFocus);
    volume_->setRange(0, 100);
    volume_->setFixedWidth(80);
    row->addWidget(playPause_);
    row->addWidget(stop_);
    row->addWidget(position_, 1);
    row->addWidget(time_);
    row->addWidget(mute_);
    row->addWidget(volume_);

    connect(playPause_, &QToolButton::clicked, this, &TPlayerControls::PlayPauseClicked);
    connect(stop_, &QToolButton::clicked, this, &TPlayerControls::StopClicked);
    // Seek when the user lets go of the bar or clicks or pages along it,
    // not for every step of a drag.
    connect(position_, &QSlider::sliderReleased, this, [this] { emit SeekRequested(position_->value() / 1000.0); });
    // When actionTriggered fires, sliderPosition already holds the target while value does not
    // yet. Drag steps (SliderMove) are left to sliderReleased.
    connect(position_, &QSlider::actionTriggered, this, [this](int action) {
        if (action != QAbstractSlider::SliderMove)
            emit SeekRequested(position_->sliderPosition() / 1000.0);
    });
    connect(volume_, &QSlider::valueChanged, this, [this](int v) { emit VolumeRequested(v); });
    // The icon follows user clicks here; ShowVolume sets it itself because it blocks this signal.
    connect(mute_, &QToolButton::toggled, this, [this](bool on) {
        mute_->setIcon(style()->standardIcon(on ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
        emit MuteRequested(on);
    });
}

void TPlayerControls::ShowState(const media::TMpvEngine::TState& state)
{
    // A paused file or one at its end shows the play picture. Play or pause stays enabled once
    // playback has ended so it can restart, while stop needs a loaded file.
    const bool playing = state.loaded && !state.paused && !state.eof;
    playPause_->setIcon(style()->standardIcon(playing ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playPause_->setEnabled(state.loaded || state.ended);
    stop_->setEnabled(state.loaded);
    const int length = static_cast<int>(std::lround(state.duration * 1000));
    // At the end the bar is put at the full length. For example, a duration of 12.34 s gives
    // length and at both 12340.
    const int at = static_cast<int>(std::lround((state.eof ? state.duration : state.position) * 1000));
    if (!position_->isSliderDown()) {
        // An unknown or negative duration gives the range 0..0.
        position_->setRange(0, std::max(length, 0));
        position_->setValue(at);
    }
    // Integer division drops the milliseconds: at = 12340 hands 12 seconds to TimeText.
    time_->setText(QString::fromStdString(media::TimeText(at / 1000) + "/" + media::TimeText(length / 1000)));
}

void TPlayerControls::ShowVolume(int volume, bool mute)
{
    const QSignalBlocker a(volume_);
    const QSignalBlocker b(mute_);
    volume_->setValue(volume);
    mute_->setChecked(mute);
    mute_->setIcon(style()->standardIcon(mute ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
}
